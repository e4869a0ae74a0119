#include "tour/Walker.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/MainScene.h"
#include "packages/mvc/ViewBase.h"
#include "stage/Director.h"
#include "stage/HttpClient.h"

namespace tour {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

stage::Director& director() {
    return stage::Director::instance();
}

bool repliesPending() {
    auto& http = stage::HttpClient::instance();
    return http.inFlight() > 0 || http.pendingResults() > 0;
}

// Some request sent has not finished yet. Frames wait for all of them, not only for the first:
// replies to requests sent together (a switch's details and centre record) then land on one frame
// whatever order the server answered them in.
bool repliesOutstanding() {
    auto& http = stage::HttpClient::instance();
    return http.inFlight() > http.pendingResults();
}

void awaitReplies() {
    auto& http = stage::HttpClient::instance();
    if (http.pendingResults() == 0)
        http.waitForResults(std::chrono::milliseconds(5));
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool nothingWaits() {
    return !repliesPending() && !UIHelp::getInstance()->isPopWaitShowing();
}

// The home has what the server gave: the pet list that the details bring, or, when the details
// failed, a second of quiet after them.
class HomeSettled {
public:
    bool operator()() {
        double now = director().getTime();
        if (!nothingWaits()) {
            quietSince_ = now;
            return false;
        }
        return GlobalUserItem::instance().getPlayerPets() || now - quietSince_ >= 1.0;
    }

private:
    double quietSince_ = director().getTime();
};

}  // namespace

Walker::Walker(std::string outDir, std::int64_t epoch) : outDir_(std::move(outDir)) {
    // The click cool-down and every time shown read whole wall-clock seconds; here they follow the
    // simulated time, so that taps one simulated second apart are all accepted.
    director().setWallClock([epoch] { return epoch + static_cast<std::int64_t>(director().getTime()); });
}

bool Walker::until(const std::function<bool()>& done, std::chrono::seconds limit) {
    auto deadline = Clock::now() + limit;
    while (!done()) {
        if (director().isQuitRequested() || Clock::now() > deadline) return false;
        // A reply on its way is waited for without frames, so that it lands on the same frame of
        // simulated time however long the server took.
        if (repliesOutstanding()) {
            awaitReplies();
            continue;
        }
        step();
    }
    return true;
}

void Walker::pass(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
        auto deadline = Clock::now() + std::chrono::seconds(15);
        while (repliesOutstanding() && Clock::now() < deadline) awaitReplies();
        step();
    }
}

bool Walker::settle(double extra) {
    if (!until(nothingWaits)) return fail("the client never came quiet on " + topName());
    pass(extra);
    return until(nothingWaits) || fail("the client never came quiet on " + topName());
}

void Walker::step() {
    auto begin = Clock::now();
    director().frame(kFrame, false);
    longest_ = std::max(longest_, Clock::now() - begin);
}

double Walker::longestMs() const {
    return std::chrono::duration<double, std::milli>(longest_).count();
}

stage::NodePtr Walker::find(const std::string& path) const {
    auto scene = director().getRunningScene();
    return scene ? scene->findPath(path) : nullptr;
}

bool Walker::shown(const std::string& path) const {
    auto n = find(path);
    return n && n->isVisibleInTree();
}

bool Walker::tap(const std::string& path) {
    return tapNode(find(path), path);
}

bool Walker::tapNode(const stage::NodePtr& n, const std::string& what) {
    if (!n || !n->isVisibleInTree()) return fail("nothing to tap at " + what + " on " + topName());
    tapAt(centreOf(n));
    return true;
}

void Walker::tapAt(stage::Vec2 p) {
    director().injectTouch(stage::TouchPhase::Began, p);
    director().injectTouch(stage::TouchPhase::Ended, p);
    pass(1.1);
}

bool Walker::dragNode(const stage::NodePtr& n, stage::Vec2 by, const std::string& what) {
    if (!n || !n->isVisibleInTree()) return fail("nothing to drag at " + what + " on " + topName());
    auto from = centreOf(n);
    director().injectTouch(stage::TouchPhase::Began, from);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
        director().injectTouch(stage::TouchPhase::Moved,
                               {from.x + by.x * i / kSteps, from.y + by.y * i / kSteps});
        step();
    }
    director().injectTouch(stage::TouchPhase::Ended, {from.x + by.x, from.y + by.y});
    pass(1.1);
    return true;
}

stage::Vec2 Walker::centreOf(const stage::NodePtr& n) {
    auto size = n->getContentSize();
    return n->convertToWorldSpace({size.width / 2, size.height / 2});
}

std::shared_ptr<ViewBase> Walker::topView() const {
    auto views = UIHelp::getInstance()->shownViews();
    if (!views.empty()) return views.back();
    auto scene = director().getRunningScene();
    if (!scene) return nullptr;
    // The scene's own screen (the home, the login) is the running scene's first view child.
    for (auto& c : scene->getChildren())
        if (auto v = std::dynamic_pointer_cast<ViewBase>(c)) return v;
    return nullptr;
}

std::string Walker::topName() const {
    auto v = topView();
    return v ? v->className() : std::string();
}

bool Walker::expect(const std::string& name) {
    if (!until([&] { return topName() == name && nothingWaits(); }))
        return fail("could not reach " + name + " (the top screen is " +
                    (topName().empty() ? std::string("none") : topName()) + ")");
    return true;
}

bool Walker::onStack(const std::string& name) const {
    for (auto& v : UIHelp::getInstance()->shownViews())
        if (v->className() == name) return true;
    return false;
}

bool Walker::expectGone(const std::string& name) {
    if (!until([&] { return !onStack(name) && nothingWaits(); })) return fail(name + " did not close");
    return true;
}

bool Walker::shot(const std::string& name, const std::string& state) {
    std::filesystem::create_directories(outDir_);
    std::string file = name + (state.empty() ? "" : "." + state) + ".png";
    // The first look of a name is the one kept: a later road through the same screen in the same
    // state (the battle's question, the contest's stars) would only overwrite it.
    if (!saved_.insert(file).second) return true;
    std::string path = (std::filesystem::path(outDir_) / file).string();
    director().render();
    if (!director().saveScreenshot(path)) return fail("cannot write " + path);
    seen_.insert(name);
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    return true;
}

bool Walker::shotTop(const std::string& state) {
    if (!settle()) return false;
    auto name = topName();
    if (name.empty()) return fail("no screen is shown");
    return shot(name, state);
}

bool Walker::fail(const std::string& what) const {
    std::fprintf(stderr, "tour: %s\n", what.c_str());
    return false;
}

bool walkFirstRoad(Walker& w) {
    if (!w.until([&] { return w.find("LoginView") != nullptr; })) return w.fail("could not reach LoginView");
    w.pass(0.6);  // the consent panel's pop-up
    if (w.find("LoginView/PolicyDialog")) {
        if (!w.shot("PolicyDialog")) return false;
        for (auto text : {"btn_user", "btn_ys"}) {
            if (!w.tap(std::string("PolicyDialog/bg/") + text)) return false;
            if (!w.shot("PolicyDialog", text == std::string("btn_user") ? "user" : "privacy")) return false;
            if (!w.tap("PolicyDialog/bg_user/btn_close")) return false;
        }
        if (!w.tap("PolicyDialog/bg/btn_confirm")) return false;
        if (w.find("LoginView/PolicyDialog")) return w.fail("the consent was not taken");
    }
    if (!w.until([&] { return w.shown("LoginView/btn_login"); }))
        return w.fail("could not reach LoginView: the login button never showed");
    if (!w.shot("LoginView")) return false;
    w.resetLongest();
    if (!w.tap("LoginView/btn_login")) return false;
    HomeSettled settled;
    if (!w.until([&] {
            auto home = std::dynamic_pointer_cast<MainScene>(w.find("MainScene"));
            return home && home->isBuilt() && !w.find("LoginView") && settled();
        }))
        return w.fail("could not reach MainScene (is the server answering?)");
    w.pass(0.5);
    std::printf("walk: longest frame after the login %.3f ms\n", w.longestMs());
    return w.shot("MainScene");
}

}  // namespace tour

int walkFirstRoad(const std::string& outDir) {
    tour::Walker w(outDir, tour::kTourEpoch);
    return tour::walkFirstRoad(w) ? 0 : 1;
}
