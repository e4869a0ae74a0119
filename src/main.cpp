/*
 * Turns the command line into run options, then either shows one layout alone or starts the whole
 * client, and enters the director's loop, whose result becomes the exit code. Options override the
 * display check made before them, and a later option wins over an earlier one. Exit code 2 means
 * bad usage, 1 a layout that could not be shown.
 */
#include <cstdlib>
#include <string>

#include "Startup.h"
#include "config.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/LayoutLoader.h"
#include "stage/Log.h"
#include "stage/Trap.h"

namespace {
// Shows one layout alone, for looking at layouts without the server.
bool showLayout(const std::string& module) {
    auto& files = stage::FileUtils::instance();
    files.setDataRoot(config::dataRoot());
    files.addSearchPath("src/");
    files.addSearchPath("res/");
    applyPlatformSettings();
    return stage::trap("layout", [&] {
        auto scene = stage::Scene::create();
        scene->addChild(stage::LayoutLoader::instance().loadModule(module));
        stage::Director::instance().runWithScene(scene);
    });
}
}  // namespace

int main(int argc, char** argv) {
    stage::RunOptions options = windowOptions();
    std::string layout;
    options.headless = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--window") {
            options.headless = false;
        } else if (a == "--frames" && i + 1 < argc) {
            // Taking the value with ++i keeps the loop from reading it as an option; an option
            // whose value is absent falls through to the usage message.
            options.frames = std::atoi(argv[++i]);
        } else if (a == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else if (a == "--layout" && i + 1 < argc) {
            layout = argv[++i];
        } else {
            stage::log(
                "usage: petwatch [--headless|--window] [--frames N] [--screenshot out.png]"
                " [--layout ui.module]");
            return 2;
        }
    }
    // A headless run still holding a negative frame count gets 60; "--frames 0" is kept as given.
    if (options.headless && options.frames < 0) options.frames = 60;
    if (!layout.empty()) {
        if (!showLayout(layout)) return 1;
        return stage::Director::instance().run(options);
    }
    // Held in a local so that the returned value stays in scope until run() has finished.
    auto app = startClient();
    // A failed start leaves the window empty, as the host's loop goes on either way.
    return stage::Director::instance().run(options);
}
