// Layout build: the largest shipped layout from its file; whole screens from nothing to on screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "BenchWorld.h"
#include "app/manager/UIHelp.h"
#include "app/views/CombatView.h"
#include "stage/Director.h"
#include "stage/LayoutLoader.h"

namespace {
namespace fs = std::filesystem;

// The module name of the largest layout file below src/ui, or below one area's folder of it.
std::string largestLayout(const std::string& area = {}) {
    fs::path root = bench::sourceRoot() + "/src";
    fs::path best;
    std::uintmax_t bestSize = 0;
    for (const auto& e : fs::recursive_directory_iterator(root / "ui" / area)) {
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
    bench::World::boot();
    auto& loader = stage::LayoutLoader::instance();
    for (auto _ : state) benchmark::DoNotOptimize(loader.loadModule(module));
    state.SetLabel(module);
}

// The same with nothing kept from the build before: every picture it names read and decoded again.
void BM_Layout_Largest_Cold(benchmark::State& state) {
    std::string module = largestLayout();
    bench::World::boot();
    auto& loader = stage::LayoutLoader::instance();
    auto& renderer = stage::Director::instance().getRenderer();
    for (auto _ : state) {
        state.PauseTiming();
        renderer.dropCachedTextures();
        state.ResumeTiming();
        benchmark::DoNotOptimize(loader.loadModule(module));
    }
    state.SetLabel(module);
}

void BM_Layout_AccountLargest(benchmark::State& state) {
    std::string module = largestLayout("userCenter");
    bench::World::boot();
    auto& loader = stage::LayoutLoader::instance();
    for (auto _ : state) benchmark::DoNotOptimize(loader.loadModule(module));
    state.SetLabel(module);
}

// The home furnishing and work area's largest layout: the job places, three places of six nodes each.
void BM_Layout_WorkLargest(benchmark::State& state) {
    std::string module = largestLayout("work");
    bench::World::boot();
    auto& loader = stage::LayoutLoader::instance();
    for (auto _ : state) benchmark::DoNotOptimize(loader.loadModule(module));
    state.SetLabel(module);
}

void BM_Layout_TravelLargest(benchmark::State& state) {
    std::string module = largestLayout("travel");
    bench::World::boot();
    auto& loader = stage::LayoutLoader::instance();
    for (auto _ : state) benchmark::DoNotOptimize(loader.loadModule(module));
    state.SetLabel(module);
}

// The home as the start-up makes it: layout, onCreate; the login screen it opens later is not counted.
void BM_Screen_Home(benchmark::State& state) {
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

// A battle from nothing to on screen, its first request sent; taking it down is not counted.
void BM_Screen_Battle(benchmark::State& state) {
    auto& world = bench::World::boot([](testsupport::FakeGameServer&) {});
    world.advance(0.05);
    for (auto& v : UIHelp::getInstance()->shownViews()) v->removeFromParent();
    auto& director = stage::Director::instance();
    for (auto _ : state) {
        ViewArgs args;
        args.values = std::make_shared<Json>(Json{{"fromPage", CombatView::FIGHT_TYPE_TOWER}});
        args.data = std::make_shared<Json>(Json{{"eventId", 31}, {"playerCustomsId", 52}});
        auto v = UIHelp::getInstance()->showLayer<CombatView>(std::move(args));
        state.PauseTiming();
        v->removeFromParent();
        world.settle();
        director.frame(0, false);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_Layout_Largest)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Layout_Largest_Cold)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Layout_AccountLargest)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Layout_WorkLargest)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Layout_TravelLargest)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Screen_Home)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Screen_Battle)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(7)
    ->Apply(bench::standard);
