// Layout build: the largest shipped layout from its file, and whole screens from nothing to on screen.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchWorld.h"
#include "app/manager/UIHelp.h"
#include "stage/Director.h"
#include "stage/LayoutLoader.h"

namespace {
namespace fs = std::filesystem;

// The module name of the largest layout file below src/ui.
std::string largestLayout() {
    fs::path root = bench::sourceRoot() + "/src";
    fs::path best;
    std::uintmax_t bestSize = 0;
    for (const auto& e : fs::recursive_directory_iterator(root / "ui")) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        if (e.file_size() > bestSize) bestSize = e.file_size(), best = e.path();
    }
    std::string module = fs::relative(best, root).replace_extension().string();
    for (char& c : module)
        if (c == '/') c = '.';
    return module;
}

void BM_Layout_Largest(benchmark::State& state) {
    std::string module = largestLayout();
    bench::makePicturesForLayout(bench::sourceRoot() + "/src/" + stage::LayoutLoader::moduleToFile(module));
    bench::World::boot();
    auto& loader = stage::LayoutLoader::instance();
    for (auto _ : state) benchmark::DoNotOptimize(loader.loadModule(module));
    state.SetLabel(module);
}

void BM_Layout_PetRoom(benchmark::State& state) {
    bench::makePicturesForLayout(bench::sourceRoot() + "/bench/data/ui/bench/PetRoom.json");
    bench::World::boot();
    auto& loader = stage::LayoutLoader::instance();
    for (auto _ : state) benchmark::DoNotOptimize(loader.loadModule("ui.bench.PetRoom"));
}

// Construction, onCreate and entering the tree; taking it down again is not counted.
template <class View>
void screenOf(benchmark::State& state, const char* layout) {
    bench::makePicturesForLayout(bench::sourceRoot() + "/bench/data/ui/bench/" + layout);
    bench::World::boot();
    auto& director = stage::Director::instance();
    for (auto _ : state) {
        auto v = UIHelp::getInstance()->showLayer<View>();
        state.PauseTiming();
        v->removeFromParent();
        director.frame(0, false);
        state.ResumeTiming();
    }
}

void BM_Screen_PetRoom(benchmark::State& state) { screenOf<bench::PetRoomView>(state, "PetRoom.json"); }
void BM_Screen_TaskList(benchmark::State& state) { screenOf<bench::TaskListView>(state, "TaskList.json"); }

void BM_Screen_MainScene(benchmark::State& state) {
    auto& world = bench::World::boot();
    auto& director = stage::Director::instance();
    for (auto _ : state) {
        auto v = world.app().createView("MainScene");
        state.PauseTiming();
        v.reset();
        director.frame(0, false);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_Layout_Largest)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(7)->Apply(bench::standard);
BENCHMARK(BM_Layout_PetRoom)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(7)->Apply(bench::standard);
BENCHMARK(BM_Screen_MainScene)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(7)->Apply(bench::standard);
BENCHMARK(BM_Screen_PetRoom)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(7)->Apply(bench::standard);
BENCHMARK(BM_Screen_TaskList)->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(7)->Apply(bench::standard);
