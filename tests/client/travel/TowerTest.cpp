/*
 * Drives the tower screen against the fake server and checks both what it draws and which requests
 * it sends. Most cases script the detail reply, open the screen through open(), which waits for
 * that reply to be drawn, and then read nodes by path or count requests. The helpers all read the
 * shared `tower` pointer, so a case has to set it before using them. Where a re-read matters, the
 * detail reply is replaced between two steps, so the new state on the screen shows that the second
 * reply was fetched and drawn.
 */
#include <gmock/gmock.h>

#include <limits>

#include "PlayBattle.h"
#include "app/views/MainScene.h"
#include "app/views/common/AwardThreeView.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/ChallengeFailView.h"
#include "app/views/common/ChallengeView.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/travel/TowerView.h"
#include "app/views/travel/TravelView.h"
#include "stage/HttpClient.h"
#include "stage/ui/Button.h"
#include "stage/ui/ScrollView.h"

using namespace traveltest;
using testsupport::has;

namespace {

const char* kDetail = "/player/tower/api/detail";
const char* kClaim = "/player/tower/api/dayAword";

json reward() {
    return json::array({{{"code", "icon_book.png"}, {"value", 3}, {"name", "知识书"}},
                        {{"code", "icon_jinbi.png"}, {"value", 50}, {"name", "金币"}}});
}
// The first three fields are raw json, so a case can send a number, a string, null or a value of
// the wrong shape. The npcs and drops stay the same in each record.
json detail(json level, json awordStatus, json dayDrops) {
    return {{"level", level},
            {"awordStatus", awordStatus},
            {"dayDrops", dayDrops},
            {"npcs", json::array({{{"icon", "npc_owl.png"}, {"score", 420}}})},
            {"drops", json::array({{{"code", "icon_jinbi.png"}, {"value", 200}, {"name", "金币"}}})}};
}

class TowerTest : public BattleFixture {
protected:
    // The reply has to be registered before the layer is shown, because the request counts expect
    // opening the screen to send one detail request. settle() then lets the reply be drawn before
    // any node is read.
    std::shared_ptr<TowerView> open(const json& d) {
        on("GET", kDetail, ok(d));
        tower = UIHelp::getInstance()->showLayer<TowerView>();
        settle();
        return tower;
    }
    stage::NodePtr node(const std::string& p) { return tower->getRootNode()->findPath(p); }
    // Null when the node is missing or is not a button. claimLabel() dereferences the result, so
    // it needs a screen that has the button.
    std::shared_ptr<stage::ui::Button> claimButton() {
        return std::dynamic_pointer_cast<stage::ui::Button>(node("bg/btn_opeation"));
    }
    std::string claimLabel() { return textOf(claimButton()->getChildByName("txt")); }
    stage::NodePtr heading() { return node("bg")->getChildByName("txt"); }
    // Slots are numbered from 1 and collected in that order, so front() is the lowest floor shown.
    std::vector<std::string> floors() {
        std::vector<std::string> out;
        for (int i = 1; i <= TowerView::kFloorSlots; ++i)
            out.push_back(textOf(node("bg/panel/Text_" + std::to_string(i))));
        return out;
    }

    std::shared_ptr<TowerView> tower;
};

TEST_F(TowerTest, FloorsMarksAndPassedFloorsFollowTheLevel) {
    // The second slot holds the current floor, so level 5 shows 4 to 7 with 4 passed. Level 1 has
    // no floor below it: the list starts at 1, the first mark is shown instead of the second, and
    // the plate is hidden. A fractional type beyond the signed 64-bit range, 1e300, is drawn as
    // that range's maximum, while the unsigned maximum keeps its own digits and the floors above
    // it run past 64 bits.
    struct Case {
        json level;
        std::vector<std::string> floors;
        bool markOne, markTwo, plate;
        const char* tip;
    } cases[] = {
        {1, {"1层", "2层", "3层", "4层"}, true, false, false, "已通过0层"},
        {2, {"1层", "2层", "3层", "4层"}, false, true, true, "已通过1层"},
        {5, {"4层", "5层", "6层", "7层"}, false, true, true, "已通过4层"},
        {"12", {"11层", "12层", "13层", "14层"}, false, true, true, "已通过11层"},
        // Nothing usable counts as the first floor.
        {nullptr, {"1层", "2层", "3层", "4层"}, true, false, false, "已通过0层"},
        {-3, {"1层", "2层", "3层", "4层"}, true, false, false, "已通过0层"},
        // Whatever level comes is drawn in all its digits, the floors above it included.
        {json::parse("9007199254740993"),
         {"9007199254740992层", "9007199254740993层", "9007199254740994层", "9007199254740995层"},
         false,
         true,
         true,
         "已通过9007199254740992层"},
        {std::numeric_limits<std::int64_t>::max(),
         {"9223372036854775806层", "9223372036854775807层", "9223372036854775808层", "9223372036854775809层"},
         false,
         true,
         true,
         "已通过9223372036854775806层"},
        {std::numeric_limits<std::uint64_t>::max(),
         {"18446744073709551614层", "18446744073709551615层", "18446744073709551616层",
          "18446744073709551617层"},
         false,
         true,
         true,
         "已通过18446744073709551614层"},
        {1e300,
         {"9223372036854775806层", "9223372036854775807层", "9223372036854775808层", "9223372036854775809层"},
         false,
         true,
         true,
         "已通过9223372036854775806层"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.level.dump());
        open(detail(c.level, 1, nullptr));
        EXPECT_EQ(floors(), c.floors);
        EXPECT_EQ(shown(node("bg/panel/Image_1")), c.markOne);
        EXPECT_EQ(shown(node("bg/panel/Image_2")), c.markTwo);
        EXPECT_EQ(shown(node("bg/panel/Node_1")), c.plate);
        EXPECT_EQ(textOf(node("bg/tip")), c.tip);
        EXPECT_TRUE(shown(node("bg/panel/btn")));
        // Takes this case's screen away, so that the next case opens its own without the old one
        // beneath it.
        tower->removeFromParent();
    }
}

TEST_F(TowerTest, TheClaimButtonFollowsLevelStatusAndDailyReward) {
    enum Want { Hidden, Claim, Tomorrow };
    // Level 1 hides the button whatever else comes. Above it, status 2, as a number or a string,
    // gives the grey label even without a reward, and any other status gives a claim if there is a
    // reward. The reward block depends on the reward alone: level 1 with status 2 and a reward
    // hides the button yet shows the block. Null, an empty list and the last row's value count as
    // no reward.
    struct Case {
        json level, awordStatus, dayDrops;
        Want button;
        bool block;
    } cases[] = {
        {1, 1, nullptr, Hidden, false},     {1, 2, reward(), Hidden, true},
        {5, 1, reward(), Claim, true},      {5, 2, reward(), Tomorrow, true},
        {3, 2, nullptr, Tomorrow, false},   {3, 1, json::array(), Hidden, false},
        {3, "2", nullptr, Tomorrow, false}, {3, nullptr, reward(), Claim, true},
        {3, 7, reward(), Claim, true},      {3, 1, json({{"code", "x.png"}}), Hidden, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(json({c.level, c.awordStatus, c.dayDrops}).dump());
        // Without this, the missing-picture line logged by an earlier case would satisfy the check
        // below.
        logLines.clear();
        open(detail(c.level, c.awordStatus, c.dayDrops));
        auto button = claimButton();
        // Fatal, because the pointer is dereferenced in the lines that follow.
        ASSERT_TRUE(button);
        EXPECT_EQ(button->isVisible(), c.button != Hidden);
        if (c.button == Claim) {
            EXPECT_EQ(claimLabel(), "领取");
            EXPECT_FALSE(button->isGrey());
            EXPECT_TRUE(button->isTouchEnabled());
        } else if (c.button == Tomorrow) {
            EXPECT_EQ(claimLabel(), "明日再来");
            EXPECT_TRUE(button->isGrey());
            EXPECT_FALSE(button->isTouchEnabled());
        }
        EXPECT_EQ(shown(heading()), c.block);
        EXPECT_EQ(shown(node("bg/item")), c.block);
        if (c.block) {
            // The first item's picture is asked for (no art ships with the client).
            EXPECT_TRUE(logContains("缺少资源icon_book.png"));
            EXPECT_EQ(textOf(node("bg/item/content/num")), "3");
            EXPECT_EQ(textOf(node("bg/item/name")), "知识书");
        }
        tower->removeFromParent();
    }
}

TEST_F(TowerTest, TheDaysRewardIsClaimedThroughTheClaimDialogAndEveryClaimSends) {
    open(detail(5, 1, reward()));
    // Closed by its close button: nothing is claimed.
    tapIn(tower, "bg/btn_opeation");
    // Tapping the button opens the dialog and sends nothing yet. The claim goes out from the
    // dialog's own button.
    auto dialog = top<AwardThreeView>();
    ASSERT_TRUE(dialog);
    tapIn(dialog, "bg/btn_close");
    settle();
    EXPECT_EQ(sent(kClaim), 0u);
    EXPECT_EQ(claimLabel(), "领取");

    // A failed claim frees the button for another try.
    on("GET", kClaim, failed("领取失败"));
    tapIn(tower, "bg/btn_opeation");
    tapIn(top<AwardThreeView>(), "bg/btn_one");
    settle();
    EXPECT_EQ(sent(kClaim), 1u);
    EXPECT_TRUE(has(toasts(), "领取失败"));
    // Still the one read made on opening: a failed claim does not re-read the tower.
    EXPECT_EQ(sent(kDetail), 1u);
    EXPECT_EQ(claimLabel(), "领取");

    // A claim still out refuses no other: once the wait indicator has lifted, the next one sends.
    on("GET", kClaim, ok(nullptr));
    // Status 2 from here on, so the grey label at the end can come only from a detail read made
    // after a successful claim.
    on("GET", kDetail, ok(detail(5, 2, reward())));
    // Keeps the claim's reply back on the server, so the claim stays unanswered while the screen
    // is used further.
    server->hold(path(kClaim));
    tapIn(tower, "bg/btn_opeation");
    tapIn(top<AwardThreeView>(), "bg/btn_one");
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::milliseconds(5000)));
    // The player's details re-read with the claim bring the home's pet list, with a wait indicator of
    // its own: everything but the held claim is answered (in real time, on the network's threads) and
    // every indicator lifted before the next tap.
    auto& http = stage::HttpClient::instance();
    // Each round waits up to 10 ms of real time for the network and moves the client on by 0.1 s.
    // One request may stay in flight, the held claim, so waiting for zero would use up all 200
    // rounds.
    for (int i = 0; i < 200 && (popWaitShowing() || http.inFlight() > 1 || http.pendingResults() > 0); ++i) {
        http.waitForResults(std::chrono::milliseconds(10));
        advance(0.1);
    }
    EXPECT_FALSE(popWaitShowing());
    EXPECT_EQ(http.inFlight(), 1u) << "only the held claim";
    advance(0.1);  // a dismissed indicator takes touches until the next frame
    tapIn(tower, "bg/btn_opeation");
    tapIn(top<AwardThreeView>(), "bg/btn_one");
    // Two held requests mean that the second claim was sent while the first was still unanswered.
    ASSERT_TRUE(server->waitForHeld(2, std::chrono::milliseconds(5000)));
    server->release(path(kClaim));
    settle();
    // One failed claim and the two that were held.
    EXPECT_EQ(sent(kClaim), 3u);
    EXPECT_EQ(last(kClaim).param("type"), "1");
    EXPECT_EQ(last(kClaim).param("playerId"), std::to_string(kPlayer));
    // The read on opening and one for each of the two successful claims.
    EXPECT_EQ(sent(kDetail), 3u);
    EXPECT_EQ(claimLabel(), "明日再来");
    // The grey button takes no taps.
    tapIn(tower, "bg/btn_opeation");
    EXPECT_FALSE(top<AwardThreeView>());
    EXPECT_TRUE(shown(node("bg/item")));
}

TEST_F(TowerTest, EveryBattleResultReReadsTheTower) {
    // 2 is a lost battle and 1 a won one.
    for (int result : {2, 1}) {
        SCOPED_TRACE(result);
        // Starts the counts at zero for this result, so that the detail totals below do not
        // include the previous round.
        server->clearRequests();
        scriptBattle("GET", "/player/tower/api/enterTower", "/player/tower/api/boutTower",
                     {{"combatResult", result}, {"suggest", "多练习"}, {"drops", reward()}});
        open(detail(3, 1, nullptr));
        // The pre-battle dialog closed: no battle, no re-read.
        tapIn(tower, "bg/panel/btn");
        auto challenge = top<ChallengeView>();
        ASSERT_TRUE(challenge);
        tapIn(challenge, "bg/btn_close");
        settle();
        EXPECT_FALSE(top<CombatView>());
        EXPECT_EQ(sent(kDetail), 1u);

        tapIn(tower, "bg/panel/btn");
        challenge = top<ChallengeView>();
        ASSERT_TRUE(challenge);
        // The dialog got a copy of the whole record.
        EXPECT_EQ(*challenge->_data, detail(3, 1, nullptr));
        tapIn(challenge, "bg/btn_challenge");
        settle();
        ASSERT_TRUE(top<CombatView>());
        EXPECT_EQ(top<CombatView>()->getFromPage(), CombatView::FIGHT_TYPE_TOWER);
        // Replaced after the battle has begun and before it ends, so the read that follows the
        // result gets it. A win moves level 3 to 4 and the lowest floor shown from 2 to 3, while a
        // loss keeps 2.
        on("GET", kDetail, ok(detail(result == 1 ? 4 : 3, 1, nullptr)));
        ASSERT_TRUE(playBattle());
        settle();
        EXPECT_EQ(sent(kDetail), 2u);
        EXPECT_EQ(floors().front(), result == 1 ? "3层" : "2层");
        if (result == 2) {
            EXPECT_TRUE(top<ChallengeFailView>());
        } else {
            EXPECT_TRUE(top<AwardView>());
        }
        // Removes the result dialog and the tower, which would otherwise still be open in the next
        // round.
        closeAll();
    }
}

TEST_F(TowerTest, BeforeTheFirstDetailTheTowerIgnoresTapsAndClosingWorks) {
    on("GET", kDetail, failed("塔不在"));
    // Shown directly, because open() would register a successful detail over the failing one.
    tower = UIHelp::getInstance()->showLayer<TowerView>();
    settle();
    EXPECT_TRUE(has(toasts(), "塔不在"));
    EXPECT_FALSE(shown(claimButton()));
    // With no detail the screen leaves its buttons as they are, so this one is shown by hand. The
    // tap then tests the missing record and not a hidden button.
    tower->getRootNode()->findPath("bg/panel/btn")->setVisible(true);
    tapIn(tower, "bg/panel/btn");
    EXPECT_FALSE(top<ChallengeView>());
    tapIn(tower, "bg/btn_about");
    EXPECT_TRUE(tower->getChildByName("about_dialog"));
    // Taken off before the close button below it is tapped.
    tower->getChildByName("about_dialog")->removeFromParent();
    tapIn(tower, "bg/btn_close");
    settle();
    EXPECT_FALSE(top<TowerView>());
}

TEST_F(TowerTest, LinkOneAndTheOutingsMenuOpenTheTower) {
    on("GET", kDetail, ok(detail(1, 1, nullptr)));
    UIHelp::getInstance()->postMessage("link_layer", {{"link", 1}});
    // Counted without a settle() first, so the message has to open the layer while it is being
    // posted.
    EXPECT_EQ(countShown<TowerView>(), 1u);
    closeAll();
    on("GET", "/player/hold/list", ok(json::array()));
    auto menu = UIHelp::getInstance()->showLayer<TravelView>();
    settle();
    // Taps are sent to a position on the screen, so the entry has to be scrolled into view first.
    if (auto list =
            std::dynamic_pointer_cast<stage::ui::ScrollView>(menu->getRootNode()->findByName("ScrollView")))
        list->jumpToBottom();
    tapIn(menu, "ScrollView/btn_tower");
    settle();
    EXPECT_TRUE(top<TowerView>());
}

TEST_F(TowerTest, Screenshot) {
    open(detail(5, 1, reward()));
    advance(0.5);
    screenshot("tower.png");
    // Level 5 gives floors 4 to 7 and 4 passed. A superset match lets the screen carry other texts
    // as well.
    EXPECT_THAT(visibleTexts(), testing::IsSupersetOf({"7层", "6层", "5层", "4层", "已通关", "已通过4层",
                                                       "每日奖励", "知识书", "领取"}));
}

}  // namespace
