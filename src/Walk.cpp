/*
 * Plays the user's part in a running client: looks nodes up by path, injects taps at their centres
 * and saves screenshots. Simulated time moves only through step(), a sixtieth of a second per
 * frame, while waits for replies are bounded in real time. walkFirstRoad chains these steps and
 * ends with status 1 at the first that fails.
 */
#include "Walk.h"

#include <algorithm>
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
        // `start` is captured by value, so the clock does not depend on the walker's lifetime. The
        // cast drops fractions: 2.7 simulated seconds read as start + 2.
        director().setWallClock(
            [start] { return start + static_cast<std::int64_t>(stage::Director::instance().getTime()); });
    }

    static stage::Director& director() { return stage::Director::instance(); }

    // Frames until `done` holds; replies are awaited in real time, at most `limit` of it.
    bool until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(15)) {
        // The condition is tested before the deadline, so one that already holds succeeds without
        // a frame. While a transfer runs, each round first waits up to 5 ms for results; otherwise
        // simulated time would race ahead of the server. A requested quit or a passed deadline
        // gives false.
        auto deadline = Clock::now() + limit;
        while (!done()) {
            if (director().isQuitRequested() || Clock::now() > deadline) return false;
            auto& http = stage::HttpClient::instance();
            if (http.inFlight() > 0) http.waitForResults(std::chrono::milliseconds(5));
            step();
        }
        return true;
    }

    void pass(double seconds) {
        // A part of a frame counts as a whole one; zero seconds run none.
        for (double t = 0; t < seconds; t += kFrame) step();
    }

    // One frame, timed: the longest since the last reset is reported at the end.
    void step() {
        // Only the frame itself is timed, not the wait for replies in until() nor the drawing in
        // shot().
        auto begin = Clock::now();
        director().frame(kFrame, false);
        longest_ = std::max(longest_, Clock::now() - begin);
    }
    void resetLongest() { longest_ = {}; }
    double longestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }

    stage::NodePtr find(const std::string& path) {
        auto scene = director().getRunningScene();
        return scene ? scene->findPath(path) : nullptr;
    }

    // Stricter than find(): a node that exists but is hidden, itself or through a parent, does not
    // count.
    bool shown(const std::string& path) {
        auto n = find(path);
        return n && n->isVisibleInTree();
    }

    bool tap(const std::string& path) {
        auto n = find(path);
        if (!n || !n->isVisibleInTree()) return fail("nothing to tap at " + path);
        auto size = n->getContentSize();
        // The centre in the node's own coordinates, so a 200 by 80 button is hit at (100, 40)
        // before conversion to world space.
        auto p = n->convertToWorldSpace({size.width / 2, size.height / 2});
        director().injectTouch(stage::TouchPhase::Began, p);
        director().injectTouch(stage::TouchPhase::Ended, p);
        // More than one second, so the whole-second clock always moves on between taps: taps at
        // 10.95 and 12.05 read 10 and 12. True means only that the touch was sent; callers check
        // its effect themselves.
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

    // Always false, so a bool step can report and return in one statement.
    bool fail(const std::string& what) {
        std::fprintf(stderr, "walk: %s\n", what.c_str());
        return false;
    }

private:
    std::string outDir_;
    Clock::duration longest_{};
};

bool nothingWaits() {
    auto& http = stage::HttpClient::instance();
    return http.inFlight() == 0 && http.pendingResults() == 0 && !UIHelp::getInstance()->isPopWaitShowing();
}

// The home has what the server gave: the pet list that the details bring, or, when the details
// failed, a second of quiet after them.
class HomeSettled {
public:
    // Pets count only once nothing waits. Without them, the quiet second runs in simulated time
    // from the last poll that found something waiting, or from construction if none did: last busy
    // at 12.0, true from 13.0.
    bool operator()() {
        double now = stage::Director::instance().getTime();
        if (!nothingWaits()) {
            quietSince_ = now;
            return false;
        }
        return GlobalUserItem::instance().getPlayerPets() || now - quietSince_ >= 1.0;
    }

private:
    double quietSince_ = stage::Director::instance().getTime();
};

}  // namespace

int walkFirstRoad(const std::string& outDir) {
    Walker w(outDir);
    // Here and below the comma drops fail()'s false, and the function returns 1.
    if (!w.until([&] { return w.find("LoginView") != nullptr; }))
        return w.fail("the login screen never opened"), 1;
    w.pass(0.6);  // the consent panel's pop-up
    // The consent part is optional: without the dialog the walk goes straight on to the login
    // button.
    if (w.find("LoginView/PolicyDialog")) {
        if (!w.shot("consent.png")) return 1;
        for (auto text : {"btn_user", "btn_ys"}) {
            // Both texts open in the same panel, so tapping its close button also proves that the
            // text appeared, and clears it for the next one.
            if (!w.tap(std::string("PolicyDialog/bg/") + text) || !w.tap("PolicyDialog/bg_user/btn_close"))
                return 1;
        }
        if (!w.tap("PolicyDialog/bg/btn_confirm")) return 1;
        if (w.find("LoginView/PolicyDialog")) return w.fail("the consent was not taken"), 1;
    }
    if (!w.until([&] { return w.shown("LoginView/btn_login"); }))
        return w.fail("the login button never showed"), 1;
    if (!w.shot("login.png")) return 1;
    w.resetLongest();
    if (!w.tap("LoginView/btn_login")) return 1;
    HomeSettled settled;
    // The checks run left to right: settled() is not asked until the home is built and the login
    // screen is gone. A missing scene node casts to null and simply keeps the wait going.
    if (!w.until([&] {
            auto home = std::dynamic_pointer_cast<MainScene>(w.find("MainScene"));
            return home && home->isBuilt() && !w.find("LoginView") && settled();
        }))
        return w.fail("the home never showed the player (is the server answering?)"), 1;
    w.pass(0.5);
    std::printf("walk: longest frame after the login %.3f ms\n", w.longestMs());
    return w.shot("home.png") ? 0 : 1;
}
