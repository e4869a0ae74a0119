/*
 * Exercises a small store of flags and integers that is kept as one JSON object in a file. Each
 * test gets its own temporary folder and a log capture, so the file's content and the number of
 * logged lines are checked along with the returned values. A store reads its file once and writes
 * it on each set, so tests put content in place before building the store, or call reload after
 * changing it. The last test works on the process-wide store and has to put the writable path
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "stage/FileUtils.h"
#include "stage/UserDefault.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using stage::UserDefault;
using testsupport::readTextFile;
using testsupport::TempDir;
using testsupport::writeTextFile;

class UserDefaultTest : public ::testing::Test {
protected:
    // Must stay above path: members are initialised in declaration order, and path is made from
    // dir.
    TempDir dir;
    std::string path = dir.file("UserDefault.json");
    testsupport::LogCapture log;
};

TEST_F(UserDefaultTest, ValuesSurviveIntoAFreshStoreOnTheSameFile) {
    {
        // The inner block destroys this store before the second one opens, so the values can only
        // come from the file.
        UserDefault first(path);
        first.setBoolForKey("userpolicy", true);
        first.setIntegerForKey("showpet_index", 3);
        first.setIntegerForKey("negative", -42);
    }
    UserDefault second(path);
    // Each default asked for differs from the stored value, so a lost value cannot pass as a kept
    // one.
    EXPECT_TRUE(second.getBoolForKey("userpolicy", false));
    EXPECT_EQ(second.getIntegerForKey("showpet_index", 1), 3);
    EXPECT_EQ(second.getIntegerForKey("negative", 0), -42);
    EXPECT_EQ(json::parse(readTextFile(path)),
              json({{"userpolicy", true}, {"showpet_index", 3}, {"negative", -42}}));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaultAndReadingCreatesNoFile) {
    UserDefault store(path);
    // Asking with both defaults shows that the answer follows the argument and is not a fixed
    // value.
    EXPECT_TRUE(store.getBoolForKey("userpolicy", true));
    EXPECT_FALSE(store.getBoolForKey("userpolicy", false));
    EXPECT_EQ(store.getIntegerForKey("showpet_index", 1), 1);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(UserDefaultTest, ValueOfAnotherTypeGivesTheDefault) {
    // The defaults differ from what a loose conversion of the stored value would give.
    struct Case {
        json stored;
        bool boolDefault, expectedBool;
        int intDefault, expectedInt;
    };
    // Types are not converted into each other: 1 is no true, true is no 1, and 1.5 is not cut to
    // 1. The last row is a whole number too large for a 32-bit int, so it gives the default 7
    // instead of a wrapped value.
    const Case cases[] = {
        {"yes", false, false, 7, 7},
        {1, false, false, 7, 1},
        {0, true, true, 7, 0},
        {-5, false, false, 7, -5},
        {true, false, true, 7, 7},
        {false, true, false, 7, 7},
        {1.5, true, true, 7, 7},
        {nullptr, true, true, 7, 7},
        {json::array({1}), false, false, 7, 7},
        {99999999999LL, true, true, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        writeTextFile(path, json({{"k", c.stored}}).dump());
        UserDefault store(path);
        EXPECT_EQ(store.getBoolForKey("k", c.boolDefault), c.expectedBool);
        EXPECT_EQ(store.getIntegerForKey("k", c.intDefault), c.expectedInt);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(UserDefaultTest, DamagedFileIsReportedOnceAndReadAsEmpty) {
    // Broken syntax and an empty file, but also valid JSON whose root is a list or a text: only an
    // object counts as a store.
    const char* contents[] = {"not json {", "[1, 2]", "", "\"text\""};
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        // The capture lives as long as the fixture, so lines of the previous content have to go
        // before counting.
        log.lines.clear();
        writeTextFile(path, content);
        UserDefault store(path);
        EXPECT_EQ(store.getIntegerForKey("showpet_index", 1), 1);
        EXPECT_FALSE(store.getBoolForKey("userpolicy", false));
        // Setting a value replaces the damaged content with a valid object holding just this key.
        store.setIntegerForKey("showpet_index", 2);
        EXPECT_EQ(store.getIntegerForKey("showpet_index", 1), 2);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(path), std::string::npos);
        EXPECT_EQ(json::parse(readTextFile(path)), json({{"showpet_index", 2}}));
    }
}

TEST_F(UserDefaultTest, UnwritableFileKeepsValuesForTheRunAndIsReportedOnce) {
    // A plain file in the place of the parent folder makes creating the path fail, even for a user
    // whom permissions do not stop.
    writeTextFile(dir.file("blocker"), "a file where a folder should be");
    UserDefault store(dir.file("blocker/UserDefault.json"));
    store.setIntegerForKey("showpet_index", 2);
    store.setBoolForKey("userpolicy", true);
    EXPECT_EQ(store.getIntegerForKey("showpet_index", 1), 2);
    EXPECT_TRUE(store.getBoolForKey("userpolicy", false));
    // Both sets fail to write, yet only one line is logged.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(UserDefaultTest, EverySetRewritesTheFileWholeWithoutLeftovers) {
    // Neither folder exists yet; the store has to create them.
    UserDefault store(dir.file("new/folder/UserDefault.json"));
    for (int i = 1; i <= 5; ++i) {
        store.setIntegerForKey("showpet_index", i);
        EXPECT_EQ(json::parse(readTextFile(store.filePath()))["showpet_index"], i);
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.file("new/folder")))
        names.push_back(e.path().filename().string());
    // A temporary file left behind by a write would appear here as a second name.
    EXPECT_EQ(names, std::vector<std::string>{"UserDefault.json"});
}

TEST_F(UserDefaultTest, ProcessWideStoreLivesInTheWritablePathAndReloads) {
    auto& fu = stage::FileUtils::instance();
    // The singleton outlives this test, so the old path is saved here and restored at the end;
    // otherwise later users would point into a deleted folder.
    std::string savedWritable = fu.getWritablePath();
    fu.setWritablePath(dir.file("writable"));
    UserDefault& store = UserDefault::instance();
    // An earlier user may already have loaded the instance from another path, so it is reloaded
    // once the path is set.
    store.reload();

    store.setIntegerForKey("showpet_index", 2);
    EXPECT_EQ(store.filePath(), dir.file("writable/UserDefault.json"));
    // Changes the file behind the store's back, which goes unnoticed until reload.
    writeTextFile(store.filePath(), R"({"showpet_index": 3})");
    EXPECT_EQ(store.getIntegerForKey("showpet_index", 1), 2) << "values are read once, until reload";
    store.reload();
    EXPECT_EQ(store.getIntegerForKey("showpet_index", 1), 3);

    fu.setWritablePath(savedWritable);
    store.reload();
}

}  // namespace
