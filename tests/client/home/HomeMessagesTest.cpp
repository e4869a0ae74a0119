/*
 * Follows the home screen through the messages and replies that change it: the login, each arrival
 * of details, a switch of account and the takeover reply. Tests script or hold the server's
 * answers, trigger a request or message, let it settle and read the texts, toasts, shown layers
 * and sounds. Holding a reply freezes the moment between request and answer, so that what the home
 * shows meanwhile can be checked. The rest covers the exit dialog and the refusal when no player
 * is set.
 */
#include <nlohmann/json.hpp>

#include "HomeTest.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/common/ServerceView.h"
#include "stage/ui/Text.h"

using namespace hometest;

namespace {

TEST_F(HomeTest, NoHomeControlWorksBeforeTheLogin) {
    server->hold(path("/login/login"));
    bootToLoginButton();
    auto h = home();
    loginView()->removeFromParent();  // nothing covers the home now
    EXPECT_FALSE(tapNode(find("MainScene/btn_kefu"))) << "hidden with the whole home";
    // Touches the place where the hidden button lies, since tapNode has already refused the node
    // itself.
    tapAt(h->getRootNode()->findByName("btn_kefu")->convertToWorldSpace({26, 16}));
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(soundsPlayed().empty());
    server->release(path("/login/login"));
}

TEST_F(HomeTest, CountersBeforeTheFirstDetailsAreTheLayoutsOwn) {
    server->hold(path("/player/playerDetail"));
    bootToLoginButton();
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(settle());
    advance(MainScene::kDetailDelay + 0.05);
    EXPECT_EQ(textOf(find("MainScene/tv_gold")), "0");
    // The layout's text has no colon, while a drawn score of zero reads "学识:0", so this tells a
    // home not yet drawn from one drawn with 0.
    EXPECT_EQ(textOf(find("MainScene/score")), "学识0");
    EXPECT_TRUE(find("MainScene/vip")->isGrey());
    EXPECT_FALSE(find("MainScene/pet_hot")->isVisible());
    server->release(path("/player/playerDetail"));
}

// Every arrival of details redraws the home and asks for the pets again.
TEST_F(HomeTest, EachDetailsArrivalRedrawsTheHome) {
    bootAndLogin();
    EXPECT_EQ(textOf(find("MainScene/tv_gold")), "12.8k");
    EXPECT_FALSE(find("MainScene/vip")->isGrey());
    refreshDetails({{"coin", 42}, {"score", 7}, {"isVip", 0}});
    EXPECT_EQ(textOf(find("MainScene/tv_gold")), "42");
    EXPECT_EQ(textOf(find("MainScene/score")), "学识:7");
    EXPECT_TRUE(find("MainScene/vip")->isGrey()) << "a membership that ended greys the mark again";
    refreshDetails({{"coin", 123456}, {"score", 356}, {"isVip", 2}});
    EXPECT_EQ(textOf(find("MainScene/tv_gold")), "12.3w");
    EXPECT_FALSE(find("MainScene/vip")->isGrey());
    // One from the login and one from each of the two refreshes.
    EXPECT_EQ(sent("/player/pet/list"), 3u);
    EXPECT_EQ(logCount("--刷新界面"), 3u);
}

TEST_F(HomeTest, CountersFormatTheDetails) {
    bootAndLogin();
    struct Case {
        json coin, score;
        const char* gold;
        const char* knowledge;
    };
    // These sit on the edges of the units: 9999 stays whole, 10000 becomes 10.0k and 100000
    // becomes 10.0w. The unit is chosen before rounding, so 99999 gives 99.999, shown as 100.0k,
    // and not 10.0w. Numbers sent as strings count; other strings, booleans, objects and arrays
    // read as 0.
    std::vector<Case> cases = {
        {nullptr, nullptr, "0", "学识:0"},  {9999, 0, "9999", "学识:0"},
        {10000, 12, "10.0k", "学识:12"},    {99999, "356", "100.0k", "学识:356"},
        {100000, 1.5, "10.0w", "学识:1.5"}, {123456, "abc", "12.3w", "学识:0"},
        {"2500", true, "2500", "学识:0"},   {json::object(), json::array(), "0", "学识:0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coin.dump() + " / " + c.score.dump());
        json detail = json::object();
        // Null stands for a key that is absent from the reply.
        if (!c.coin.is_null()) detail["coin"] = c.coin;
        if (!c.score.is_null()) detail["score"] = c.score;
        refreshDetails(detail);
        EXPECT_EQ(textOf(find("MainScene/tv_gold")), c.gold);
        EXPECT_EQ(textOf(find("MainScene/score")), c.knowledge);
    }
}

// Another account's login later (an account switch) must not build the home a second time.
TEST_F(HomeTest, LaterLoginOnlyRefreshesTheHome) {
    bootAndLogin();
    StandIns standIns;
    standIns.add("src.app.views.activity.ActivityView");
    ASSERT_TRUE(find("MainScene/sp3")->isVisible());
    ASSERT_TRUE(find("MainScene/pet_hot")->isVisible());
    // Held before the message is posted, so that the new request cannot be answered before the
    // checks below.
    server->hold(path("/player/playerDetail"));
    loginData["id"] = 20002;
    GlobalUserItem::instance().init(loginData);
    UIHelp::getInstance()->postMessage("login_login");
    advance(MainScene::kDetailDelay + 0.05);
    // The request travels in real time, not on the stage's clock, so the test waits for it to
    // reach the server.
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(5)));
    // While the new details are on their way the home keeps what it shows.
    EXPECT_TRUE(find("MainScene/sp3")->isVisible());
    EXPECT_TRUE(find("MainScene/pet_hot")->isVisible());
    EXPECT_FALSE(find("MainScene/vip")->isGrey());
    server->release(path("/player/playerDetail"));
    ASSERT_TRUE(settle());
    auto detail = server->requestsTo(path("/player/playerDetail"));
    ASSERT_EQ(detail.size(), 2u);
    EXPECT_EQ(detail[1].param("playerId"), "20002");
    // Forgets the sounds and layers so far, so that the counts below belong to this one click.
    recorder->clear();
    ASSERT_TRUE(click("MainScene/btn_activity"));
    // Building the home twice would attach a second handler to the button and open two screens.
    EXPECT_EQ(shown().size(), 1u) << "one click, one screen";
    EXPECT_EQ(soundsPlayed().size(), 1u);
}

TEST_F(HomeTest, ExitAsksAndOnlyConfirmEndsTheRun) {
    bootAndLogin();
    // Either way back must remove the dialog, so that the next press of the exit button can open a
    // new one.
    for (const char* way : {"btn_cancel", "btn_close"}) {
        ASSERT_TRUE(click("MainScene/btn_close"));
        ASSERT_TRUE(find("MainScene/exit_dialog"));
        EXPECT_TRUE(shown().empty()) << "a child of the home, off the layer stack";
        EXPECT_TRUE(has(visibleTexts(), "是否要退出?\n记得再来学习哦!"));
        ASSERT_TRUE(click(std::string("MainScene/exit_dialog/") + way));
        EXPECT_FALSE(find("MainScene/exit_dialog"));
        EXPECT_FALSE(director().isQuitRequested());
    }
    ASSERT_TRUE(click("MainScene/btn_close"));
    ASSERT_TRUE(click("MainScene/exit_dialog/btn_confirm"));
    EXPECT_TRUE(director().isQuitRequested());
    EXPECT_TRUE(toasts().empty());
}

TEST_F(HomeTest, NoPlayerYetRefusesTheAreasButNotTheExit) {
    StandIns standIns;
    // Gives the button a view it could open, so an empty `shown` means the press was refused.
    standIns.add("src.app.views.TravelView");
    bootAndLogin();
    ASSERT_TRUE(home()->isBuilt());
    // A record without a player, as a later account switch might fill it.
    loginData.erase("id");
    GlobalUserItem::instance().init(loginData);
    ASSERT_TRUE(click("MainScene/btn_travel"));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(toasts(), std::vector<std::string>{"正在登录中..."});
    ASSERT_TRUE(click("MainScene/btn_close"));
    EXPECT_TRUE(find("MainScene/exit_dialog"));
    // The exit press adds a toast too, but the dialog opens all the same.
    EXPECT_EQ(toasts().size(), 2u);
}

TEST_F(HomeTest, TakenOverAccountEndsTheRunFromAOneButtonNotice) {
    bootAndLogin();
    on("GET", "/player/playerDetail", failed("账号已在别处登录", 4002));
    // Two requests meet the same reply, and each brings its own notice and log line; neither shows
    // the reply's text as a toast.
    HttpHelp::getPlayInfo();
    HttpHelp::getPlayInfo();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(logCount("退出游戏"), 2u);
    auto notices = shown();
    ASSERT_EQ(notices.size(), 2u);
    for (auto& n : notices) {
        // With cancel and close hidden, confirming is the one button left, and it ends the run.
        EXPECT_FALSE(n->findByName("btn_cancel")->isVisible());
        EXPECT_FALSE(n->findByName("btn_close")->isVisible());
        EXPECT_TRUE(n->findByName("btn_confirm")->isVisible());
    }
    EXPECT_TRUE(has(visibleTexts(), "用户已被切换\n请重新登录!"));
    screenshot("taken_over.png");
    // The last notice shown lies on top, so it is the one that can be clicked.
    ASSERT_TRUE(clickNode(notices.back()->findByName("btn_confirm")));
    EXPECT_TRUE(director().isQuitRequested());
}

// The same reply to the login itself, before the home is built, must lead to the same notice.
TEST_F(HomeTest, TakenOverLoginShowsTheNoticeOverTheLoginScreen) {
    on("POST", "/login/login", failed("账号已在别处登录", 4002));
    bootToLoginButton();
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(toasts().empty());
    auto views = shown();
    ASSERT_EQ(views.size(), 2u);  // the login screen, the notice above it
    EXPECT_EQ(views[0], loginView());
    EXPECT_TRUE(has(visibleTexts(), "用户已被切换\n请重新登录!"));
}

}  // namespace
