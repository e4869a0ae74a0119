#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Json.h"
#include "app/MyApp.h"
#include "packages/mvc/ViewBase.h"
#include "server/FakeGameServer.h"
#include "stage/Audio.h"
#include "stage/Director.h"
#include "stage/ui/ListView.h"

namespace testsupport {

// The test skeleton (tests/data/spine/pet) written as `<res>spine/<name>/<name>.json` and `.atlas`,
// playing the test's idle animation under each of `animations`.
void writeTestSkeleton(const std::string& res, const std::string& name,
                       const std::vector<std::string>& animations);

// Boots the client headless against the loopback game server, on the manual clocks, with a
// temporary writable path, recorded sounds and the desktop host.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the start-up routine (the first scene and its screen).
    void boot();
    // Boots, then closes the login screen the home opens over itself a moment after the start, for
    // a player already logged in; the pet list the home asks for whenever details arrive is
    // answered with no pets.
    void bootPastLogin(std::int64_t playerId);
    stage::Director& director() { return stage::Director::instance(); }
    stage::ScenePtr scene() { return director().getRunningScene(); }

    // Steps the clock; replies that have arrived are delivered at each frame.
    void advance(double seconds) { director().advance(seconds); }
    // Waits (bounded) until every request sent so far has been answered and delivered.
    bool settle(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

    // A node by name path below the running scene ("bg/btn_close"), or null.
    stage::NodePtr find(const std::string& path);
    // Presses and lifts at the node's centre; false when it is missing or hidden.
    bool tap(const std::string& path);
    bool tapNode(const stage::NodePtr& node);
    void tapAt(stage::Vec2 p);
    // A node's centre in world space, shown or not.
    static stage::Vec2 middleOf(const stage::NodePtr& node);
    // Moves the wall clock on by a second, past the screens' click cool-down.
    void nextSecond();
    // A tap in the next wall-clock second, so that the screen's cool-down lets the click through.
    bool click(const std::string& path);
    bool clickNode(const stage::NodePtr& node);

    // Screens on the layer stack, bottom first.
    std::vector<std::shared_ptr<ViewBase>> shown() const;
    // Closes every shown screen, and lets a frame pass for their removal.
    void closeAll();
    // Cases of one test, each named in a failure and begun on an empty request log; `tidy` (every
    // screen closed, unless given) runs after each.
    struct NamedCase {
        const char* what;
        std::function<void()> run;
    };
    void runCases(std::initializer_list<NamedCase> cases, const std::function<void()>& tidy = {});
    // The topmost shown screen of a kind, or null.
    template <class T>
    std::shared_ptr<T> top() const {
        auto views = shown();
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (auto v = std::dynamic_pointer_cast<T>(*it)) return v;
        return nullptr;
    }
    // How many screens of a kind are shown.
    template <class T>
    std::size_t countShown() const {
        auto views = shown();
        return static_cast<std::size_t>(std::count_if(
            views.begin(), views.end(), [](auto& v) { return std::dynamic_pointer_cast<T>(v) != nullptr; }));
    }

    // Requests by their path below the client's context path: path("/player/playerDetail") is the
    // path the server sees; on() scripts a JSON reply for it, sent() counts the requests to it.
    static std::string path(const std::string& below);
    void on(const std::string& method, const std::string& below, const Json& envelope);
    std::size_t sent(const std::string& below) const;
    // The last request to the path; fails the test when there was none.
    RecordedRequest last(const std::string& below) const;

    // Whether the player sees the node: it and every node above it are visible.
    static bool onScreen(const stage::NodePtr& node) { return node && node->isVisibleInTree(); }
    // The string of a text widget, or "<no text>" when the node is missing or no text widget.
    static std::string textOf(const stage::NodePtr& node);
    // Texts of visible text nodes, in drawing order.
    std::vector<std::string> visibleTexts();
    std::vector<std::string> toasts();
    bool popWaitShowing();
    bool logContains(std::string_view needle) const;
    std::size_t logCount(std::string_view needle) const;
    std::vector<std::string> soundsPlayed() const;
    void screenshot(const std::string& name);

    std::unique_ptr<FakeGameServer> server;
    std::unique_ptr<MyApp> app;
    std::vector<std::string> logLines;
    std::filesystem::path tempDir;
    stage::RecordingAudio* recorder = nullptr;
};

// Whether a list of texts (visibleTexts(), toasts()) holds the text.
bool has(const std::vector<std::string>& texts, std::string_view text);

// A list holds only the rows in view: the row of `index`, after moving the list (at once) to show it
// in the middle of the view (a page view: to that page); null when the list has no such row.
stage::NodePtr rowInView(const std::shared_ptr<stage::ui::ListView>& list, std::size_t index);

}  // namespace testsupport
