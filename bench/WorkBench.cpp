// Frame cost of the work area's busiest screen: the job places, with the recruit tags blinking and
// the rates of pay rising over the working pets.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "BenchWorld.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/work/WorkView.h"
#include "gameserver/FakeGameServer.h"
#include "stage/Director.h"

namespace {
using nlohmann::json;

bench::World& workPlaces() {
    bench::makePicture("npc/bench_worker.png", 70, 70);
    auto& w = bench::World::boot([](testsupport::FakeGameServer&) {});
    w.advance(0.05);
    for (auto& v : UIHelp::getInstance()->shownViews()) v->removeFromParent();
    GlobalUserItem::instance().userInfo.playerId = 7;
    GlobalUserItem::instance().token = "tok";
    json places = json::array();
    for (int i = 1; i <= 3; ++i)
        places.push_back({{"holdId", i},
                          {"playerHoldId", 9000 + i},
                          {"name", "地点" + std::to_string(i)},
                          {"status", i == 3 ? 0 : 1},
                          {"unitCoin", 10 * i},
                          {"pets", json::array({{{"icon", "bench_worker.png"}}})}});
    // The cached list: the screen draws at once and fetches nothing.
    GlobalUserItem::instance().setWorkData(places);
    UIHelp::getInstance()->showLayer<WorkView>();
    w.advance(0.2);  // the slide-in
    w.settle();
    return w;
}

void BM_Frame_Work_Places(benchmark::State& state) {
    auto& world = workPlaces();
    world.warmUp(120);
    auto& director = stage::Director::instance();
    if (const char* shots = std::getenv("PETWATCH_BENCH_SHOTS"))
        director.saveScreenshot(std::string(shots) + "/work-places.png");
    auto& renderer = director.getRenderer();
    for (auto _ : state) {
        renderer.redrawWhole();
        director.frame(1.0 / 60, true);
    }
}

}  // namespace

BENCHMARK(BM_Frame_Work_Places)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
