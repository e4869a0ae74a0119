#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files below `folder` (of the source tree) that include a header of `forbidden` ("support/").
std::vector<std::string> includersOf(const std::string& folder, const std::string& forbidden) {
    std::vector<std::string> found;
    const std::regex include("^\\s*#\\s*include\\s*\"" + forbidden);
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(PETWATCH_SOURCE_TREE) / folder)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line))
            if (std::regex_search(line, include)) {
                found.push_back(entry.path().lexically_relative(PETWATCH_SOURCE_TREE).string() + ": " + line);
                break;
            }
    }
    return found;
}

// The shipping client holds no tour, and the tools build from nothing of the tests: each side can be
// changed, or left out, without the other.
TEST(ToolsApart, NoSideIncludesWhatItMustNotBuildFrom) {
    struct Case {
        const char* folder;
        const char* forbidden;
    } cases[] = {
        {"src", "tour/"},
        {"tools/devserver", "support/"},
        {"tools/gameserver", "support/"},
        {"tools/tour", "support/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " includes " + c.forbidden);
        EXPECT_EQ(includersOf(c.folder, c.forbidden), std::vector<std::string>{});
    }
}

}  // namespace
