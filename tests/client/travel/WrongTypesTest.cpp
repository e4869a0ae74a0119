/*
 * Feeds badly typed replies to six outing screens and checks that they fall back to plain values
 * and invent no ids. A table of named lambdas goes to runCases; each lambda stubs replies with
 * on(), shows its screen, lets the requests finish with settle() and then reads nodes, toasts or
 * the last recorded request. Stubs have to come before the screen is shown or refreshed, because
 * the screens ask for their data without a tap. Where a path is stubbed twice in one case, the
 * next load reads the later reply.
 */
#include <functional>

#include "TravelFixture.h"
#include "app/views/common/AwardView.h"
#include "app/views/travel/MatchView.h"
#include "app/views/travel/MuseumView.h"
#include "app/views/travel/TitleRewardView.h"
#include "app/views/travel/TowerView.h"
#include "app/views/travel/TravePlaceView.h"
#include "app/views/travel/TravelDetailView.h"
#include "stage/ui/LoadingBar.h"
#include "stage/ui/PageView.h"

using namespace traveltest;
using testsupport::has;

namespace {

// Replies of the wrong type on every list and detail of the outings: texts where numbers are, true,
// null, fractions, records where lists are. Each screen reads them with its lenient readers, sends
// back only ids as they were sent, and goes on.
class WrongTypesTest : public TravelFixture {
protected:
    // A null view gives a null node, so the cast of the progress bar in the trip case also ends in
    // null and its ASSERT reports it. Paths start below the view's root node.
    stage::NodePtr in(const std::shared_ptr<ViewBase>& v, const std::string& p) {
        return v ? v->getRootNode()->findPath(p) : nullptr;
    }
};

// A failed ASSERT returns from its own lambda only: the rest of that case is skipped, but the
// macro itself does not end the table.
TEST_F(WrongTypesTest, OutingsScreensReadWrongTypesLenientlyAndSendNoMadeUpIds) {
    runCases({
        {"places list: a record for the list, then entries of every kind",
         [&] {
             // The inner braces hold one pair that starts with a text, so the json library builds
             // the record {"a": 1} here and not a list.
             on("POST", "/player/section/customs/list", ok({{"customsList", {{"a", 1}}}}));
             auto places = UIHelp::getInstance()->showLayer<TravelDetailView>();
             advance(0.2);
             settle();
             EXPECT_EQ(places->placeCount(), 0u);
             on("POST", "/player/section/customs/list",
                ok({{"customsList", json::array({7,
                                                 "x",
                                                 nullptr,
                                                 {{"customsId", "c9"},
                                                  {"name", 12},
                                                  {"lock", "1"},
                                                  {"pet", "cat"},
                                                  {"suggest", true}}})}}));
             places->refresh();
             settle();
             // Entries that are no records still count, which keeps cell numbers equal to places
             // in the reply: cell 1 is the 7 and cell 4 is the record with the lock.
             EXPECT_EQ(places->placeCount(), 4u);
             // A text "1" locks: the tap only toasts.
             places->clickItemCell(4);
             settle();
             // Read after settle(), so a request started by the tap would have been counted by
             // now.
             EXPECT_EQ(sent("/player/section/customs/detail"), 0u);
             // An entry that is no record asks with no id rather than a made-up one.
             on("POST", "/player/section/customs/detail", ok(5));
             places->clickItemCell(1);
             settle();
             auto asked = last("/player/section/customs/detail");
             ASSERT_TRUE(asked.json);
             // at() throws when the key is missing, so this asks for more than an absent id: the
             // key has to be sent, with null as its value.
             EXPECT_TRUE(asked.json->at("customsId").is_null());
             EXPECT_FALSE(top<TravePlaceView>());
         }},
        {"trip: counts as texts and true, an id as a fraction, an event that is a list",
         [&] {
             on("GET", "/player/section/getEvent", ok(json::array({1, 2})));
             ViewArgs args = ViewArgs::withData(std::make_shared<Json>(json{{"customsId", 3}}));
             // The trip's own record travels in the view's arguments, so these wrong types are
             // read without any reply from the server; the list stubbed above covers the reply
             // side.
             args.values = std::make_shared<Json>(json{{"detail",
                                                        {{"status", "2"},
                                                         {"pet", "dog"},
                                                         {"playerCustomsId", 2.5},
                                                         {"speedTimes", true},
                                                         {"eventNum", "abc"},
                                                         {"startTime", 5}}}});
             auto trip = UIHelp::getInstance()->showLayer<TravePlaceView>(std::move(args));
             settle();
             auto bar = std::dynamic_pointer_cast<stage::ui::LoadingBar>(in(trip, "place/bar/progressBar"));
             ASSERT_TRUE(bar);
             EXPECT_FLOAT_EQ(bar->getPercent(), 0);
             EXPECT_FALSE(shown(in(trip, "btn_quick")));
             EXPECT_TRUE(shown(in(trip, "btn_tomorrow")));
             // The unreadable start leaves the due decision to the server; the id goes back as sent.
             EXPECT_EQ(last("/player/section/getEvent").param("playerCustomsId"), "2.5");
             EXPECT_EQ(sent("/player/section/finishEvent"), 0u);
             // The list that came back as the event neither closed the trip nor put a second one
             // on top.
             EXPECT_EQ(countShown<TravePlaceView>(), 1u);
         }},
        {"museum: a board of wrong kinds, then pets whose fields are texts, a walk reply that is a list",
         [&] {
             on("GET", "/chess/api/detail", ok({{"pets", {{"a", 1}}}, {"chessGrids", "x"}, {"level", true}}));
             auto museum = UIHelp::getInstance()->showLayer<MuseumView>();
             settle();
             // A level of true is not taken as 1: the route stays at its start.
             EXPECT_EQ(museum->routeIndex(), 0);
             tapIn(museum, "bg/btn_dice");
             EXPECT_TRUE(has(toasts(), "请明日再来"));
             museum->removeFromParent();

             // The one usable pet comes behind a number, a text and null, and the grids mix a text
             // with prizes that are a record and a list holding a 7.
             on("GET", "/chess/api/detail",
                ok({{"pets", json::array({5,
                                          "x",
                                          nullptr,
                                          {{"petId", "1"},
                                           {"status", "1"},
                                           {"playerPetId", "5001"},
                                           {"score", "abc"},
                                           {"evolutionType", true}}})},
                    {"chessGrids",
                     json::array({"x", {{"prizes", {{"code", 3}}}}, {{"prizes", json::array({7})}}})},
                    {"level", "2"}}));
             on("GET", "/chess/api/walk", ok(json::array({4})));
             museum = UIHelp::getInstance()->showLayer<MuseumView>();
             settle();
             // The text "2" does count as a number, unlike the true in the first half of this
             // case.
             EXPECT_EQ(museum->routeIndex(), 2);
             EXPECT_EQ(textOf(in(museum, "bg/pet1/txt")), "");
             tapIn(museum, "bg/btn_dice");
             settle();
             EXPECT_EQ(last("/chess/api/walk").param("playerPetId"), "5001");
             // The walk follows the roll, so both delays of the screen have to pass; the extra
             // 0.01 puts the clock just beyond their sum.
             advance(MuseumView::kRollSettles + MuseumView::kWalkAfterRoll + 0.01);
             settle();
             // The walk reply is a list and names no new place, so the route stays at 2. The award
             // still opens, with no items in it.
             EXPECT_EQ(museum->routeIndex(), 2);
             auto award = top<AwardView>();
             ASSERT_TRUE(award);
             EXPECT_TRUE(award->itemBlocks().empty());
         }},
        {"tower: a level that is no number, true for the status, a record for the reward",
         [&] {
             on("GET", "/player/tower/api/detail",
                ok({{"level", "abc"}, {"awordStatus", true}, {"dayDrops", {{"code", "x.png"}}}}));
             auto tower = UIHelp::getInstance()->showLayer<TowerView>();
             settle();
             // An unreadable level counts as 0 floors passed, which makes floor 1 the current one.
             EXPECT_EQ(textOf(in(tower, "bg/panel/Text_1")), "1层");
             EXPECT_EQ(textOf(in(tower, "bg/tip")), "已通过0层");
             EXPECT_FALSE(shown(in(tower, "bg/item")));
             EXPECT_FALSE(shown(in(tower, "bg/btn_opeation")));
             on("GET", "/player/tower/api/detail", ok({{"level", 2.5}, {"awordStatus", "2"}}));
             tower->refresh();
             settle();
             // 2.5 gives the same floor as "abc": a fraction is treated as no number and is not
             // cut to 2.
             EXPECT_EQ(textOf(in(tower, "bg/panel/Text_1")), "1层");
             EXPECT_EQ(textOf(in(tower, "bg/btn_opeation/txt")), "明日再来");
         }},
        {"contest: a record for the list, then ranks with texts and entries that are no records",
         [&] {
             on("GET", "/app/rank/list", ok({{"status", 2}}));
             auto match = UIHelp::getInstance()->showLayer<MatchView>();
             settle();
             // The screen fills its front after a delay of its own, so the clock is moved past it
             // before any node is read.
             advance(MatchView::kFrontDelay + 0.1);
             EXPECT_FALSE(shown(in(match, "bg/btn_match")));
             on("GET", "/app/rank/list",
                ok(json::array(
                    {3, "x", {{"currentStar", "3"}, {"status", "2"}, {"time", "x"}, {"icon", 4}}})));
             // Asks again in the open screen, so the second reply reaches a view that has already
             // read a record in place of the list.
             match->GeRanktList();
             settle();
             advance(MatchView::kFrontDelay + 0.1);
             // The record is the third entry, behind 3 and "x", so its zero-based page is 2.
             EXPECT_EQ(match->curPageIndex, 2);
             EXPECT_EQ(textOf(in(match, "bg/txt_free")), "剩余挑战次数:0");
             EXPECT_TRUE(shown(in(match, "bg/btn_tomorrow")));
         }},
        {"title rewards: entries that are no records, a status as text, a record for the items",
         [&] {
             on("GET", "/app/rank/viweList",
                ok(json::array({1, {{"rank", "r7"}, {"status", "2"}, {"drops", {{"code", "x.png"}}}}})));
             // The award reply is a bare text with no items, and the award view has to open all
             // the same.
             on("GET", "/app/rank/award", ok("none"));
             auto pool = UIHelp::getInstance()->showLayer<TitleRewardView>();
             settle();
             advance(TitleRewardView::kFrontDelay + 0.1);
             EXPECT_EQ(pool->curPageIndex, 0);
             EXPECT_TRUE(shown(in(pool, "bg/btn_reward")));
             tapIn(pool, "bg/btn_reward");
             settle();
             // The record is second in the reply, yet the page index is 0 and the tap sends this
             // record's rank, not the 1 before it.
             EXPECT_EQ(last("/app/rank/award").param("rank"), "r7");
             EXPECT_TRUE(top<AwardView>());
         }},
    });
}

}  // namespace
