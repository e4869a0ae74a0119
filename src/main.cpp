// Until the client's screens exist, the program shows the engine's demo layout.
#include <cstdlib>
#include <cstring>
#include <string>

#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/LayoutLoader.h"
#include "stage/Log.h"
#include "stage/Trap.h"

int main(int argc, char** argv) {
    stage::RunOptions options;
    options.headless = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--window") {
            options.headless = false;
        } else if (a == "--frames" && i + 1 < argc) {
            options.frames = std::atoi(argv[++i]);
        } else if (a == "--screenshot" && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else {
            stage::log("usage: petwatch [--headless|--window] [--frames N] [--screenshot out.png]");
            return 2;
        }
    }
    if (options.headless && options.frames < 0) options.frames = 60;

    auto& files = stage::FileUtils::instance();
    const char* root = std::getenv("PETWATCH_DATA_ROOT");
    files.setDataRoot(root && *root ? root : PETWATCH_DEFAULT_DATA_ROOT);
    files.addSearchPath("src/");
    files.addSearchPath("res/");

    auto& director = stage::Director::instance();
    bool ok = stage::trap("start-up", [&] {
        auto scene = stage::Scene::create();
        auto demo = stage::LayoutLoader::instance().loadModule("ui.demo.EngineDemo");
        scene->addChild(demo);
        if (auto pet = demo->findByName("img_pet"))
            pet->runAction(stage::RepeatForever::create(stage::Sequence::create(
                {stage::JumpBy::create(1.2, {0, 0}, 18, 1), stage::DelayTime::create(0.6)})));
        director.runWithScene(scene);
    });
    if (!ok) return 1;
    return director.run(options);
}
