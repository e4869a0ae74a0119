#include <nlohmann/json.hpp>

#include "HomeTest.h"
#include "app/views/activity/ActivityView.h"
#include "app/views/common/ServerceView.h"
#include "app/views/knowledge/LearnTestView.h"
#include "app/views/travel/TravelView.h"
#include "app/views/userCenter/UserCenterView.h"

using namespace hometest;

namespace {

// Each test starts logged in on the built home with no screen open above it.
class RoutingTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        bootAndLogin();
    }
    std::size_t opened() { return shown().size(); }
    void link(const json& data) { UIHelp::getInstance()->postMessage("link_layer", data); }
};

TEST_F(RoutingTest, EachLinkNumberOpensItsScreenOncePerMessage) {
    struct Case {
        int link;
        const char* module;  // where that area registers its screen
    };
    std::vector<Case> cases = {
        {1, "src.app.views.knowledge.TowerView"},
        {3, "src.app.views.activity.DrawView"},
        {4, "src.app.views.activity.SignView"},
        {5, "src.app.views.travel.TravelDetailView"},
        {6, "src.app.views.knowledge.LearnTestView"},
        {7, "src.app.views.travel.MuseumView"},
        {8, "src.app.views.MatchView"},
    };
    // A link added to the client's table fails here until it gets a case of its own.
    ASSERT_EQ(cases.size(), Links.size());
    StandIns standIns;
    for (auto& c : cases) standIns.add(c.module);
    // The screens stay open and pile up, so each message must raise the count by exactly one.
    std::size_t before = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.link);
        link({{"link", c.link}});
        auto views = shown();
        ASSERT_EQ(views.size(), before + 1);
        auto top = std::dynamic_pointer_cast<StandInView>(views.back());
        ASSERT_TRUE(top) << "above the screens already shown";
        EXPECT_EQ(top->module, c.module);
        before = views.size();
    }
    // The seven screens are still open, so this one makes eight; a text holding a number is routed
    // like the number.
    link({{"link", "4"}});  // as a numeric text
    EXPECT_EQ(opened(), before + 1);
    EXPECT_FALSE(logContains("link 不存在"));
}

TEST_F(RoutingTest, NumbersWithoutAScreenOpenNothing) {
    struct Case {
        json data;
        const char* logged;
    };
    // The value is logged as JSON, so a text keeps its quotes, while a message without a link is
    // reported as 0. The number 2 lies between valid links but has no screen.
    std::vector<Case> cases = {
        {{{"link", 0}}, "link 不存在 \t0"},     {{{"link", -1}}, "link 不存在 \t-1"},
        {{{"link", 9}}, "link 不存在 \t9"},     {{{"link", 2}}, "link 不存在 \t2"},
        {{{"link", 1.5}}, "link 不存在 \t1.5"}, {{{"link", "abc"}}, "link 不存在 \t\"abc\""},
        {json::object(), "link 不存在 \t0"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        logLines.clear();
        link(c.data);
        EXPECT_EQ(opened(), 0u);
        // Compares the whole log, so a second line of any kind fails the case too.
        EXPECT_EQ(logLines, std::vector<std::string>{c.logged});
    }
}

// Until an area lands its screen, its link or button opens nothing and says so once.
TEST_F(RoutingTest, ScreensNotBuiltYetOpenNothing) {
    // Lines from the boot and login would otherwise mix into the counts below.
    logLines.clear();
    EXPECT_FALSE(MainScene::openViewNamed("NoSuchView"));
    EXPECT_EQ(opened(), 0u);
    EXPECT_EQ(logCount("界面不存在 NoSuchView"), 1u);
    link({{"link", 1}});  // the tower has landed
    ASSERT_EQ(opened(), 1u);
    EXPECT_EQ(logCount("界面不存在 TowerView"), 0u);
    // Each screen is removed before the next is opened, so the expected count stays at one
    // throughout.
    shown().back()->removeFromParent();
    settle();             // its fetch's wait indicator lifts with the reply
    link({{"link", 6}});  // the learning tasks have landed
    ASSERT_EQ(opened(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<LearnTestView>(shown().back()));
    shown().back()->removeFromParent();

    ASSERT_TRUE(click("MainScene/usercenter"));  // the user centre has landed
    ASSERT_EQ(opened(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<UserCenterView>(shown().back()));
    shown().back()->removeFromParent();

    // so have the activity menu and the outings menu
    ASSERT_TRUE(click("MainScene/btn_activity"));
    ASSERT_EQ(opened(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ActivityView>(shown().back()));
    shown().back()->removeFromParent();
    ASSERT_TRUE(click("MainScene/btn_travel"));
    ASSERT_EQ(opened(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<TravelView>(shown().back()));
    EXPECT_EQ(logCount("界面不存在 TravelView"), 0u);
}

TEST_F(RoutingTest, AreaButtonsOpenTheirScreens) {
    // The module name has to match exactly what the client asks for; three of these carry no area
    // folder, while the user centre's does.
    std::vector<std::pair<std::string, std::string>> buttons = {
        {"usercenter", "src.app.views.userCenter.UserCenterView"},
        {"btn_activity", "src.app.views.ActivityView"},
        {"btn_travel", "src.app.views.TravelView"},
        {"btn_knowledge", "src.app.views.KnowledgeView"},
    };
    StandIns standIns;
    for (auto& b : buttons) standIns.add(b.second);
    for (auto& b : buttons) {
        SCOPED_TRACE(b.first);
        auto before = opened();
        ASSERT_TRUE(click(std::string("MainScene/") + b.first));
        EXPECT_EQ(opened(), before + 1);
        auto top = std::dynamic_pointer_cast<StandInView>(shown().back());
        ASSERT_TRUE(top);
        EXPECT_EQ(top->module, b.second);
        top->removeFromParent();
    }
    ASSERT_TRUE(click("MainScene/btn_kefu"));
    ASSERT_EQ(opened(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<ServerceView>(shown().back()));
}

}  // namespace
