/*
 * Builds one headless world per process and empties it between inputs. setUp points the file
 * search at the temporary folder, fills that folder with a copied skeleton and drawn pictures, and
 * ends in clearScene, which leaves a new running scene in the Director. Targets hang their nodes
 * on that scene and drive it with frames and poke, so setUp has to run before either. The state
 * lives in process-wide singletons, so whatever one input leaves there stays until clearScene
 * drops it.
 */
#include "FuzzWorld.h"

#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "Startup.h"
#include "app/manager/UIHelp.h"
#include "stage/Audio.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/Host.h"
#include "stage/Log.h"
#include "stage/SpriteFrame.h"

namespace fuzz {
namespace fs = std::filesystem;

namespace {
// Draws a gradient at half alpha: pixel (2, 3) becomes 0x80080C00. The factor 4 keeps each colour
// within its byte up to 64 pixels a side, the largest size used here.
void picture(const std::string& name, int w, int h) {
    fs::path p = fs::path(folder()) / name;
    fs::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                0x80000000u | static_cast<Uint32>(x * 4) << 16 | static_cast<Uint32>(y * 4) << 8;
    IMG_SavePNG(s, p.c_str());
    SDL_FreeSurface(s);
}
}  // namespace

const std::string& folder() {
    // Made before anything that writes into it, so gone after all of it when the run ends (libFuzzer
    // ends a bounded run through exit); a crash leaves it beside its input.
    struct Folder {
        std::string path;
        Folder() : path((fs::temp_directory_path() / "petwatch-fuzz-XXXXXX").string()) {
            // mkdtemp writes the chosen name over the six X in place and needs them at the very
            // end, so the slash is added afterwards.
            if (!::mkdtemp(path.data())) throw std::runtime_error("fuzz: no temporary folder");
            path += "/";
        }
        ~Folder() {
            // The overload with an error code reports a failed removal instead of throwing, since
            // an exception leaving a destructor would terminate the process.
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const Folder dir;
    return dir.path;
}

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    stage::setLogToStdout(false);
    stage::setLogSink({});
    applyPlatformSettings();
    auto& files = stage::FileUtils::instance();
    files.setDataRoot(folder());
    files.clearSearchPaths();
    files.addSearchPath(folder());
    files.setWritablePath(folder() + "writable/");
    files.createDirectory(files.getWritablePath());
    stage::Host::install(std::make_unique<stage::DesktopHost>());
    stage::Audio::useRecorder();
    // Files an input may name: the test skeleton, a sheet, skeleton pages, the framework's pictures.
    fs::copy(fs::path(PETWATCH_SOURCE_ROOT_DIR) / "tests/data/spine", fs::path(folder()) / "spine",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Drawn after the copy, so this picture replaces a pet.png the copied tree may have brought to
    // the same path.
    picture("spine/pet/pet.png", 64, 32);
    picture("sheet.png", 64, 64);
    picture("pet.png", 64, 32);
    picture("a.png", 16, 16);
    picture("Default/frame_1.png", 40, 30);
    picture("Default/loading.png", 32, 32);
    stage::Director::instance().setWallSeconds(1'000'000);
    clearScene();
}

void clearScene() {
    auto& d = stage::Director::instance();
    d.reset();
    UIHelp::resetInstance();
    stage::SpriteFrameCache::instance().clear();
    stage::Audio::useRecorder();
    // Comes last: the reset and the cleared caches belong to the previous input, and frames and
    // poke need a scene that is running.
    d.runWithScene(stage::Scene::create());
}

void frames(int n) {
    for (int i = 0; i < n; ++i) stage::Director::instance().frame(1.0 / 60, true);
}

void poke() {
    auto& d = stage::Director::instance();
    const stage::Vec2 points[] = {{160, 180}, {20, 20}, {300, 340}, {160, 40}};
    for (auto p : points) {
        // Each point becomes a short drag instead of a tap: the first goes down at (160, 180),
        // then moves to and lifts at (190, 140).
        d.injectTouch(stage::TouchPhase::Began, p);
        d.injectTouch(stage::TouchPhase::Moved, {p.x + 30, p.y - 40});
        d.injectTouch(stage::TouchPhase::Ended, {p.x + 30, p.y - 40});
    }
}

std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
