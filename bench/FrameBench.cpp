// Frame cost: one whole frame (timers, actions, drawing at 320x360) of the busiest screens.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "BenchWorld.h"
#include "app/manager/UIHelp.h"
#include "stage/Director.h"

namespace {

template <class View>
void frameOf(benchmark::State& state, const char* layout, bool overlays) {
    bench::makePicturesForLayout(bench::sourceRoot() + "/bench/data/ui/bench/" + layout);
    auto& world = bench::World::boot();
    UIHelp::getInstance()->showLayer<View>();
    if (overlays) {
        // Both stay up for the whole run: the toast's hold and the wait's time-out are far away.
        UIHelp::getInstance()->showToast(std::string("宠物饿了，快去喂食吧！"), 1e6f);
        UIHelp::getInstance()->showPopWait(1e6f);
    }
    world.warmUp(120);
    auto& director = stage::Director::instance();
    // What the figure draws, for a look: PETWATCH_BENCH_SHOTS=folder.
    if (const char* shots = std::getenv("PETWATCH_BENCH_SHOTS"))
        director.saveScreenshot(std::string(shots) + "/" + std::string(layout).substr(0, std::string(layout).find('.')) +
                               (overlays ? "-overlays" : "") + ".png");
    for (auto _ : state) director.frame(1.0 / 60, true);
    state.counters["log_bytes"] = static_cast<double>(world.logBytes());
}

void BM_Frame_PetRoom_ToastAndWait(benchmark::State& state) {
    frameOf<bench::PetRoomView>(state, "PetRoom.json", true);
}
void BM_Frame_PetRoom(benchmark::State& state) { frameOf<bench::PetRoomView>(state, "PetRoom.json", false); }
void BM_Frame_TaskList(benchmark::State& state) { frameOf<bench::TaskListView>(state, "TaskList.json", false); }

}  // namespace

BENCHMARK(BM_Frame_PetRoom_ToastAndWait)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->Repetitions(7)->Apply(bench::standard);
BENCHMARK(BM_Frame_PetRoom)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->Repetitions(7)->Apply(bench::standard);
BENCHMARK(BM_Frame_TaskList)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->Repetitions(7)->Apply(bench::standard);
