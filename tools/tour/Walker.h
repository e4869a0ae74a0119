#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "stage/Node.h"

class ViewBase;

namespace tour {

// The moment the tour's clocks stand at when it starts (2026-09-01 08:00:00 UTC): the client's wall
// clock follows it with the simulated time, and the development server started for the tour is held
// at it (`--clock`), so that every time shown comes out the same on each run.
inline constexpr std::int64_t kTourEpoch = 1788249600;

// Drives a running client by itself, headless, as a player would: taps on what is shown, frames on
// a simulated clock, screenshots. Frames are only stepped while no reply is awaited, so the
// simulated time a screen has had when it is photographed does not depend on how fast the server
// answered, and the same walk gives the same pictures.
class Walker {
public:
    Walker(std::string outDir, std::int64_t epoch);

    // Frames until `done` holds; replies are awaited in real time, at most `limit` of it.
    bool until(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(15));
    // Simulated seconds of frames (replies that come meanwhile are applied between frames).
    void pass(double seconds);
    // Frames until no reply is awaited or waiting to be applied and no wait indicator shows, then
    // `extra` simulated seconds more (animations that opened the screen run their course).
    bool settle(double extra = 1.0);
    // One frame, timed: the longest since the last reset is reported at the end.
    void step();
    void resetLongest() { longest_ = {}; }
    double longestMs() const;

    // A node by name path below the running scene ("PetView/btn_close"): the first segment is found at
    // any depth, each next one below the last.
    stage::NodePtr find(const std::string& path) const;
    bool shown(const std::string& path) const;
    // Presses and lifts at the node's centre, then lets 1.1 s pass (past the click cool-down).
    bool tap(const std::string& path);
    bool tapNode(const stage::NodePtr& node, const std::string& what);
    // A tap at a point of the screen.
    void tapAt(stage::Vec2 p);
    // A press at the node's centre, a move by `by` and a lift: a swipe over a list or a page view.
    bool dragNode(const stage::NodePtr& node, stage::Vec2 by, const std::string& what);
    // Where a node's centre lies on the screen.
    static stage::Vec2 centreOf(const stage::NodePtr& node);

    // The topmost screen on the layer stack, or null; the class it was registered as (e.g. "PetView"),
    // or "".
    std::shared_ptr<ViewBase> topView() const;
    std::string topName() const;
    // Waits until the topmost screen is of class `name` and the client is quiet; false (with the
    // reason printed) when it never came.
    bool expect(const std::string& name);
    // Whether a screen of class `name` is on the layer stack.
    bool onStack(const std::string& name) const;
    // Waits until no screen of class `name` is on the layer stack any more.
    bool expectGone(const std::string& name);

    // Saves the screen as `<outDir>/<name>.png`, or `<name>.<state>.png` for a second look of one class,
    // and counts the class as seen; a file already saved in this walk is kept as it was.
    bool shot(const std::string& name, const std::string& state = "");
    // The topmost screen, named by its class (and `state`), after the client settled.
    bool shotTop(const std::string& state = "");
    const std::set<std::string>& seen() const { return seen_; }

    // Prints why the walk stopped and answers false, for `return w.fail(...)`.
    bool fail(const std::string& what) const;

private:
    std::string outDir_;
    std::set<std::string> seen_;
    std::set<std::string> saved_;
    std::chrono::steady_clock::duration longest_{};
};

// Walks the first road: the consent (both texts opened, then "同意"), the login button, the home
// after the login. Saves PolicyDialog.png, PolicyDetailView.png, LoginView.png and MainScene.png.
// A home whose details fail counts as reached after a second of quiet.
bool walkFirstRoad(Walker& w);

}  // namespace tour

// `petwatch_tour --walk DIR`: the first road only; `petwatch_tour --tour DIR`: the first road, then every
// area from the home, with a check that every screen class the client registers was photographed. Each
// prints the paths it saved and answers the process's exit status (0 when every step was reached).
int walkFirstRoad(const std::string& outDir);
int tourEveryScreen(const std::string& outDir);
