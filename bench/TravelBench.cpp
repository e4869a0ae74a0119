// Frame cost of the travel area's busiest screens: the places list, full of places with their
// pictures, names, lock overlays and pets' bubbles; the museum board mid-walk, with its 28 cells,
// 27 icons and their counts, the pets' row and the marker jumping while the board scrolls. And the
// places list scrolled a little, a row coming into view and going again.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "BenchWorld.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/travel/MuseumView.h"
#include "app/views/travel/TravelDetailView.h"
#include "gameserver/FakeGameServer.h"
#include "stage/Director.h"
#include "stage/ui/TableView.h"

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
    auto& renderer = director.getRenderer();
    bench::timedLoop(state, [&] {
        renderer.redrawWhole();
        director.frame(1.0 / 60, true);
    });
}

// The places list moved a few points a frame, back and forth across the top edge of the first row
// below the view: that row comes into view (taken from the rows gone and filled from its place) and
// goes again, the rows in view moving with it.
void BM_Frame_Partial_ListRow(benchmark::State& state) {
    auto& world = travelPlaces();
    auto table =
        std::dynamic_pointer_cast<stage::ui::TableView>(world.find("TravelDetailLayer/bg/panel/tableView"));
    if (!table) throw std::runtime_error("bench: no places list");
    // Row 0 is the top one; the view shows its content from -y to -y + its height, y the content's
    // position (upwards).
    float x = table->getInnerContainerPosition().x;
    float bottom = -table->getInnerContainerPosition().y;
    int below = 0;
    while (below < table->numberOfCells() && table->cellRect(below).maxY() > bottom) ++below;
    if (below == table->numberOfCells()) throw std::runtime_error("bench: the places list fits its view");
    float edge = table->cellRect(below).maxY();
    constexpr float kStep = 3;
    constexpr int kSteps = 4;  // each way from the edge
    int at = -kSteps, direction = 1;
    table->setInnerContainerPosition({x, -(edge + kSteps * kStep)});
    bench::partialFrames(state, world, "partial-list-row", 1, [&] {
        if (at + direction > kSteps || at + direction < -kSteps) direction = -direction;
        at += direction;
        table->setInnerContainerPosition({x, -(edge - static_cast<float>(at) * kStep)});
    });
}

// A fresh museum whose first pet has just rolled: the walk starts.
void startWalk(bench::World& w) {
    for (auto& v : UIHelp::getInstance()->shownViews()) v->removeFromParent();
    auto museum = UIHelp::getInstance()->showLayer<MuseumView>();
    w.advance(0.2);
    w.settle();
    w.tap(museum->getRootNode()->findPath("bg/btn_dice"));
    w.settle();
    w.advance(MuseumView::kRollSettles + MuseumView::kWalkAfterRoll + 0.1);
}

bench::World& museumMidWalk() {
    json grids = json::array();
    for (int k = 1; k <= 17; ++k) {
        std::string icon = "bench_prize" + std::to_string(k % 5) + ".png";
        bench::makePicture("icon/" + icon, 60, 60);
        grids.push_back({{"prizes", json::array({{{"code", icon}, {"value", k}}})}});
    }
    bench::makePicture("icon/icon_flower.png", 60, 60);
    for (const char* pet : {"dog1.png", "cat1.png", "dragon1.png"})
        bench::makePicture(std::string("icon/") + pet, 70, 70);
    json pets = json::array({{{"petId", 1}, {"playerPetId", 5001}, {"status", 1}, {"score", 0}},
                             {{"petId", 2}, {"playerPetId", 5002}, {"status", 3}, {"score", 4}},
                             {{"petId", 3}, {"playerPetId", 5003}, {"status", 2}, {"score", 0}}});
    auto& w = bench::World::boot([&](testsupport::FakeGameServer& s) {
        s.on("GET", "/vostrel/chess/api/detail",
             Reply::json(ok({{"chessGrids", grids}, {"pets", pets}, {"level", 2}})));
        s.on("GET", "/vostrel/chess/api/walk", Reply::json(ok({{"step", 6}, {"prizes", json::array()}})));
        s.on("POST", "/vostrel/player/pet/list", Reply::json(ok({{"playerPets", json::array()}})));
    });
    w.advance(0.05);
    GlobalUserItem::instance().userInfo.playerId = 7;
    GlobalUserItem::instance().token = "tok";
    startWalk(w);
    return w;
}

void BM_Frame_Travel_MuseumWalk(benchmark::State& state) {
    auto& world = museumMidWalk();
    world.warmUp(30);
    auto& director = stage::Director::instance();
    if (const char* shots = std::getenv("PETWATCH_BENCH_SHOTS"))
        director.saveScreenshot(std::string(shots) + "/travel-museum.png");
    // Six squares take three seconds: every timed frame is one of a walk's, drawn.
    int frames = 30;
    auto& renderer = director.getRenderer();
    bench::timedLoop(state, [&] {
        renderer.redrawWhole();
        director.frame(1.0 / 60, true);
        if (++frames == 150) {
            state.PauseTiming();
            startWalk(world);
            frames = 0;
            state.ResumeTiming();
        }
    });
}

}  // namespace

BENCHMARK(BM_Frame_Travel_MuseumWalk)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_Travel_Places)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_Partial_ListRow)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
