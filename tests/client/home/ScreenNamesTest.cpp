#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/MyApp.h"
#include "app/views/KnowledgeView.h"
#include "app/views/MainScene.h"
#include "app/views/activity/ActivityView.h"
#include "app/views/common/ChallengeFailView.h"
#include "app/views/travel/TravelView.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

// Each way the client turns a name into a screen, with the names it is given in the code and the line
// it logs for a name nobody registered.
struct Road {
    std::string what;
    std::function<ViewFactory(const std::string&)> find;
    std::vector<std::string> names;
    std::string unresolved;
};

std::vector<Road> roads(AppBase& app) {
    auto home = [&app](const std::string& view) { return MainScene::findView(view, &app); };
    Road homeButtons{"the home's buttons", home, {}, "界面不存在"};
    for (const auto& b : HomeButtons) homeButtons.names.emplace_back(b.view);
    homeButtons.names.emplace_back(MainScene::kPetScreen);
    Road links{"the link numbers", home, {}, "界面不存在"};
    for (const auto& route : Links) links.names.emplace_back(route.view);
    Road outings{"the outings menu", home, {}, "界面不存在"};
    for (const auto& b : TravelView::kButtons) outings.names.emplace_back(b.second);
    Road activities{
        "the activities", [](const std::string& v) { return ActivityView::findScreen(v); }, {}, "界面不存在"};
    for (auto v : ActivityView::kScreens) activities.names.emplace_back(v);
    Road knowledge{"the knowledge menu",
                   [](const std::string& m) { return KnowledgeView::findModule(m); },
                   {},
                   "界面不存在"};
    for (auto m : KnowledgeView::kModules) knowledge.names.emplace_back(m);
    Road failure{"the lost battle's ways to improve",
                 [](const std::string& m) { return ChallengeFailView::findScreen(m); },
                 {},
                 "no screen"};
    for (const auto& b : ChallengeFailView::kButtons) failure.names.emplace_back(b.second);
    // The start-up enters the default scene through the app's own search.
    Road start{"the first scene",
               [&app](const std::string& name) -> ViewFactory {
                   for (const auto& root : app.viewsRoot())
                       if (auto f = ViewRegistry::instance().resolve(root + "." + name)) return f;
                   return {};
               },
               {app.defaultSceneName()},
               ""};
    return {homeButtons, links, outings, activities, knowledge, failure, start};
}

class ScreenNamesTest : public ::testing::Test {
protected:
    void SetUp() override { registerViews(); }

    MyApp app;
    testsupport::LogCapture log;
};

TEST_F(ScreenNamesTest, EveryNameTheClientOpensAScreenByResolves) {
    std::size_t checked = 0;
    for (const auto& road : roads(app)) {
        SCOPED_TRACE(road.what);
        EXPECT_FALSE(road.names.empty());
        for (const auto& name : road.names) {
            EXPECT_TRUE(road.find(name)) << name;
            ++checked;
        }
    }
    EXPECT_GE(checked, 28u);
    EXPECT_FALSE(log.contains("界面不存在"));
    EXPECT_FALSE(log.contains("no screen"));
    EXPECT_FALSE(log.contains("load view error"));
}

// The check above could not fail if a road found anything: a name nobody registered is refused and
// logged on each.
TEST_F(ScreenNamesTest, EachRoadRefusesANameNobodyRegistered) {
    for (const auto& road : roads(app)) {
        SCOPED_TRACE(road.what);
        log.lines.clear();
        std::string name = road.names.front() + "Nowhere";
        EXPECT_FALSE(road.find(name)) << name;
        if (!road.unresolved.empty()) {
            EXPECT_EQ(log.count(road.unresolved + " " + name), 1u) << name;
        }
    }
}

// A module named in full anywhere in the client (a table above or one added later) names a registered
// screen.
TEST_F(ScreenNamesTest, EveryModuleNamedInTheSourcesIsRegistered) {
    fs::path src = fs::path(PETWATCH_TEST_DATA).parent_path().parent_path() / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::regex module("\"(src\\.app\\.views\\.[A-Za-z0-9_.]+)\"");
    std::set<std::string> named;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        // The registration itself names every module once.
        if (entry.path().filename() == "Views.cpp") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), module), end; it != end; ++it)
            if (auto m = (*it)[1].str(); m.back() != '.') named.insert(m);  // not a folder's prefix
    }
    EXPECT_GE(named.size(), 4u);
    for (const auto& m : named) EXPECT_TRUE(ViewRegistry::instance().resolve(m)) << m;
}

}  // namespace
