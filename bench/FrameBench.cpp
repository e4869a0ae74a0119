// Frame cost: one whole frame (replies, timers, actions, drawing at 320x360) of the busiest screens, and
// frames of the home in which only a little changes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "BenchWorld.h"
#include "app/manager/UIHelp.h"
#include "app/views/pet/PetView.h"
#include "gameserver/FakeGameServer.h"
#include "stage/Director.h"
#include "stage/Skeleton.h"
#include "stage/ui/Text.h"

namespace {

// Every timed frame drawn and presented whole, as a screen's first is: what the screen costs, however
// little of it changed since the frame before.
void frames(benchmark::State& state, bench::World& world, const char* shot) {
    world.warmUp(120);
    auto& director = stage::Director::instance();
    // What the figure draws, for a look: PETWATCH_BENCH_SHOTS=folder.
    if (const char* shots = std::getenv("PETWATCH_BENCH_SHOTS"))
        director.saveScreenshot(std::string(shots) + "/" + shot + ".png");
    auto& renderer = director.getRenderer();
    bench::timedLoop(state, [&] {
        renderer.redrawWhole();
        director.frame(1.0 / 60, true);
    });
}

void overlays() {
    // Both stay up for the whole run: the toast's hold and the wait's time-out are far away.
    UIHelp::getInstance()->showToast(std::string("宠物饿了，快去喂食吧！"), 1e6f);
    UIHelp::getInstance()->showPopWait(1e6f);
}

void BM_Frame_Home_ToastAndWait(benchmark::State& state) {
    auto& world = bench::homeAfterLogin();
    overlays();
    frames(state, world, "home-toast-wait");
}

void BM_Frame_Home(benchmark::State& state) {
    frames(state, bench::homeAfterLogin(), "home");
}

// What no whole frame can go below: the target cleared and handed on, all of it. Frames are judged as
// multiples of it.
void BM_Frame_Floor(benchmark::State& state) {
    bench::World::boot();
    auto& renderer = stage::Director::instance().getRenderer();
    bench::timedLoop(state, [&] {
        renderer.redrawWhole();
        renderer.beginFrame({0, 0, 0, 255});
        renderer.endFrame();
    });
}

// The same screens with pictures that are not cut to their nodes' sizes, as real art is not.
bench::World& withArtDrawnAt(double scale, bench::World& (*make)()) {
    bench::setArtDrawnAt(scale);
    struct Back {
        ~Back() { bench::setArtDrawnAt(1); }
    } back;
    return make();
}

void BM_Frame_Home_ArtLarger(benchmark::State& state) {
    frames(state, withArtDrawnAt(0.75, bench::homeAfterLogin), "home-art-0.75");
}

void BM_Frame_Home_ArtSmaller(benchmark::State& state) {
    frames(state, withArtDrawnAt(1.5, bench::homeAfterLogin), "home-art-1.5");
}

// Every node of the running scene, changed by `change`.
void eachNode(stage::Node& n, const std::function<void(stage::Node&)>& change) {
    change(n);
    for (const auto& c : n.getChildren()) eachNode(*c, change);
}

// The home with every picture and text tinted, as screens tint their pressed and locked parts.
void BM_Frame_Home_Tinted(benchmark::State& state) {
    auto& world = bench::homeAfterLogin();
    eachNode(*stage::Director::instance().getRunningScene(), [](stage::Node& n) {
        n.setColor({230, 200, 160});
    });
    frames(state, world, "home-tinted");
}

// The home with its pictures turned a little, as the screens' swinging and popping parts are.
void BM_Frame_Home_Rotated(benchmark::State& state) {
    auto& world = bench::homeAfterLogin();
    int i = 0;
    eachNode(*stage::Director::instance().getRunningScene(), [&](stage::Node& n) {
        // Not the scene and the screen's root, so that the backdrop stays upright.
        if (++i > 3 && i % 3 == 0) n.setRotation(12);
    });
    frames(state, world, "home-rotated");
}

void BM_Frame_Battle_MidHit(benchmark::State& state) {
    frames(state, bench::battleMidHit(), "battle-mid-hit");
}

void BM_Frame_Battle_ArtSmaller(benchmark::State& state) {
    frames(state, withArtDrawnAt(1.5, bench::battleMidHit), "battle-art-1.5");
}

// The window's share of a frame that changed: the frame widened to a 640x720 window surface.
void BM_Present_Window2x(benchmark::State& state) {
    bench::homeAfterLogin().warmUp(120);
    auto& director = stage::Director::instance();
    SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, 640, 720, 32, SDL_PIXELFORMAT_RGB888);
    if (!window) throw std::runtime_error("bench: no window surface");
    bench::timedLoop(state, [&] { benchmark::DoNotOptimize(director.presentTo(window, true)); });
    SDL_FreeSurface(window);
}

void BM_Frame_SignIn(benchmark::State& state) {
    frames(state, bench::signInCalendar(), "sign-in");
}

void need(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("bench: ") + what);
}

// The account switch with its keypad open above the user centre: the area's busiest screen.
bench::World& switchKeypad() {
    auto& world = bench::homeAfterLogin();
    world.server()->on("GET", "/vostrel/player/getPlayerCenterInfo",
                       testsupport::Reply::json({{"code", 200}, {"data", {{"grade", {{"grade", 3}}}}}}));
    need(world.tap(world.find("MainScene/usercenter")) && world.settle(), "no user centre");
    world.advance(0.3);
    need(world.tap(world.find("UserCenterView/bg/btn_1")), "no switch button");
    world.advance(0.6);
    need(world.tap(world.find("AccountDialog/bg/btn_account")), "no ID field");
    world.advance(0.3);
    need(world.find("AccountDialog/InputView") != nullptr, "no keypad");
    return world;
}

void BM_Frame_SwitchKeypad(benchmark::State& state) {
    frames(state, switchKeypad(), "switch-keypad");
}

// The pet screen over the home: three skeleton pages, the chosen pet's panel with its materials.
void BM_Frame_PetScreen(benchmark::State& state) {
    auto& world = bench::homeAfterLogin();
    nlohmann::json material = {{"icon", "food.png"}, {"num", 3}, {"useNum", 5}, {"packId", 31}};
    nlohmann::json detail = {{"petId", 1},
                             {"playerPetId", 501},
                             {"status", 1},
                             {"level", 12},
                             {"evolutionType", 2},
                             {"score", 80},
                             {"ingredients", nlohmann::json::array({material, material})}};
    world.server()->on("GET", "/vostrel/player/pet/detail",
                       testsupport::Reply::json({{"code", 200}, {"data", detail}}));
    UIHelp::getInstance()->showLayer<PetView>();
    world.advance(0.2);
    world.settle();
    world.advance(0.05);
    frames(state, world, "pet-screen");
}

// The wait indicator over the home and nothing else: its picture turned a little every frame by its
// action. The indicator's layer is opaque: the home's pet plays on beneath it, unseen.
void BM_Frame_Partial_Spinner(benchmark::State& state) {
    auto& world = bench::homeAfterLogin();
    UIHelp::getInstance()->showPopWait(1e6f);
    bench::partialFrames(state, world, "partial-spinner", 0.1);
}

stage::Skeleton& homePet(bench::World& world) {
    auto pet = std::dynamic_pointer_cast<stage::Skeleton>(world.find("MainScene/scrollView/pet_item/pet"));
    need(pet != nullptr, "no pet skeleton on the home");
    return *pet;
}

// The home with its score changing every frame between two numbers of one width. The pet's skeleton,
// the one thing on the home that moves by itself, is held in its pose (its time stopped).
void BM_Frame_Partial_Label(benchmark::State& state) {
    auto& world = bench::homeAfterLogin();
    homePet(world).setTimeScale(0);
    auto score = std::dynamic_pointer_cast<stage::ui::Text>(world.find("MainScene/score"));
    need(score != nullptr, "no score on the home");
    bool next = false;
    bench::partialFrames(state, world, "partial-label", 0.05, [&] {
        next = !next;
        score->setString(next ? "学识:3561" : "学识:3560");
    });
}

// The home as the login leaves it: its pet's skeleton playing, nothing else moving.
void BM_Frame_Partial_Skeleton(benchmark::State& state) {
    auto& world = bench::homeAfterLogin();
    homePet(world);
    bench::partialFrames(state, world, "partial-skeleton", 0.1);
}

}  // namespace

BENCHMARK(BM_Frame_Home_Tinted)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_Home_Rotated)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_Floor)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_Home_ArtLarger)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_Home_ArtSmaller)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_Battle_ArtSmaller)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Present_Window2x)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_SwitchKeypad)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_PetScreen)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_Home_ToastAndWait)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_Home)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->Repetitions(7)->Apply(bench::standard);
BENCHMARK(BM_Frame_Battle_MidHit)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_SignIn)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_Partial_Spinner)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_Partial_Label)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Frame_Partial_Skeleton)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3)
    ->Repetitions(7)
    ->Apply(bench::standard);
