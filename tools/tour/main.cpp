#include <string>

#include "Startup.h"
#include "stage/Director.h"
#include "stage/Log.h"
#include "tour/Walker.h"

// Drives the client by itself: `--walk DIR` the first road, `--tour DIR` every screen. Headless
// unless --window is given, which shows the walk as it goes.
int main(int argc, char** argv) {
    stage::RunOptions options = windowOptions();
    options.headless = true;
    std::string walk;
    std::string tour;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--window") {
            options.headless = false;
        } else if (a == "--walk" && i + 1 < argc) {
            walk = argv[++i];
        } else if (a == "--tour" && i + 1 < argc) {
            tour = argv[++i];
        } else {
            walk.clear();
            tour.clear();
            break;
        }
    }
    if (walk.empty() == tour.empty()) {
        stage::log("usage: petwatch_tour [--headless|--window] (--walk out-dir | --tour out-dir)");
        return 2;
    }
    auto app = startClient();
    if (!app) return 1;
    if (!options.headless && !stage::Director::instance().showFramesInWindow(options)) return 1;
    return walk.empty() ? tourEveryScreen(tour) : walkFirstRoad(walk);
}
