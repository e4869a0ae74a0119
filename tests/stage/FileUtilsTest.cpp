/*
 * Exercises file lookup, atomic writing, directory creation, name checking and user folder
 * selection against real files in temporary directories. The fixture points the shared FileUtils
 * object at its own directory before a test body runs and restores the earlier settings
 * afterwards. Lookup tests lay out files, register search paths and compare the resolved full
 * path, where an empty string means not found. Write tests check the directory listing as well as
 * the return value, so leftovers are noticed. Two tests also change process-wide state, the
 * file-size limit with its signal and the environment, and put it back themselves.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "stage/FileUtils.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using stage::FileUtils;
using testsupport::readTextFile;
using testsupport::TempDir;
using testsupport::writeTextFile;

// FileUtils is one per process: each test works on a fresh data root and puts the old setup back.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: the calls below overwrite these three values, and TearDown has no other
        // source for them.
        saved_ = {fu().dataRoot(), fu().searchPaths(), fu().getWritablePath()};
        fu().setDataRoot(root.path());
        fu().clearSearchPaths();
        fu().setWritablePath(root.file("writable"));
    }
    void TearDown() override {
        fu().setDataRoot(saved_.root);
        fu().clearSearchPaths();
        // Added back in the saved order, because the order of the search paths decides which file
        // wins.
        for (const auto& p : saved_.paths) fu().addSearchPath(p);
        fu().setWritablePath(saved_.writable);
    }
    static FileUtils& fu() { return FileUtils::instance(); }

    void put(const std::string& relative, const std::string& content) {
        writeTextFile(root.file(relative), content);
    }

    // Hidden entries are listed too, so a leftover dot file would show. The iteration order is
    // unspecified, so callers compare only the size or a list of one name.
    std::vector<std::string> filesIn(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        return names;
    }

    TempDir root;

private:
    struct {
        std::string root;
        std::vector<std::string> paths;
        std::string writable;
    } saved_;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheDataRoot) {
    struct Case {
        std::vector<std::string> present;  // where "pic.png" exists
        std::string expected;              // relative to the root; empty: not found
    };
    const Case cases[] = {
        {{"src/pic.png", "res/pic.png", "pic.png"}, "src/pic.png"},
        {{"res/pic.png", "pic.png"}, "res/pic.png"},
        {{"pic.png"}, "pic.png"},
        {{"other/pic.png"}, ""},
    };
    for (const Case& c : cases) {
        // A new root for each row, so a file from an earlier row can't satisfy a later one.
        TempDir caseRoot;
        fu().setDataRoot(caseRoot.path() + "/");
        fu().clearSearchPaths();
        fu().addSearchPath("src/");
        fu().addSearchPath("res");  // the missing slash is supplied
        for (const auto& p : c.present) {
            fs::create_directories(fs::path(caseRoot.file(p)).parent_path());
            // The content is the file's own relative path, so reading it back tells which copy was
            // opened.
            writeTextFile(caseRoot.file(p), p);
        }
        std::string expected = c.expected.empty() ? "" : caseRoot.file(c.expected);
        EXPECT_EQ(fu().fullPathForFilename("pic.png"), expected);
        EXPECT_EQ(fu().isFileExist("pic.png"), !c.expected.empty());
        if (!c.expected.empty()) {
            EXPECT_EQ(fu().getStringFromFile("pic.png"), c.expected);
        }
    }
}

TEST_F(FileUtilsTest, AbsoluteSearchPathsAndAnEmptyOneWork) {
    TempDir elsewhere;
    writeTextFile(elsewhere.file("a.txt"), "abs");
    put("b.txt", "root");
    fu().addSearchPath("");
    fu().addSearchPath(elsewhere.path());
    EXPECT_EQ(fu().fullPathForFilename("a.txt"), elsewhere.file("a.txt"));
    EXPECT_EQ(fu().fullPathForFilename("b.txt"), root.file("b.txt"));
}

TEST_F(FileUtilsTest, AbsoluteNamesPassThroughWhenTheyAreRegularFiles) {
    put("src/a.txt", "x");
    fu().addSearchPath("src/");
    EXPECT_EQ(fu().fullPathForFilename(root.file("src/a.txt")), root.file("src/a.txt"));
    EXPECT_EQ(fu().fullPathForFilename(root.file("src/missing.txt")), "");
    // The path exists but is a directory, so it counts as not found.
    EXPECT_EQ(fu().fullPathForFilename(root.file("src")), "");
}

TEST_F(FileUtilsTest, OnlyRegularFilesAreFound) {
    fs::create_directories(root.file("src/icon"));  // a folder in front of the file
    put("res/icon", "file");
    fu().addSearchPath("src/");
    fu().addSearchPath("res/");
    // The folder src/icon comes first in the search order; it must be skipped without ending the
    // search.
    EXPECT_EQ(fu().fullPathForFilename("icon"), root.file("res/icon"));
    EXPECT_FALSE(fu().isFileExist("src"));
    EXPECT_FALSE(fu().getStringFromFile("src").has_value());
}

TEST_F(FileUtilsTest, EmptyOrNulNamesFindNothing) {
    put("a", "x");
    EXPECT_EQ(fu().fullPathForFilename(""), "");
    // The explicit length keeps the NUL inside the name. A lookup that stopped at the NUL would
    // see "a", which exists here, and wrongly succeed.
    EXPECT_EQ(fu().fullPathForFilename(std::string_view("a\0b", 3)), "");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaryFile) {
    std::string target = root.file("UserDefault.json");
    // Four bytes including a NUL and one that is not valid UTF-8, so text handling or a C-string
    // length would change the result.
    std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(fu().writeFileAtomic(target, "old"));
    ASSERT_TRUE(fu().writeFileAtomic(target, binary));
    EXPECT_EQ(readTextFile(target), binary);
    EXPECT_EQ(filesIn(root.path()), std::vector<std::string>{"UserDefault.json"});
}

TEST_F(FileUtilsTest, FailedWritesReportFalseAndLeaveEverythingAsItWas) {
    put("plain", "not a folder");
    fs::create_directories(root.file("folder"));
    // In turn: the parent is missing, the parent is a regular file, the target itself is a
    // directory.
    const char* cases[] = {"missing/dir/f.json", "plain/f.json", "folder"};
    for (const char* relative : cases) {
        SCOPED_TRACE(relative);
        EXPECT_FALSE(fu().writeFileAtomic(root.file(relative), "new"));
    }
    EXPECT_EQ(readTextFile(root.file("plain")), "not a folder");
    EXPECT_TRUE(fs::is_directory(root.file("folder")));
    EXPECT_TRUE(fs::is_empty(root.file("folder")));
    EXPECT_FALSE(fs::exists(root.file("missing")));
    // Only "plain" and "folder" may remain; a stray temporary file would make it three.
    EXPECT_EQ(filesIn(root.path()).size(), 2u);
}

// A write that fails half way (here: the file-size limit, which binds root too) must keep the old
// content whole.
TEST_F(FileUtilsTest, WriteFailingHalfWayKeepsTheOldContent) {
    std::string target = root.file("settings.json");
    ASSERT_TRUE(fu().writeFileAtomic(target, "old"));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, which kills the process by default. When it is ignored,
    // the write fails with an error the code can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, so the process may raise it again without privileges. The new
    // content has 25 bytes, so at most 4 fit before writing fails.
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool wrote = fu().writeFileAtomic(target, "a much longer new content");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // Checked only after the limit is restored, since it would also apply to test output
    // redirected to a file.
    EXPECT_FALSE(wrote);
    EXPECT_EQ(readTextFile(target), "old");
    EXPECT_EQ(filesIn(root.path()), std::vector<std::string>{"settings.json"});
}

TEST_F(FileUtilsTest, CreateDirectoryMakesParentsAndFailsOnAFile) {
    EXPECT_TRUE(fu().createDirectory(root.file("remote/a/b")));
    EXPECT_TRUE(fs::is_directory(root.file("remote/a/b")));
    // Repeating the call on an existing directory still counts as success.
    EXPECT_TRUE(fu().createDirectory(root.file("remote/a/b")));
    put("blocker", "x");
    EXPECT_FALSE(fu().createDirectory(root.file("blocker/sub")));
}

TEST_F(FileUtilsTest, NamesFromOutsideThatCouldLeaveTheFolderAreRefused) {
    const std::string refused[] = {
        "..", "../a", "a/..", "a/../b", "/etc/passwd", "a\\b", "..\\a", std::string("a\0b", 3), ""};
    for (const auto& name : refused) {
        // PrintToString makes the NUL and the empty name visible in a failure message.
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_FALSE(FileUtils::isSafeRelativeName(name));
        EXPECT_FALSE(FileUtils::safeJoin("/data/remote", name).has_value());
    }
    // Two dots are refused only as a whole path component: "a..b" and "..a" merely contain them.
    const std::string accepted[] = {"a.png", "remote/a.png", "a..b", "..a", ".hidden", "pic.png?v=2"};
    for (const auto& name : accepted) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FileUtils::isSafeRelativeName(name));
        EXPECT_EQ(FileUtils::safeJoin("/data/remote", name), "/data/remote/" + name);
        // With or without a trailing slash on the base, the joined path has exactly one separator
        // there.
        EXPECT_EQ(FileUtils::safeJoin("/data/remote/", name), "/data/remote/" + name);
    }
}

TEST_F(FileUtilsTest, TheUserDataFolderLiesWhereTheDesktopKeepsUserData) {
    struct Case {
        const char* xdg;   // nullptr: unset
        const char* home;  // nullptr: unset
        std::string expected;
    };
    // An empty XDG_DATA_HOME counts as unset and falls through to HOME; with neither set, the
    // folder lies under /tmp.
    const Case cases[] = {
        {"/data/xdg", "/home/kim", "/data/xdg/game/"},
        {"/data/xdg/", "/home/kim", "/data/xdg/game/"},
        {"", "/home/kim", "/home/kim/.local/share/game/"},
        {nullptr, "/home/kim/", "/home/kim/.local/share/game/"},
        {nullptr, nullptr, "/tmp/game/"},
    };
    // Copies the value, because the pointer from getenv may become invalid once setenv changes the
    // variable.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // nullopt removes the variable instead of setting it to "", keeping the unset and empty rows
    // distinct.
    auto put = [](const char* name, const std::optional<std::string>& v) {
        v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    for (const auto& c : cases) {
        put("XDG_DATA_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        put("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
        EXPECT_EQ(FileUtils::userDataFolder("game"), c.expected);
    }
    // EXPECT_EQ doesn't leave the function on a mismatch, so the environment is restored even
    // after a failed row.
    put("XDG_DATA_HOME", xdg);
    put("HOME", home);
}

TEST_F(FileUtilsTest, WritablePathEndsWithASlash) {
    fu().setWritablePath(root.path());
    EXPECT_EQ(fu().getWritablePath(), root.path() + "/");
}

}  // namespace
