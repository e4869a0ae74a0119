/*
 * Checks the Audio front end over its three kinds of backend: a recorder that lists requests, the
 * silent fallback and the SDL_mixer device. Each test picks a backend first, then asks for sounds
 * from a temporary data root and looks at handles, records, log lines or the mixer's own channel
 * count. The device tests steer SDL through an environment variable, which has to be set before
 * useDevice() opens the device. TearDown removes the backend, because Audio is a single shared
 * instance.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "stage/Audio.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using stage::Audio;
using stage::Director;

// A short mono 16-bit WAV of silence.
std::string wavBytes(int samples) {
    // WAV numbers are little-endian, so the low byte goes first whatever the machine's own order.
    auto u32 = [](std::uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // Two bytes for each mono sample: 2205 samples make 4410 bytes, a tenth of a second at this
    // rate.
    const std::uint32_t rate = 22050, data = static_cast<std::uint32_t>(samples) * 2;
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    return "RIFF" + u32(36 + data) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
           u16(2) + u16(16) + "data" + u32(data) + std::string(data, '\0');
}

// Sets an environment variable for the test's length.
class EnvVar {
public:
    // Keeps only the pointer to the name, so the name must outlive the object; the tests pass
    // literals. The old value is copied, because setenv may invalidate what getenv returned.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    // A variable that did not exist before is removed, not left empty. As a local of the test
    // body, the object is destroyed before TearDown runs.
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The .mp3 names hold WAV bytes too; the mixer test plays click.mp3, so it is the content
        // that counts and not the extension.
        for (const char* name : {"click.mp3", "6.mp3", "tick.wav"})
            write("sound/" + std::string(name), wavBytes(2205));
        // A file that exists but cannot be decoded, to tell that failure from a missing file.
        write("sound/broken.wav", "not a sound");
        stage::FileUtils::instance().clearSearchPaths();
        stage::FileUtils::instance().addSearchPath(root_.string());
        Director::instance().reset();
        Director::instance().runWithScene(stage::Scene::create());
    }

    void TearDown() override {
        // Without this the backend chosen by one test would still be in place for the next.
        Audio::instance().setBackend(nullptr);
        Director::instance().reset();
        stage::FileUtils::instance().clearSearchPaths();
    }

    void write(const std::string& name, const std::string& bytes) {
        testsupport::writeTextFile((root_ / name).string(), bytes);
    }

    testsupport::TempDir dir_;
    // Reads dir_, so it has to be declared after it.
    fs::path root_ = dir_.path();
    testsupport::LogCapture log_;
};

// A request for a missing file returns -1 but is still recorded, with found false. Music is
// recorded as looping although the call does not ask for it, and it stays out of effectFiles().
TEST_F(AudioTest, RecorderListsEveryRequestWithItsClockTime) {
    auto& rec = Audio::useRecorder();
    auto& audio = Audio::instance();
    int click = audio.playEffect("sound/click.mp3");
    Director::instance().advance(0.5);
    int right = audio.playEffect("sound/6.mp3", true);
    int missing = audio.playEffect("sound/none.mp3");
    audio.playMusic("sound/tick.wav");
    audio.stopEffect(right);

    EXPECT_GE(click, 0);
    EXPECT_GE(right, 0);
    EXPECT_NE(click, right);
    EXPECT_EQ(missing, -1);
    struct Want {
        const char* file;
        double time;
        bool loop, found, music;
    } want[] = {{"sound/click.mp3", 0, false, true, false},
                {"sound/6.mp3", 0.5, true, true, false},
                {"sound/none.mp3", 0.5, false, false, false},
                {"sound/tick.wav", 0.5, true, true, true}};
    ASSERT_EQ(rec.played().size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const auto& p = rec.played()[i];
        EXPECT_EQ(p.file, want[i].file);
        EXPECT_NEAR(p.time, want[i].time, 1e-6) << p.file;
        EXPECT_EQ(p.loop, want[i].loop) << p.file;
        EXPECT_EQ(p.found, want[i].found) << p.file;
        EXPECT_EQ(p.music, want[i].music) << p.file;
    }
    EXPECT_EQ(rec.effectFiles(),
              (std::vector<std::string>{"sound/click.mp3", "sound/6.mp3", "sound/none.mp3"}));
    EXPECT_EQ(rec.stoppedHandles(), std::vector<int>{right});
    EXPECT_EQ(log_.count("audio: missing file sound/none.mp3"), 1u);
}

// The switch governs the log line alone: both requests end up in the recorder.
TEST_F(AudioTest, AMissingFileIsReportedOnlyWhileNoticesAreOn) {
    auto& rec = Audio::useRecorder();
    auto& files = stage::FileUtils::instance();
    files.setPopupNotify(false);
    Audio::instance().playEffect("sound/none.mp3");
    EXPECT_EQ(log_.count("audio: missing file"), 0u);
    files.setPopupNotify(true);
    Audio::instance().playEffect("sound/none.mp3");
    EXPECT_EQ(log_.count("audio: missing file sound/none.mp3"), 1u);
    ASSERT_EQ(rec.played().size(), 2u);
    EXPECT_FALSE(rec.played()[0].found);
}

// The whole 2 s pass in one advance call, yet the sound must carry the time of the clock step in
// which its timer fired, about 0.5 s.
TEST_F(AudioTest, SoundsAskedForByTimersCarryTheTimerTime) {
    auto& rec = Audio::useRecorder();
    auto node = stage::Node::create();
    Director::instance().getRunningScene()->addChild(node);
    node->scheduleOnce([](float) { Audio::instance().playEffect("sound/click.mp3"); }, 0.5f);
    Director::instance().advance(2);
    ASSERT_EQ(rec.played().size(), 1u);
    EXPECT_NEAR(rec.played()[0].time, 0.5, Director::instance().getStepSeconds() + 1e-6);
}

// The silent backend still looks for the file, so callers get a usable handle or -1 just as with a
// real device. The missing device is logged once, when it is chosen, and not again for each sound.
TEST_F(AudioTest, FallsBackToSilenceWhenNoDeviceOpens) {
    EnvVar driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(Audio::instance().useDevice().name(), "silent");
    EXPECT_EQ(log_.count("audio: no sound device"), 1u);
    EXPECT_EQ(log_.lines.size(), 1u);
    EXPECT_GE(Audio::instance().playEffect("sound/click.mp3"), 0);
    EXPECT_EQ(Audio::instance().playEffect("sound/none.mp3"), -1);
    EXPECT_TRUE(Audio::instance().playMusic("sound/tick.wav"));
    EXPECT_EQ(log_.count("audio: no sound device"), 1u);
}

// SDL's dummy driver accepts sound without any hardware. The effects loop because a tenth of a
// second could run out between two counts.
TEST_F(AudioTest, MixerPlaysAndStopsByHandle) {
    EnvVar driver("SDL_AUDIODRIVER", "dummy");
    auto& audio = Audio::instance();
    ASSERT_EQ(audio.useDevice().name(), "SDL_mixer");
    int a = audio.playEffect("sound/tick.wav", true);
    int b = audio.playEffect("sound/click.mp3", true);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    // Mix_Playing(-1) counts the busy channels.
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio.stopEffect(a);
    EXPECT_EQ(Mix_Playing(-1), 1);
    int c = audio.playEffect("sound/tick.wav", true);  // may reuse a's channel
    audio.stopEffect(a);                               // a stale handle stops nothing
    // Still b and c: had the old handle been taken for a bare channel number, c could have been
    // stopped in its place.
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_NE(c, a);
    audio.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(audio.playMusic("sound/tick.wav"));
    audio.stopMusic();
}

// Both failures give the same -1, so only the log line tells a missing file from one that cannot
// be decoded.
TEST_F(AudioTest, MixerAnswersMinusOneForWhatCannotPlay) {
    EnvVar driver("SDL_AUDIODRIVER", "dummy");
    auto& audio = Audio::instance();
    ASSERT_EQ(audio.useDevice().name(), "SDL_mixer");
    struct Case {
        const char* file;
        const char* logged;
    } cases[] = {{"sound/none.mp3", "audio: missing file sound/none.mp3"},
                 {"sound/broken.wav", "audio: cannot play sound/broken.wav"}};
    for (const auto& c : cases) {
        EXPECT_EQ(audio.playEffect(c.file), -1) << c.file;
        EXPECT_EQ(log_.count(c.logged), 1u) << c.file;
    }
    EXPECT_FALSE(audio.playMusic("sound/none.mp3"));
    // A caller may pass on the -1 of a failed playEffect; the call just has to return.
    audio.stopEffect(-1);
}

}  // namespace
