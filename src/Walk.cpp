#include "Walk.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/MainScene.h"
#include "stage/Director.h"
#include "stage/HttpClient.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

class Walker {
public:
    explicit Walker(std::string outDir) : outDir_(std::move(outDir)) {
        // The click cool-down reads whole wall-clock seconds; here they follow the simulated time so
        // that taps one simulated second apart are all accepted.
        auto start = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
        director().setWallClock(
            [start] { return start + static_cast<std::int64_t>(stage::Director::instance().getTime()); });
    }

    static stage::Director& director() { return stage::Director::instance(); }

    // Frames until `done` holds; replies are awaited in real time, at most `limit` of it.
    bool until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(15)) {
        auto deadline = Clock::now() + limit;
        while (!done()) {
            if (director().isQuitRequested() || Clock::now() > deadline) return false;
            auto& http = stage::HttpClient::instance();
            if (http.inFlight() > 0) http.waitForResults(std::chrono::milliseconds(5));
            director().frame(kFrame, false);
        }
        return true;
    }

    void pass(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) director().frame(kFrame, false);
    }

    stage::NodePtr find(const std::string& path) {
        auto scene = director().getRunningScene();
        return scene ? scene->findPath(path) : nullptr;
    }

    bool shown(const std::string& path) {
        auto n = find(path);
        return n && n->isVisibleInTree();
    }

    bool tap(const std::string& path) {
        auto n = find(path);
        if (!n || !n->isVisibleInTree()) return fail("nothing to tap at " + path);
        auto size = n->getContentSize();
        auto p = n->convertToWorldSpace({size.width / 2, size.height / 2});
        director().injectTouch(stage::TouchPhase::Began, p);
        director().injectTouch(stage::TouchPhase::Ended, p);
        pass(1.1);
        return true;
    }

    bool shot(const std::string& name) {
        std::filesystem::create_directories(outDir_);
        std::string path = (std::filesystem::path(outDir_) / name).string();
        director().render();
        if (!director().saveScreenshot(path)) return fail("cannot write " + path);
        std::printf("%s\n", path.c_str());
        std::fflush(stdout);
        return true;
    }

    bool fail(const std::string& what) {
        std::fprintf(stderr, "walk: %s\n", what.c_str());
        return false;
    }

private:
    std::string outDir_;
};

bool homeShowsEverything() {
    auto& http = stage::HttpClient::instance();
    return GlobalUserItem::instance().getPlayerPets() && http.inFlight() == 0 && http.pendingResults() == 0 &&
           !UIHelp::getInstance()->isPopWaitShowing();
}

}  // namespace

int walkFirstRoad(const std::string& outDir) {
    Walker w(outDir);
    if (!w.until([&] { return w.find("LoginView") != nullptr; }))
        return w.fail("the login screen never opened"), 1;
    w.pass(0.6);  // the consent panel's pop-up
    if (w.find("LoginView/PolicyDialog")) {
        if (!w.shot("consent.png")) return 1;
        for (auto text : {"btn_user", "btn_ys"}) {
            if (!w.tap(std::string("PolicyDialog/bg/") + text) || !w.tap("PolicyDialog/bg_user/btn_close"))
                return 1;
        }
        if (!w.tap("PolicyDialog/bg/btn_confirm")) return 1;
        if (w.find("LoginView/PolicyDialog")) return w.fail("the consent was not taken"), 1;
    }
    if (!w.until([&] { return w.shown("LoginView/btn_login"); }))
        return w.fail("the login button never showed"), 1;
    if (!w.shot("login.png") || !w.tap("LoginView/btn_login")) return 1;
    if (!w.until([&] {
            auto home = std::dynamic_pointer_cast<MainScene>(w.find("MainScene"));
            return home && home->isBuilt() && !w.find("LoginView") && homeShowsEverything();
        }))
        return w.fail("the home never showed the player (is the server answering?)"), 1;
    w.pass(0.5);
    return w.shot("home.png") ? 0 : 1;
}
