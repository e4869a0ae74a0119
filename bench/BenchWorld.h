#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "app/MyApp.h"
#include "packages/mvc/ViewBase.h"

// The client as the benchmarks see it: headless, on the manual clock, with a temporary writable folder,
// the log counted instead of printed, and pictures made up for every picture the bench screens name.
namespace bench {

// The repository's root (src/, res/, tests/data, bench/data below it).
const std::string& sourceRoot();

class World {
public:
    // Resets the engine and the client and runs the start-up routine; the first scene is running after.
    // `server` is the base address the client talks to (empty: nowhere).
    static World& boot(const std::string& server = {});
    static World& current();

    MyApp& app() { return *app_; }
    // Frames of 1/60 s, drawn, so caches are warm before timing.
    void warmUp(int frames);
    // Log lines seen since boot (the client's log is its largest cost after drawing; it is counted, not
    // printed, so figures do not depend on the terminal).
    std::size_t logBytes() const;
    const std::string& tempDir() const { return temp_; }

    ~World();

private:
    World() = default;
    std::unique_ptr<MyApp> app_;
    std::string temp_;
};

// Pictures: a PNG of the given size in the made-up art folder, a soft gradient with an edge so that
// blending and scaling do real work. Returns the full path.
std::string makePicture(const std::string& relativeName, int width, int height);
// Makes a picture for every "*.png" text in the layout file (sized by the node's "size" when given)
// and the framework's own pictures, so screens draw real textures instead of placeholder boxes.
void makePicturesForLayout(const std::string& layoutFile);
// The made-up art folder (a search path while the world runs).
const std::string& artDir();

// A home-like screen: the pet room layout, a countdown that changes every second, a looping skeleton.
class PetRoomView : public ViewBase {
public:
    static std::shared_ptr<PetRoomView> create(ViewArgs a = {}) { return build<PetRoomView>(std::move(a)); }
    std::string resourceFilename() const override { return "ui.bench.PetRoom"; }
    void onCreate(const ViewArgs&) override;

private:
    int left_ = 3600;
};

// A list-heavy screen: many rows of icon, texts, progress bar and button inside a clipping list.
class TaskListView : public ViewBase {
public:
    static std::shared_ptr<TaskListView> create(ViewArgs a = {}) { return build<TaskListView>(std::move(a)); }
    std::string resourceFilename() const override { return "ui.bench.TaskList"; }
    void onCreate(const ViewArgs&) override;
};

// Runs a program to its end and reports its wall time and peak resident memory.
struct ProcessResult {
    double seconds = 0;
    double peakRssMiB = 0;
    int exitCode = -1;
};
ProcessResult runProcess(const std::string& exe, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv);

}  // namespace bench

namespace benchmark::internal {
class Benchmark;
}
namespace bench {
// Every benchmark reports its median and maximum over its repetitions only.
void standard(benchmark::internal::Benchmark* b);
}  // namespace bench
