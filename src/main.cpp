#include <cstdlib>
#include <string>

#include "Startup.h"
#include "stage/Director.h"
#include "stage/Log.h"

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
    auto app = startClient();
    // A failed start leaves the window empty, as the host's loop goes on either way.
    return stage::Director::instance().run(options);
}
