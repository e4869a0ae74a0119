/*
 * Plays the museum, the tower and the contest against replies served from the development server's
 * data, each entered through the outings menu. SetUp serves the data, fetches the play info and
 * leaves the menu open; a test then opens one row and taps its way through the layers, picking up
 * each new one with top<>(). Nothing moves unless the test drives it: settle() follows a step that
 * sends a request, and advance() spends the simulated time of a delay or an animation. The
 * expected floors, counts and prizes belong to the served data, so a change there shows up here.
 */
#include "HttpHelp.h"
#include "OutingKeeper.h"
#include "PlayBattle.h"
#include "app/views/common/AwardThreeView.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/ChallengeFailView.h"
#include "app/views/common/ChallengeView.h"
#include "app/views/knowledge/RewardStarView.h"
#include "app/views/travel/MatchView.h"
#include "app/views/travel/MuseumView.h"
#include "app/views/travel/TitleRewardView.h"
#include "app/views/travel/TowerView.h"
#include "app/views/travel/TravelView.h"
#include "stage/ui/ScrollView.h"
#include "support/DevServerData.h"

using namespace traveltest;

namespace {

// The development server's museum, tower and contest, played through from the outings menu as a
// person would.
class DevOutingsTest : public testsupport::DevServerDataTest<BattleFixture> {
protected:
    void SetUp() override {
        DevServerDataTest::SetUp();
        // The outings' replies are in place before a layer that asks for them is opened.
        devserver::serveOutings(*server, data);
        HttpHelp::getPlayInfo();
        settle();
        menu = UIHelp::getInstance()->showLayer<TravelView>();
        settle();
    }
    // Scrolls to the bottom first so that a low row can be tapped; if no ScrollView is found the
    // cast gives null and the tap is tried where the list stands. The layer that opens then gets
    // half a second before a test looks at it.
    void openRow(const std::string& button) {
        if (auto list = std::dynamic_pointer_cast<stage::ui::ScrollView>(
                menu->getRootNode()->findByName("ScrollView")))
            list->jumpToBottom();
        tapIn(menu, "ScrollView/" + button);
        settle();
        advance(0.5);
    }
    std::shared_ptr<TravelView> menu;
};

TEST_F(DevOutingsTest, EachPetRollsOnceAndThenTheDieSaysComeTomorrow) {
    openRow("btn_museum");
    auto museum = top<MuseumView>();
    ASSERT_TRUE(museum);
    // Starts at 0, so the first roll must leave the start and the second must end beyond the
    // first.
    int walked = 0;
    for (int roll = 0; roll < 2; ++roll) {
        SCOPED_TRACE(roll);
        tapIn(museum, "bg/btn_dice");
        settle();
        // Seventeen jumps carry the marker from the start to the track's last square, so this wait
        // covers a roll of whatever number; a shorter walk just idles.
        advance(MuseumView::kRollSettles + MuseumView::kWalkAfterRoll + 17 * MuseumView::kJumpSeconds);
        settle();
        auto award = top<AwardView>();
        ASSERT_TRUE(award);
        EXPECT_FALSE(award->itemBlocks().empty());
        EXPECT_GT(museum->routeIndex(), walked);
        walked = museum->routeIndex();
        tapIn(award, "bg/btn_confirm");
        settle();
    }
    tapIn(museum, "bg/btn_dice");
    settle();
    EXPECT_TRUE(testsupport::has(toasts(), "请明日再来"));
    screenshot("travel_dev_museum.png");
}

TEST_F(DevOutingsTest, TheTowerClaimsItsRewardOnceAndClimbsAFloor) {
    openRow("btn_tower");
    auto tower = top<TowerView>();
    ASSERT_TRUE(tower);
    tapIn(tower, "bg/btn_opeation");
    auto claim = top<AwardThreeView>();
    ASSERT_TRUE(claim);
    tapIn(claim, "bg/btn_one");
    settle();
    EXPECT_EQ(textOf(tower->getRootNode()->findPath("bg/btn_opeation/txt")), "明日再来");

    tapIn(tower, "bg/panel/btn");
    auto challenge = top<ChallengeView>();
    ASSERT_TRUE(challenge);
    tapIn(challenge, "bg/btn_challenge");
    // The canned question's right answer is its second option.
    ASSERT_TRUE(playBattle(1));
    settle();
    EXPECT_TRUE(top<AwardView>());
    EXPECT_EQ(textOf(tower->getRootNode()->findPath("bg/tip")), "已通过3层");
}

TEST_F(DevOutingsTest, ContestMatchesGoWonWithPrizesWonWithoutThenLost) {
    openRow("btn_match");
    auto match = top<MatchView>();
    ASSERT_TRUE(match);
    // The index counts from 0, so 1 is the second rank's page.
    EXPECT_EQ(match->curPageIndex, 1);
    EXPECT_EQ(textOf(match->getRootNode()->findPath("bg/txt_free")), "剩余挑战次数:3");
    // What each of the three matches should bring: the star card of a win, and an award if the win
    // has prizes. Three rows use up the three challenges, which takes the text from 3 to 0.
    struct Case {
        bool card, award;
    } cases[] = {{true, true}, {true, false}, {false, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.card);
        tapIn(match, "bg/btn_match");
        advance(MatchView::kMatchingDelay + 0.01);
        settle();
        ASSERT_TRUE(playBattle());
        settle();
        auto card = top<RewardStarView>();
        EXPECT_EQ(card != nullptr, c.card);
        // The card has to be closed before the award is looked for, since the award opens on its
        // confirm.
        if (card) tapIn(card, "panel/btn_close");
        settle();
        auto award = top<AwardView>();
        EXPECT_EQ(award != nullptr, c.award);
        // Leftover dialogs would cover the contest's button for the next match.
        if (auto fail = top<ChallengeFailView>()) fail->removeFromParent();
        if (award) award->removeFromParent();
        advance(0.5);
        settle();
    }
    EXPECT_EQ(textOf(match->getRootNode()->findPath("bg/txt_free")), "剩余挑战次数:0");
    EXPECT_TRUE(shown(match->getRootNode()->findPath("bg/btn_tomorrow")));

    tapIn(match, "bg/btn_reward");
    settle();
    advance(0.5);
    auto pool = top<TitleRewardView>();
    ASSERT_TRUE(pool);
    EXPECT_TRUE(shown(pool->getRootNode()->findPath("bg/btn_reward")));
    tapIn(pool, "bg/btn_reward");
    settle();
    EXPECT_TRUE(top<AwardView>());
    advance(0.5);
    // The claim swaps the button for the claimed stamp.
    EXPECT_TRUE(shown(pool->getRootNode()->findPath("bg/layou_rewarded")));
}

}  // namespace
