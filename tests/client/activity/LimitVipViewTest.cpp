/*
 * Opens the VIP drop screen on rows made by tier(), presses a row's button with injected touches
 * and checks the requests, pop-ups and rows that follow. open() leaves the screen in a member that
 * list(), part() and press() read, so it has to run, or the member has to be set by hand, before
 * they are used. Replies are scripted with on() ahead of the press that asks for them, and
 * settle() runs before their effects are checked. A test that opens the screen again removes the
 * previous one first.
 */
#include "ActivityFixture.h"
#include "app/views/activity/ActivityView.h"
#include "app/views/activity/LimitVipView.h"
#include "stage/ui/ListView.h"
#include "stage/ui/Widget.h"

using namespace activitytest;

namespace {

// The id is taken as json so that a text id or a very large whole number reaches the view
// unchanged. Pass null or an empty array as drops for a tier that has none; leaving the argument
// out gives one coin drop.
json tier(json id, int level, int status,
          json drops = json::array({{{"code", "icon_jinbi.png"}, {"name", "金币"}, {"value", 100}}})) {
    return {{"vipDropId", id},
            {"level", level},
            {"name", "VIP" + std::to_string(level)},
            {"status", status},
            {"drops", drops}};
}

class LimitVipViewTest : public ActivityFixture {
protected:
    // The view gets its own copy of the list in a shared json, so a temporary can be passed.
    std::shared_ptr<LimitVipView> open(const json& list) {
        screen =
            UIHelp::getInstance()->showLayer<LimitVipView>(ViewArgs::withData(std::make_shared<json>(list)));
        advance(0.6);
        return screen;
    }
    std::shared_ptr<stage::ui::ListView> list() {
        return screen->getRootNode()->findAs<stage::ui::ListView>("bg/listview");
    }
    // Looks the row up afresh on each call, so it still finds the right node after the rows were
    // rebuilt. The path starts at the row, as in "btn/txt".
    stage::NodePtr part(std::size_t row, const char* p) {
        return testsupport::rowInView(list(), row)->findPath(p);
    }
    // Presses the row's button and lifts `moved` points to the right of where it pressed.
    void press(std::size_t row, float moved, float* scaleWhilePressed = nullptr) {
        auto b = part(row, "btn");
        auto s = b->getContentSize();
        // The point is worked out before the touch begins, because the button shrinks while it is
        // held.
        auto p = b->convertToWorldSpace({s.width / 2, s.height / 2});
        director().injectTouch(stage::TouchPhase::Began, p);
        // The press scale can be read only between Began and Ended; after the release it is back
        // to 1.
        if (scaleWhilePressed) *scaleWhilePressed = b->getScale();
        // A press without movement sends no Moved event. Otherwise Moved and Ended share one
        // point, so the distance at release is exactly `moved`.
        if (moved > 0) director().injectTouch(stage::TouchPhase::Moved, {p.x + moved, p.y});
        director().injectTouch(stage::TouchPhase::Ended, {p.x + moved, p.y});
    }

    std::shared_ptr<LimitVipView> screen;
};

TEST_F(LimitVipViewTest, RowsByStatusAndDrops) {
    // Two drops in one tier: the plate is expected to show the name of the first, 爱心.
    json two = json::array(
        {{{"code", "icon_xin.png"}, {"name", "爱心"}}, {{"code", "icon_jinbi.png"}, {"name", "金币"}}});
    open(json::array({tier(1, 1, 1), tier(2, 2, 2, two), tier(3, 3, 3), tier(4, 4, 0),
                      tier(5, 5, 2, json::array()), tier(6, 6, 1, nullptr)}));
    // Tips name the row's level for status 1 and 2 and are blank for 3 and 0. Only status 3
    // switches the button off, where touch and grey change together. Tiers 5 and 6 show that an
    // empty list and a null one draw the same blank plate.
    struct Row {
        const char* tip;
        const char* label;
        bool active;
        const char* name;
    } rows[] = {
        {"需要VIP1", "领取", true, "金币"}, {"需要VIP2", "领取", true, "爱心"},
        {"", "已领取", false, "金币"},      {"", "领取", true, "金币"},
        {"需要VIP5", "领取", true, ""},     {"需要VIP6", "领取", true, ""},
    };
    // Stops here on a wrong count, since the loop below would ask for rows that do not exist.
    ASSERT_EQ(list()->getItemCount(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(part(i, "tip")), rows[i].tip);
        EXPECT_EQ(textOf(part(i, "btn/txt")), rows[i].label);
        auto button = std::dynamic_pointer_cast<stage::ui::Widget>(part(i, "btn"));
        EXPECT_EQ(button->isTouchEnabled(), rows[i].active);
        EXPECT_EQ(button->isGrey(), !rows[i].active);
        EXPECT_EQ(textOf(part(i, "panel1/name")), rows[i].name);
        EXPECT_EQ(shows(part(i, "panel1/kk/img")), std::string(rows[i].name) != "")
            << "a blank plate without drops";
    }
    EXPECT_TRUE(logContains("缺少资源icon_xin.png"));
    screen->removeFromParent();
    open(json::array());
    EXPECT_EQ(list()->getItemCount(), 0u);
}

TEST_F(LimitVipViewTest, ClaimGateLooksAtTheLevelAlone) {
    // A claim goes out when vipLevel is at least the row's level: 2 against 2 is sent even with
    // status 1, while 1 against 2 is not, even with status 2. The {5, 1, 3} case has level enough,
    // but its button takes no touch.
    struct Case {
        int vipLevel, level, status;
        bool sent;
    } cases[] = {
        {0, 1, 1, false}, {2, 2, 1, true},  {3, 2, 2, true},
        {1, 2, 2, false}, {5, 1, 3, false}, {1, 0, 0, true},
    };
    // The claim is refused on purpose: a success would fetch the details and the list again and
    // replace the row under test.
    on("GET", "/player/vip/drop/award", failed("已领取过", 500));
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.vipLevel << " row " << c.level << " status " << c.status);
        setDetail({{"coin", 0}, {"isVip", c.vipLevel}});
        // The id is 2^53 + 1. Passed through a double it would come back as 9007199254740992 and
        // fail the comparison below.
        open(json::array({tier(9007199254740993, c.level, c.status)}));
        server->clearRequests();
        recorder->clear();
        float pressed = 0;
        press(0, 0, &pressed);
        settle();
        EXPECT_TRUE(soundsPlayed().empty()) << "no click sound";
        EXPECT_FLOAT_EQ(part(0, "btn")->getScale(), 1);
        // A status 3 button is disabled, so no press scale is expected of it.
        if (c.status != 3) {
            EXPECT_FLOAT_EQ(pressed, 0.95f);
        }
        EXPECT_EQ(sent("/player/vip/drop/award"), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(last("/player/vip/drop/award").param("vipDropId"), "9007199254740993");
        }
        screen->removeFromParent();
    }
    // a text id goes back as it came
    setDetail({{"coin", 0}, {"isVip", 9}});
    open(json::array({tier("t-3", 1, 2)}));
    press(0, 0);
    settle();
    EXPECT_EQ(last("/player/vip/drop/award").param("vipDropId"), "t-3");
    EXPECT_EQ(last("/player/vip/drop/award").param("playerId"), "7");
}

TEST_F(LimitVipViewTest, TapsEndLessThanFivePointsAway) {
    setDetail({{"coin", 0}, {"isVip", 3}});
    on("GET", "/player/vip/drop/award", failed("已领取过", 500));
    open(json::array({tier(1, 1, 2)}));
    // The limit is exclusive: 4.9 points still claims, 5 does not. Level 3 against a level 1 row
    // passes the gate, so distance alone decides. One screen serves the four cases because a
    // refused claim leaves its row as it was.
    struct Case {
        float moved;
        bool claims;
    } cases[] = {{0, true}, {4.9f, true}, {5, false}, {12, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.moved);
        server->clearRequests();
        press(0, c.moved);
        settle();
        EXPECT_EQ(sent("/player/vip/drop/award"), c.claims ? 1u : 0u);
    }
}

TEST_F(LimitVipViewTest, ClaimShowsTheAwardAndTheDetailsRebuildTheRows) {
    setDetail({{"coin", 0}, {"isVip", 2}});
    open(json::array({tier(1, 1, 2), tier(2, 2, 1)}));
    on("GET", "/player/vip/drop/award", ok(json::array({{{"code", "icon_jinbi.png"}, {"value", 100}}})));
    // This list differs from the opened one in both statuses, so the label 已领取 on the first row
    // can come only from the re-read.
    on("GET", "/player/vip/drop/list", ok(json::array({tier(1, 1, 3), tier(2, 2, 2)})));
    // once the wait indicator has lifted, a tap on another row claims while the first claim runs
    server->hold(path("/player/vip/drop/award"));
    press(0, 0);
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
    advance(5.1);
    press(1, 0);
    EXPECT_TRUE(server->waitForHeld(2, std::chrono::seconds(2)));
    server->release(path("/player/vip/drop/award"));
    // The replies to the claims set off further requests, for the details and then the list, hence
    // the second settle.
    settle();
    settle();
    EXPECT_EQ(sent("/player/vip/drop/award"), 2u);
    EXPECT_EQ(awards().size(), 2u);
    EXPECT_EQ(sent("/player/playerDetail"), 2u);
    EXPECT_EQ(sent("/player/vip/drop/list"), 2u) << "read again once the details arrive";
    EXPECT_TRUE(logContains("LimitVipView refreshUserInfo"));
    EXPECT_EQ(textOf(part(0, "btn/txt")), "已领取");
    EXPECT_EQ(textOf(part(1, "tip")), "需要VIP2");
    closeAwards();

    // a claim that succeeds without a list: no pop-up, but the details and the re-read
    on("GET", "/player/vip/drop/award", okWithoutData());
    on("GET", "/player/vip/drop/list", ok(nullptr));
    // Level 2 meets the second row's level 2, so this press passes the gate.
    press(1, 0);
    settle();
    settle();
    EXPECT_TRUE(awards().empty());
    // The requests were not cleared in between, so the counts run on from the two claims above: 2
    // + 1 = 3.
    EXPECT_EQ(sent("/player/playerDetail"), 3u);
    EXPECT_EQ(sent("/player/vip/drop/list"), 3u);
    EXPECT_EQ(list()->getItemCount(), 0u) << "a null list reads as empty";
}

TEST_F(LimitVipViewTest, FailuresLeaveTheRowsAndClosingStopsListening) {
    setDetail({{"coin", 0}, {"isVip", 2}});
    open(json::array({tier(1, 1, 2)}));
    on("GET", "/player/vip/drop/award", failed("已领取过", 500));
    press(0, 0);
    settle();
    EXPECT_EQ(toasts().back(), "已领取过");
    EXPECT_TRUE(awards().empty());
    // A refused claim ends at its toast; neither the details nor the list is asked for.
    EXPECT_EQ(sent("/player/playerDetail"), 0u);
    EXPECT_EQ(sent("/player/vip/drop/list"), 0u);
    // a failed re-read: its toast, and the rows stay
    on("GET", "/player/vip/drop/list", failed("列表暂不可用", 500));
    // Posted by hand, this message starts the same list re-read that follows a claim, without
    // needing a successful one.
    UIHelp::getInstance()->postMessage("refreshUserInfo");
    settle();
    EXPECT_EQ(toasts().back(), "列表暂不可用");
    EXPECT_FALSE(popWaitShowing());
    EXPECT_EQ(list()->getItemCount(), 1u);
    ASSERT_TRUE(clickNode(screen->getRootNode()->findPath("bg/btn_close")));
    EXPECT_FALSE(screen->getParent());
    server->clearRequests();
    // The same message that caused a request above must cause none once the screen is closed.
    UIHelp::getInstance()->postMessage("refreshUserInfo");
    settle();
    EXPECT_EQ(sent("/player/vip/drop/list"), 0u);
}

TEST_F(LimitVipViewTest, ReachedFromTheMenu) {
    setDetail({{"coin", 0}, {"isVip", 2}});
    on("GET", "/player/vip/drop/list", ok(json::array({tier(1, 1, 3), tier(2, 2, 2), tier(3, 3, 1)})));
    auto menu = UIHelp::getInstance()->showLayer<ActivityView>();
    advance(0.2);
    ASSERT_TRUE(clickNode(menu->getRootNode()->findPath("bg/btn_vip")));
    settle();
    // The menu opened this screen, not open(), so the member is set here for list() to work.
    screen = top<LimitVipView>();
    ASSERT_TRUE(screen);
    advance(0.6);
    EXPECT_EQ(list()->getItemCount(), 3u);
    screenshot("activity_vip.png");
}

}  // namespace
