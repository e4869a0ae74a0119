/*
 * Checks what the log shows at each debug level, how lines reach standard output, and the size
 * line written when a window opens. The tests read the lines captured in the fixture's logLines;
 * the console test also points descriptor 1 at a file to see what has left the process by the end
 * of a frame.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "stage/Director.h"
#include "stage/Log.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

class LogTest : public StageTest {
protected:
    // The debug level is not part of the fixture, so it goes back to 0 here or it would carry over
    // into the next test.
    void TearDown() override {
        setDebugLevel(0);
        StageTest::TearDown();
    }
};

TEST_F(LogTest, InformationalLinesNeedDebugLevelOneAndFaultsNeverDo) {
    struct Case {
        int level;
        bool infoShown;
    };
    for (Case c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(c.level);
        logLines.clear();
        setDebugLevel(c.level);
        EXPECT_EQ(debugLevel(), c.level);
        logInfo("opened the thing");
        log("cannot read the thing");
        EXPECT_EQ(logContains("opened the thing"), c.infoShown);
        EXPECT_TRUE(logContains("cannot read the thing"));
    }
}

TEST_F(LogTest, AReplysLinesGoOutTogetherAndReachTheConsoleByTheFramesEnd) {
    logLines.clear();
    std::string path = (tempDir / "console.txt").string();
    // Text already buffered must leave before descriptor 1 changes, or it would land in the file
    // and spoil the exact comparison.
    std::fflush(stdout);
    int saved = ::dup(1);
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    ::dup2(::fileno(file), 1);
    setLogToStdout(true);
    // Qualified because the fixture's member of the same name would otherwise hide the function.
    stage::logLines({"response:http://x/a", "{\"code\":200}"});
    log("after");
    director().advance(1.0 / 60);
    std::stringstream text;
    {
        std::ifstream in(path);  // before anything else flushes
        text << in.rdbuf();
    }
    setLogToStdout(false);
    // Descriptor 1 still points at the file, so leftovers do not spill onto the real console.
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::fclose(file);
    EXPECT_EQ(text.str(), "response:http://x/a\n{\"code\":200}\nafter\n");
    EXPECT_EQ(logLines, (std::vector<std::string>{"response:http://x/a", "{\"code\":200}", "after"}));
}

TEST_F(LogTest, AWindowOpensAtTheDesignSizeTimesItsScale) {
    setDebugLevel(1);
    RunOptions options;
    options.headless = false;
    options.frames = 1;
    options.windowScale = 2;
    ASSERT_EQ(director().run(options), 0);
    Size design = director().getWinSize();
    // Rounds to whole pixels: a 320 by 360 design at scale 2 reads 640x720.
    auto px = [](float v) { return std::to_string(std::lround(v)); };
    EXPECT_TRUE(logContains("window: " + px(design.width * 2) + "x" + px(design.height * 2) +
                            " for a design of " + px(design.width) + "x" + px(design.height)))
        << (logLines.empty() ? "" : logLines.back());
}

}  // namespace
