#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Json.h"
#include "app/MyApp.h"
#include "server/FakeGameServer.h"
#include "stage/Audio.h"
#include "stage/Director.h"

namespace testsupport {

// Boots the client headless against the loopback game server, on the manual clocks, with a
// temporary writable path, recorded sounds and the desktop host.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the start-up routine (the first scene and its screen).
    void boot();
    // Boots, then closes the login screen the home opens over itself 0.02 s after the start, for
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
    void tapAt(stage::Vec2 p);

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

}  // namespace testsupport
