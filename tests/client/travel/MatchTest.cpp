/*
 * Tests the contest's layers: the star card after a win, the title rewards with their claim, and
 * the contest itself from the choice of a rank's page to the outcome of a battle. In the two
 * fixtures fed by a list, open() sets the list reply, shows the layer, settles, and then advances
 * past the front delay before a test looks at the page in front. Tests change a scripted reply
 * before the tap or fetch that will read it, then check both what is shown and how many requests
 * went out. Those counts run on through a test unless it clears them.
 */
#include <gmock/gmock.h>

#include "PlayBattle.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/ChallengeFailView.h"
#include "app/views/knowledge/RewardStarView.h"
#include "app/views/travel/MatchPages.h"
#include "app/views/travel/MatchView.h"
#include "app/views/travel/TitleRewardView.h"
#include "stage/ui/ListView.h"
#include "stage/ui/PageView.h"

using namespace traveltest;
using testsupport::has;

namespace {

// Replies are set and requests counted by these strings, so they must match what the layers ask
// for letter for letter.
const char* kList = "/app/rank/list";
const char* kViewList = "/app/rank/viweList";
const char* kAward = "/app/rank/award";

// One entry of the contest's list. Status is json, not int, so that a test can send a string, a
// fraction or a number beyond 32 bits. As the pages below show it, 1 is a finished rank, 2 the
// current one and 0 one not reached; time is the number of challenges left.
json rank(json status, int stars, int time = 0, const std::string& icon = "rank.png") {
    return {{"icon", icon}, {"currentStar", stars}, {"status", status}, {"time", time}};
}
// Item i is worth ten times i, so each can be told apart: items(2) holds "物品1" with 10 and "物品2"
// with 20.
json items(int n) {
    json list = json::array();
    for (int i = 1; i <= n; ++i)
        list.push_back({{"code", "icon_" + std::to_string(i) + ".png"},
                        {"value", i * 10},
                        {"name", "物品" + std::to_string(i)}});
    return list;
}
// One entry of the title list. Status 2 shows the claim button, 3 the claimed stamp and 1 neither.
// Drops is json so that null can stand in for a list.
json title(json rankId, int status, json drops) {
    return {{"rank", rankId}, {"icon", "title.png"}, {"status", status}, {"drops", drops}};
}

class StarCardTest : public TravelFixture {};

TEST_F(StarCardTest, TheStarPopsOnceAndTheConfirmHandsBackBeforeClosing) {
    int calls = 0;
    // Written inside the callback, so it tells whether the card was still open at that moment;
    // looking afterwards would find it closed either way.
    bool openWhenCalled = false;
    ViewArgs args;
    args.callbacks["cb"] = [&](const Json&) {
        ++calls;
        openWhenCalled = top<RewardStarView>() != nullptr;
    };
    auto card = UIHelp::getInstance()->showLayer<RewardStarView>(std::move(args));
    auto star = card->getRootNode()->findPath("panel/img_star");
    auto empty = card->getRootNode()->findPath("panel/img_starbg");
    // Both stars start at the same scale. The filled one grows to twice that by the end of the
    // wait and the pop, while the empty one behind keeps its size.
    EXPECT_FLOAT_EQ(star->getScale(), RewardStarView::kStarScale);
    advance(RewardStarView::kPopWait + RewardStarView::kPopUp);
    EXPECT_NEAR(star->getScale(), 2 * RewardStarView::kStarScale, 0.01);
    EXPECT_FLOAT_EQ(empty->getScale(), RewardStarView::kStarScale);
    // A touch beside the button does nothing and reaches nothing beneath.
    tapAt({20, 340});
    EXPECT_TRUE(top<RewardStarView>());
    // The confirm works while the star still pops.
    tapIn(card, "panel/btn_close");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(openWhenCalled);
    EXPECT_FALSE(top<RewardStarView>());

    // Without a callback it only closes.
    card = UIHelp::getInstance()->showLayer<RewardStarView>();
    tapIn(card, "panel/btn_close");
    EXPECT_FALSE(top<RewardStarView>());
}

class TitleRewardTest : public TravelFixture {
protected:
    // The reply has to be set before the layer is shown, because showing it sends the request. An
    // earlier layer is not closed here: a test that opens twice removes the first one itself.
    std::shared_ptr<TitleRewardView> open(const json& list) {
        on("GET", kViewList, ok(list));
        pool = UIHelp::getInstance()->showLayer<TitleRewardView>();
        settle();
        advance(TitleRewardView::kFrontDelay + 0.4);
        return pool;
    }
    stage::NodePtr node(const std::string& p) { return pool->getRootNode()->findPath(p); }
    std::shared_ptr<stage::ui::PageView> pages() {
        return std::dynamic_pointer_cast<stage::ui::PageView>(node("bg/PageView"));
    }
    std::shared_ptr<stage::ui::ListView> row() {
        return std::dynamic_pointer_cast<stage::ui::ListView>(node("bg/listview"));
    }
    // Scrolls in zero seconds, then sets the index and refreshes by hand, so that the items and
    // controls match the page at once instead of waiting for the view to report a turn.
    void turnTo(int page) {
        pages()->scrollToPage(page, 0);
        pool->curPageIndex = page;
        pool->refreshPage();
    }
    std::shared_ptr<TitleRewardView> pool;
};

TEST_F(TitleRewardTest, PageKShowsEntryKPlusTwoWithItsItemsAndClaimState) {
    // The first title has no page, so five entries make four pages and page 0 shows the second
    // entry. The statuses cover claimable, claimed and neither, and the last entry has null for
    // its items.
    json list = json::array({title(1, 2, items(1)), title(2, 2, items(1)), title(3, 3, items(2)),
                             title(4, 1, items(4)), title(5, 2, nullptr)});
    open(list);
    ASSERT_EQ(pages()->getItemCount(), 4u);
    // Page 2 holds the fourth title, whose status 1 shows neither control. An item is 80 wide and
    // the next one adds 100, so two take 180; four would come to 380 by that step, but the row is
    // held to 360. Page 3 has nothing to list and can still be claimed.
    struct Case {
        int page;
        std::size_t items;
        float width;
        bool claim, stamp;
    } cases[] = {
        {0, 1, 80, true, false}, {1, 2, 180, false, true}, {2, 4, 360, false, false}, {3, 0, 0, true, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.page);
        turnTo(c.page);
        EXPECT_EQ(row()->getItemCount(), c.items);
        EXPECT_FLOAT_EQ(row()->getContentSize().width, c.width);
        EXPECT_FLOAT_EQ(row()->getContentSize().height, 80);
        EXPECT_EQ(shown(node("bg/btn_reward")), c.claim);
        EXPECT_EQ(shown(node("bg/layou_rewarded")), c.stamp);
        auto card =
            testsupport::rowInView(pages(), static_cast<std::size_t>(c.page))->findByName("img_cardbg");
        // The frame goes by the entry's number and not by the page's, hence the 2 added to an
        // index that starts at 0.
        EXPECT_EQ(pictureOf(card), matchpages::cardFrame(static_cast<std::size_t>(c.page) + 2));
    }
    // Going back from the page without items proves that the row is filled afresh on each turn.
    turnTo(1);
    auto first = row()->getItem(0);
    EXPECT_EQ(textOf(first->findByName("num")), "10");
    EXPECT_EQ(textOf(first->findByName("name")), "物品1");
    // The loop compared the pages with cardFrame's own answers; these literals tie the function to
    // real picture names.
    EXPECT_EQ(matchpages::cardFrame(2), "ui_learn_cell3.png");
    EXPECT_EQ(matchpages::cardFrame(3), "ui_learn_cell1.png");
}

TEST_F(TitleRewardTest, ShortListsShowNoPageAndNoControls) {
    // An empty list, a single title, null and an object all leave the layer without a page. The
    // single title counts among them because the first entry is never shown, even though its
    // status would allow a claim.
    for (json list :
         {json::array(), json::array({title(1, 2, items(2))}), json(nullptr), json({{"rank", 1}})}) {
        SCOPED_TRACE(list.dump());
        open(list);
        EXPECT_EQ(pages()->getItemCount(), 0u);
        EXPECT_EQ(row()->getItemCount(), 0u);
        EXPECT_FALSE(shown(node("bg/btn_reward")));
        EXPECT_FALSE(shown(node("bg/layou_rewarded")));
        // The next pass shows a new layer, so this one must not stay beneath it.
        pool->removeFromParent();
    }
}

TEST_F(TitleRewardTest, AClaimShowsTheItemsAndBringsTheFirstPageBack) {
    // One more than 2 to the power 53, the first whole number a double cannot hold. Had the rank
    // passed through a double on its way to the claim, the digits sent would differ.
    const json bigRank = json::parse("9007199254740993");
    json list = json::array(
        {title(1, 3, items(1)), title(2, 3, items(1)), title(3, 3, items(1)), title(bigRank, 2, items(3))});
    open(list);
    // Page 2 shows the fourth title, the one that can still be claimed.
    turnTo(2);
    ASSERT_TRUE(shown(node("bg/btn_reward")));
    on("GET", kAward, failed("不能领取"));
    tapIn(pool, "bg/btn_reward");
    settle();
    EXPECT_TRUE(has(toasts(), "不能领取"));
    EXPECT_FALSE(top<AwardView>());
    // This one fetch is the opening's own: a refused claim shows the server's message and leaves
    // the list and the button as they were.
    EXPECT_EQ(sent(kViewList), 1u);
    EXPECT_TRUE(shown(node("bg/btn_reward")));

    // The list is changed before the claim goes out, because the fetch that follows a successful
    // claim reads it.
    list[3]["status"] = 3;
    on("GET", kViewList, ok(list));
    on("GET", kAward, ok(items(3)));
    // A claim still out refuses no other: once the wait indicator has lifted, the next tap sends.
    server->hold(path(kAward));
    tapIn(pool, "bg/btn_reward");
    // Waits until the claim has reached the server, so that the simulated time below passes with
    // the request truly out.
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::milliseconds(5000)));
    advance(UIHelp::kPopWaitSeconds + 0.1);
    EXPECT_FALSE(popWaitShowing());
    tapIn(pool, "bg/btn_reward");
    ASSERT_TRUE(server->waitForHeld(2, std::chrono::milliseconds(5000)));
    server->release(path(kAward));
    settle();
    // One refused claim and the two held ones. Each of the two that succeed opens its own award
    // and fetches the list again, which brings the list's count from 1 to 3.
    EXPECT_EQ(sent(kAward), 3u);
    EXPECT_EQ(last(kAward).param("rank"), "9007199254740993");
    EXPECT_EQ(countShown<AwardView>(), 2u);
    EXPECT_EQ(sent(kViewList), 3u);
    advance(TitleRewardView::kFrontDelay + 0.4);
    // The layer stood on page 2 when the claims went out; the fetched list puts page 0 in front
    // again, and the index and the view must agree on it.
    EXPECT_EQ(pool->curPageIndex, 0);
    EXPECT_EQ(pages()->getCurrentPageIndex(), 0);

    // A claim reply that is no list shows the award dialog without items; the list is fetched again.
    closeAll();
    open(list);
    turnTo(2);
    on("GET", kAward, ok({{"code", "x.png"}}));
    // The list now has all four titles claimed, so there is no button to tap and the claim is
    // called directly.
    pool->GeRanktaward(4);
    settle();
    ASSERT_EQ(countShown<AwardView>(), 1u);
    EXPECT_TRUE(top<AwardView>()->itemBlocks().empty());
    // Three fetches from before, one for opening the layer again and one after this claim.
    EXPECT_EQ(sent(kViewList), 5u);
}

class MatchTest : public BattleFixture {
protected:
    // Works like the title fixture's open(), with the contest's list. Each call costs one list
    // request, which the counts in the tests below include.
    std::shared_ptr<MatchView> open(const json& list) {
        on("GET", kList, ok(list));
        match = UIHelp::getInstance()->showLayer<MatchView>();
        settle();
        advance(MatchView::kFrontDelay + 0.4);
        return match;
    }
    stage::NodePtr node(const std::string& p) { return match->getRootNode()->findPath(p); }
    std::shared_ptr<stage::ui::PageView> pages() {
        return std::dynamic_pointer_cast<stage::ui::PageView>(node("bg/PageView"));
    }
    // Tells for each star of a page, from the first to the last, whether its filled picture shows.
    // A rank with two stars gives true, true, false, false, false.
    std::vector<bool> stars(std::size_t page) {
        std::vector<bool> out;
        for (int j = 1; j <= MatchView::kStars; ++j)
            out.push_back(
                shown(testsupport::rowInView(pages(), page)->findPath("star" + std::to_string(j) + "/img")));
        return out;
    }
    // Scripts the two requests of a match: the one that enters the battle and the one that ends it
    // with the given bout. It must come before the battle is played.
    void scriptMatch(const json& bout) {
        scriptBattle("GET", "/app/rank/enterRank", "/app/rank/boutChallenge", bout);
    }
    // Taps the button and waits out the matching. The extra hundredth of a second takes the clock
    // past the moment the delay ends, and settle() lets the battle open.
    void startMatch() {
        tapIn(match, "bg/btn_match");
        advance(MatchView::kMatchingDelay + 0.01);
        settle();
    }
    std::shared_ptr<MatchView> match;
};

TEST_F(MatchTest, TheStartPageIsTheFirstCurrentRankAmongTheFirstFourElseTheFifth) {
    // start counts ranks from 1, while curPageIndex and the page view count from 0. In the first
    // row the second rank is current, so start is 2 and the index 1. A current rank beyond the
    // fourth is not looked at: with the seventh current, the start is 5 all the same.
    struct Case {
        json list;
        int start;
    } cases[] = {
        {json::array({rank(1, 5), rank(2, 3, 2), rank(0, 0)}), 2},
        {json::array({rank(1, 5), rank(2, 3, 2), rank(2, 0, 1)}), 2},
        {json::array({rank(1, 5), rank(1, 5), rank(1, 5), rank(1, 5), rank(0, 0), rank(2, 1, 3)}), 5},
        {json::array({rank(1, 5), rank(1, 5), rank(1, 5), rank(1, 5), rank(1, 5), rank(1, 5), rank(2, 1, 3)}),
         5},
        {json::array({rank("2", 1, 1)}), 1},
        // Shorter than the fifth page: the page view stays where it is, the controls as they were.
        {json::array({rank(1, 5), rank(0, 0), rank(0, 0)}), 5},
        {json::array(), 5},
        {json({{"status", 2}}), 5},
        // A status is the number sent: one that is 2 only in its low 32 bits is not current.
        {json::array({rank(json::parse("4294967298"), 1, 1), rank(2.5, 1, 1), rank(2, 1, 1)}), 3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.list.dump());
        EXPECT_EQ(MatchView::startPage(c.list), c.start);
        open(c.list);
        EXPECT_EQ(match->curPageIndex, c.start - 1);
        std::size_t count = c.list.is_array() ? c.list.size() : 0;
        // An empty list leaves the view without a page, so -1. Otherwise the view shows the start
        // page if there is one, or stays at 0. Three ranks with none current give start 5, so
        // curPageIndex becomes 4 while the view still stands at 0.
        int front = count == 0 ? -1 : static_cast<std::size_t>(c.start) <= count ? c.start - 1 : 0;
        EXPECT_EQ(pages()->getCurrentPageIndex(), front);
        // With no entry at the start page there is nothing to refresh the controls from, so they
        // stay hidden as they were at first.
        if (static_cast<std::size_t>(c.start) > count) {
            EXPECT_FALSE(shown(node("bg/img_ok")));
            EXPECT_FALSE(shown(node("bg/btn_match")));
        }
        match->removeFromParent();
    }
}

TEST_F(MatchTest, PagesShowStarsAndTheCurrentRankItsChallengesLeft) {
    json list =
        json::array({rank(1, 5, 0, "r1.png"), rank(2, 2, 3, "r2.png"), rank(2, 0, 0, "r3.png"), rank(0, 0)});
    open(list);
    ASSERT_EQ(pages()->getItemCount(), 4u);
    EXPECT_EQ(stars(0), std::vector<bool>({true, true, true, true, true}));
    EXPECT_EQ(stars(1), std::vector<bool>({true, true, false, false, false}));
    EXPECT_EQ(stars(2), std::vector<bool>(5, false));
    // Here page i shows rank i + 1, so its frame is the one of that number; the title pages are
    // one further on.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(pictureOf(testsupport::rowInView(pages(), i)->findByName("img_cardbg")),
                  matchpages::cardFrame(i + 1));
    EXPECT_EQ(matchpages::cardFrame(1), "ui_learn_cell2.png");

    // Which control each kind of page shows. A current rank has the match button while challenges
    // are left and the come-back-tomorrow button at 0; a finished rank has its mark; a rank not
    // reached has nothing. The count of challenges is written for a current rank alone.
    struct Case {
        int page;
        bool match, tomorrow, ok;
        const char* free;
    } cases[] = {{1, true, false, false, "剩余挑战次数:3"},
                 {0, false, false, true, ""},
                 {2, false, true, false, "剩余挑战次数:0"},
                 {3, false, false, false, ""}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.page);
        pages()->scrollToPage(c.page, 0);
        match->curPageIndex = c.page;
        match->refreshPage();
        EXPECT_EQ(shown(node("bg/btn_match")), c.match);
        EXPECT_EQ(shown(node("bg/btn_tomorrow")), c.tomorrow);
        EXPECT_EQ(shown(node("bg/img_ok")), c.ok);
        EXPECT_EQ(textOf(node("bg/txt_free")), c.free);
    }
    // Come back tomorrow does nothing.
    tapIn(match, "bg/btn_tomorrow");
    settle();
    EXPECT_FALSE(top<CombatView>());

    // Pages are never removed: after a shorter list the pages past its end keep what they showed,
    // and the others take the new values.
    on("GET", kList, ok(json::array({rank(2, 4, 1)})));
    match->GeRanktList();
    settle();
    advance(MatchView::kFrontDelay + 0.4);
    ASSERT_EQ(pages()->getItemCount(), 4u);
    // Page 0 has gone from five stars to four with the new list, while page 1 keeps its two from
    // the old one.
    EXPECT_EQ(stars(0), std::vector<bool>({true, true, true, true, false}));
    EXPECT_EQ(stars(1), std::vector<bool>({true, true, false, false, false}));
    // The one rank sent is current, so its page came to the front and the controls were filled
    // from its time.
    EXPECT_EQ(textOf(node("bg/txt_free")), "剩余挑战次数:1");
    // A page past the list's end finds no entry: the controls stay as they were.
    match->curPageIndex = 1;
    match->refreshPage();
    EXPECT_EQ(textOf(node("bg/txt_free")), "剩余挑战次数:1");
    // A reply that is no list keeps every page.
    on("GET", kList, ok(json::object({{"status", 2}})));
    match->GeRanktList();
    settle();
    advance(MatchView::kFrontDelay + 0.4);
    EXPECT_EQ(pages()->getItemCount(), 4u);
}

TEST_F(MatchTest, AFilledStarCanBeToldFromAnEmptyOne) {
    open(json::array({rank(2, 2, 1)}));
    auto page = testsupport::rowInView(pages(), 0);
    ASSERT_TRUE(page);
    // Lies left of the first star's place, so that the first pass has something to compare with.
    float left = -1;
    for (int j = 1; j <= MatchView::kStars; ++j) {
        SCOPED_TRACE(j);
        auto star = page->findByName("star" + std::to_string(j));
        auto filled = star->findByName("img");
        ASSERT_TRUE(filled);
        // Each star stands right of the one before; the filled one lies inside its empty one with
        // room to spare, so the empty outline still shows round a filled star.
        EXPECT_GT(star->getPositionX(), left);
        left = star->getPositionX();
        stage::Size outer = star->getContentSize();
        // The filled star's box is measured inside the empty one, whose space runs from 0 to its
        // size. The four checks below therefore ask for a gap on each side, and they hold for
        // hidden stars too.
        stage::Rect inner = filled->getBoundingBox();
        EXPECT_GT(inner.minX(), 0);
        EXPECT_GT(inner.minY(), 0);
        EXPECT_LT(inner.maxX(), outer.width);
        EXPECT_LT(inner.maxY(), outer.height);
        EXPECT_EQ(shown(filled), j <= 2);
    }
}

TEST_F(MatchTest, AWonMatchShowsTheStarCardThenTheAwardThenTheRanksAgain) {
    open(json::array({rank(1, 5), rank(2, 4, 2)}));
    scriptMatch({{"combatResult", 1}, {"showDrops", items(2)}});
    tapIn(match, "bg/btn_match");
    EXPECT_TRUE(has(toasts(), "正在匹配用户..."));
    // A second tap within the matching gives nothing more.
    EXPECT_TRUE(match->click_match);
    tapIn(match, "bg/btn_match");
    advance(MatchView::kMatchingDelay + 0.01);
    settle();
    // A single battle, although the button was tapped twice: the second tap fell within the
    // matching and started nothing.
    EXPECT_EQ(countShown<CombatView>(), 1u);
    EXPECT_EQ(top<CombatView>()->getFromPage(), CombatView::FIGHT_TYPE_MATCH);
    EXPECT_TRUE(has(toasts(), "匹配成功，开始比赛"));

    // Set before the battle ends, for the fetch that follows the win. The third rank is now the
    // current one, so index 2 is expected at the end.
    on("GET", kList, ok(json::array({rank(1, 5), rank(1, 5), rank(2, 0, 2)})));
    ASSERT_TRUE(playBattle());
    auto card = top<RewardStarView>();
    ASSERT_TRUE(card);
    EXPECT_FALSE(top<AwardView>());
    // Still the opening's fetch: while the star card waits, neither the award nor the new ranks
    // are asked for. Its confirm sets off both.
    EXPECT_EQ(sent(kList), 1u);
    tapIn(card, "panel/btn_close");
    EXPECT_FALSE(top<RewardStarView>());
    auto award = top<AwardView>();
    ASSERT_TRUE(award);
    EXPECT_EQ(award->itemBlocks().size(), 2u);
    settle();
    EXPECT_EQ(sent(kList), 2u);
    advance(MatchView::kFrontDelay + 0.4);
    // The next rank's page comes to the front.
    EXPECT_EQ(match->curPageIndex, 2);
    EXPECT_EQ(pages()->getItemCount(), 3u);
}

TEST_F(MatchTest, AWinWithoutDropsAndALossBothFetchTheRanksAgain) {
    // The first win has no drops at all, and the second has an object where a list belongs; both
    // count as a win without an award. The third row is a loss, which goes straight to the fail
    // dialog.
    struct Case {
        json bout;
        bool card;
    } cases[] = {{{{"combatResult", 1}}, true},
                 {{{"combatResult", 1}, {"showDrops", {{"code", "x.png"}}}}, true},
                 {{{"combatResult", 2}, {"suggest", "多练习"}}, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.bout.dump());
        // Each row counts from zero, so opening the layer is fetch 1 and the end of the match
        // fetch 2.
        server->clearRequests();
        open(json::array({rank(2, 1, 2)}));
        scriptMatch(c.bout);
        startMatch();
        ASSERT_TRUE(playBattle());
        if (c.card) {
            auto card = top<RewardStarView>();
            ASSERT_TRUE(card);
            // After a win the ranks are fetched when the card is closed and not before.
            EXPECT_EQ(sent(kList), 1u);
            tapIn(card, "panel/btn_close");
        } else {
            EXPECT_FALSE(top<RewardStarView>());
            EXPECT_TRUE(top<ChallengeFailView>());
        }
        settle();
        EXPECT_FALSE(top<AwardView>());
        EXPECT_EQ(sent(kList), 2u);
        closeAll();
    }
}

TEST_F(MatchTest, TheRulesAndTheTitleRewardsOpenFromTheContest) {
    // The rewards layer asks for its list as it opens, so a reply must be ready even though this
    // test does not look at the titles.
    on("GET", kViewList, ok(json::array()));
    open(json::array({rank(2, 1, 2)}));
    tapIn(match, "bg/btn_about");
    EXPECT_TRUE(match->getChildByName("about_dialog"));
    match->getChildByName("about_dialog")->removeFromParent();
    tapIn(match, "bg/btn_reward");
    settle();
    EXPECT_TRUE(top<TitleRewardView>());
    closeAll();
    // Everything was closed just before, so the one contest counted here is the one that the link
    // message opened.
    UIHelp::getInstance()->postMessage("link_layer", {{"link", 8}});
    EXPECT_EQ(countShown<MatchView>(), 1u);
}

TEST_F(TitleRewardTest, Screenshot) {
    // Page 0 shows the second title, which can be claimed and has three items, so the picture
    // holds a full row and the claim button.
    open(json::array({title(1, 3, items(1)), title(2, 2, items(3)), title(3, 3, items(1))}));
    screenshot("travel_title_rewards.png");
    EXPECT_THAT(visibleTexts(),
                testing::IsSupersetOf({"物品1", "物品2", "物品3", "每周一 0点重置称号和奖励", "领取"}));
}

TEST_F(StarCardTest, Screenshot) {
    UIHelp::getInstance()->showLayer<RewardStarView>();
    // Stops at the end of the pop, with the star at its largest.
    advance(RewardStarView::kPopWait + RewardStarView::kPopUp);
    screenshot("travel_star_card.png");
    EXPECT_EQ(visibleTexts(), std::vector<std::string>{"确定"});
}

TEST_F(MatchTest, Screenshot) {
    // The second rank is current with four challenges left, which puts its page in front and the 4
    // in the text.
    open(json::array({rank(1, 5), rank(2, 3, 4), rank(0, 0)}));
    screenshot("travel_match.png");
    EXPECT_THAT(visibleTexts(), testing::IsSupersetOf({"剩余挑战次数:4", "参赛", "称号"}));
}

}  // namespace
