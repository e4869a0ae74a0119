#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/MyApp.h"
#include "packages/mvc/ViewBase.h"

namespace testsupport {
class FakeGameServer;
}

// The client as the benchmarks see it: headless, on the manual clock, with a temporary writable folder,
// the log counted instead of printed, and made-up pictures for every picture and sheet frame the
// layouts name, so screens draw real textures as they will with the game's art.
namespace bench {

// The repository's root (src/, res/, tests/data below it).
const std::string& sourceRoot();

class World {
public:
    using Script = std::function<void(testsupport::FakeGameServer&)>;
    // Resets the engine and the client and runs the start-up routine. With `script`, a loopback fake
    // game server scripted by it is the client's server; without, the server address leads nowhere.
    static World& boot(const Script& script = {});
    static World& current();

    MyApp& app() { return *app_; }
    testsupport::FakeGameServer* server() { return server_.get(); }
    // Frames of 1/60 s, drawn, so caches are warm before timing.
    void warmUp(int frames);
    void advance(double seconds);
    // Waits (bounded) until every request sent so far is answered and delivered.
    bool settle();
    stage::NodePtr find(const std::string& path);
    // Presses and lifts at the node's middle, a wall-clock second after the last tap (cool-downs).
    bool tap(const stage::NodePtr& node);
    // Log bytes since boot (the client logs every reply whole; it is counted, not printed, so figures
    // do not depend on the terminal).
    std::size_t logBytes() const;
    const std::string& tempDir() const { return temp_; }

    ~World();

private:
    World() = default;
    std::unique_ptr<testsupport::FakeGameServer> server_;
    std::unique_ptr<MyApp> app_;
    std::string temp_;
    std::int64_t wall_ = 1'000'000;
};

// The home after a login: the first pet's skeleton playing, five furnishings, the counters.
World& homeAfterLogin();
// A tower battle in the middle of its replay, a hit on screen.
World& battleMidHit();
// The daily sign-in calendar of the development server's week, seven columns of two prizes.
World& signInCalendar();

// A PNG of the given size in the made-up art folder: a gradient with a half-clear edge, so blending
// and scaling do real work. Returns the full path.
std::string makePicture(const std::string& relativeName, int width, int height);
// The made-up art folder (first in the search paths while a world runs).
const std::string& artDir();
// Worlds booted from now on draw their art at `scale` times its pixel size (pictures are made that
// much smaller than their nodes), as layouts that stretch or shrink their pictures do; 1 by default.
void setArtDrawnAt(double scale);
// The art folder of the current scale.
std::string currentArtDir();

// The box around every pixel that differed from the frame before, over some frames (x and y from the
// top-left corner); empty when nothing changed. The frames that change only a little check with it
// that they change what they say they do, and no more.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w == 0; }
    int area() const { return w * h; }
};
// Runs `frame` (a change and a frame drawn) `frames` times.
PixelBox changedOver(int frames, const std::function<void()>& frame);

struct ProcessResult {
    double seconds = 0;
    double peakRssMiB = 0;
    int exitCode = -1;
};
// Runs a program to its end and reports its wall time and peak resident memory. Its output is thrown
// away, or written to `outputFile` when one is given.
ProcessResult runProcess(const std::string& exe, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv, const std::string& outputFile = {});

}  // namespace bench

#include <benchmark/benchmark.h>

namespace bench {
// Under callgrind (scripts/bench-instructions) only the timed loops are counted, and the frames
// they ran are written to $PETWATCH_BENCH_ITERATIONS, so a count divides into a cost a frame.
void countingStarts();
void countingStops(std::int64_t iterations);
template <class Body>
void timedLoop(benchmark::State& state, Body&& body) {
    countingStarts();
    for (auto _ : state) body();
    countingStops(state.iterations());
}

// Frames timed as they come, each drawn only where it changed once the renderer can tell, `change`
// (none: the screen moves by itself) made before each. Looked at first, untimed: the change must show
// and cover at most `mostOfFrame` of the frame, or the figure would time something else; the size of
// what changed is its label.
void partialFrames(benchmark::State& state, World& world, const char* shot, double mostOfFrame,
                   const std::function<void()>& change = {});

// Two ways of doing one thing, timed side by side on a shared machine: blocks of `block` runs of
// each, alternating, in the thread's CPU time, one pair of blocks an iteration. The median block of
// each, a run, goes to the counters `<a>_us` and `<b>_us`, and their ratio to `<b>_over_<a>`.
void sideBySide(benchmark::State& state, const std::string& a, const std::function<void()>& runA,
                const std::string& b, const std::function<void()>& runB, int block = 40);

// Every benchmark reports its median and maximum over its repetitions only.
void standard(benchmark::internal::Benchmark* b);
}  // namespace bench
