// Frame cost of the travel area's busiest screen: the places list, full of places with their
// pictures, names, lock overlays and pets' bubbles.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "BenchWorld.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/travel/TravelDetailView.h"
#include "stage/Director.h"
#include "support/server/FakeGameServer.h"

namespace {
using nlohmann::json;
using testsupport::Reply;

json ok(json data) {
    return {{"code", 200}, {"message", "成功"}, {"data", std::move(data)}};
}

bench::World& travelPlaces() {
    json places = json::array();
    for (int i = 1; i <= 10; ++i) {
        std::string icon = "bench_place" + std::to_string(i) + ".png";
        bench::makePicture("place/" + icon, 136, 96);
        json pet = i % 3 == 0 ? json{{"icon", "bench_pet.png"}} : json();
        places.push_back({{"customsId", i},
                          {"icon", icon},
                          {"name", "地点" + std::to_string(i)},
                          {"lock", i > 6 ? 1 : 2},
                          {"suggest", "完成上一个地点"},
                          {"pet", pet}});
    }
    bench::makePicture("npc/bench_pet.png", 40, 40);
    auto& w = bench::World::boot([&](testsupport::FakeGameServer& s) {
        s.on("POST", "/vostrel/player/section/customs/list", Reply::json(ok({{"customsList", places}})));
        s.on("POST", "/vostrel/player/pet/list", Reply::json(ok({{"playerPets", json::array()}})));
    });
    // The screen alone, as it is tried: without the login screen the home opens over itself.
    w.advance(0.05);
    for (auto& v : UIHelp::getInstance()->shownViews()) v->removeFromParent();
    GlobalUserItem::instance().userInfo.playerId = 7;
    GlobalUserItem::instance().token = "tok";
    UIHelp::getInstance()->showLayer<TravelDetailView>();
    w.advance(0.2);  // the slide-in, then the load
    w.settle();
    w.advance(0.05);
    return w;
}

void BM_Frame_Travel_Places(benchmark::State& state) {
    auto& world = travelPlaces();
    world.warmUp(120);
    auto& director = stage::Director::instance();
    if (const char* shots = std::getenv("PETWATCH_BENCH_SHOTS"))
        director.saveScreenshot(std::string(shots) + "/travel-places.png");
    bench::timedLoop(state, [&] { director.frame(1.0 / 60, true); });
}

}  // namespace

BENCHMARK(BM_Frame_Travel_Places)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
