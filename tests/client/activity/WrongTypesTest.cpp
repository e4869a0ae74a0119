/*
 * Opens three activity screens on replies whose fields have unexpected JSON types and checks what
 * is displayed and which ids go back to the server. The first two screens are handed their record
 * through ViewArgs, while the draw screen fetches its own from a scripted route, so that route is
 * set before it opens. Recorded requests are cleared before the taps, so the counts and bodies
 * read afterwards belong to those taps; settle in between lets the reply arrive. The scenarios are
 * lambdas given to runCases, and the small helpers reach into a screen's node tree.
 */
#include <functional>

#include "ActivityFixture.h"
#include "app/views/activity/DrawView.h"
#include "app/views/activity/LimitVipView.h"
#include "app/views/activity/SignView.h"
#include "stage/ui/ListView.h"

using namespace activitytest;

namespace {

// Replies of the wrong type on the activity screens: texts where numbers are, true, null, records
// where lists are, entries that are no records. Each screen reads them with the lenient readers
// (true reads -1), sends back only ids as they were sent, and goes on.
class ActivityWrongTypesTest : public ActivityFixture {
protected:
    // A null view gives a null node here, while listOf dereferences its view at once, so listOf
    // needs a screen that did open.
    static stage::NodePtr in(const std::shared_ptr<ViewBase>& v, const std::string& p) {
        return v ? v->getRootNode()->findPath(p) : nullptr;
    }
    static std::shared_ptr<stage::ui::ListView> listOf(const std::shared_ptr<ViewBase>& v) {
        return v->getRootNode()->findAs<stage::ui::ListView>("bg/listview");
    }
};

TEST_F(ActivityWrongTypesTest, ActivityScreensReadWrongTypesLenientlyAndSendNoMadeUpIds) {
    runCases({
        {"sign-in: prizes a record, then prizes of every kind",
         [&] {
             // Nested braces of string-keyed pairs build an object in nlohmann json, so prizes is
             // the record {"a": 1} here; a real list needs json::array, as below.
             auto sign = UIHelp::getInstance()->showLayer<SignView>(
                 ViewArgs::withData(std::make_shared<json>(json{{"loginNum", "x"}, {"prizes", {{"a", 1}}}})));
             advance(0.2);
             EXPECT_EQ(listOf(sign)->getItemCount(), 0u);
             sign->removeFromParent();
             // Five entries make two columns: 3 and "x" are dropped, id 8 without a day sorts
             // before p7 with day 2, and m1 with vip 1 fills the member cell of the first column.
             json record = {
                 {"loginNum", true},
                 {"prizes",
                  json::array(
                      {3,
                       "x",
                       {{"id", "p7"}, {"loginNum", "2"}, {"status", "2"}, {"vip", "0"}, {"num", true}},
                       {{"id", 8}, {"status", true}, {"vip", true}},
                       {{"id", "m1"}, {"vip", 1}, {"status", 2}, {"loginNum", 1.5}}})}};
             sign = UIHelp::getInstance()->showLayer<SignView>(
                 ViewArgs::withData(std::make_shared<json>(record)));
             advance(0.2);
             auto list = listOf(sign);
             // vip true reads -1: an ordinary prize; the day absent is 0 and comes first.
             ASSERT_EQ(list->getItemCount(), 2u);
             auto cell = [&](std::size_t column, bool members) {
                 return testsupport::rowInView(list, column)->findByName(members ? "item2" : "item1");
             };
             EXPECT_TRUE(shows(cell(0, true)));
             EXPECT_FALSE(shows(cell(1, true)));
             // The claim is answered with a text and the list with null, so the steps after a tap
             // meet wrong types too.
             on("GET", "/permit/draw", ok("none"));
             on("GET", "/permit/list", ok(nullptr));
             server->clearRequests();
             ASSERT_TRUE(tapNode(cell(0, false)));  // status true reads -1: nothing to claim
             settle();
             EXPECT_EQ(sent("/permit/draw"), 0u);
             ASSERT_TRUE(tapNode(cell(1, false)));  // "2" is claimable
             settle();
             EXPECT_EQ(last("/permit/draw").param("prizeId"), "p7");
             EXPECT_TRUE(awards().empty());
         }},
        {"tier rewards: a record for the list, then tiers with texts, true and no record",
         [&] {
             setDetail({{"coin", 0}, {"isVip", 1}});
             auto tiers = UIHelp::getInstance()->showLayer<LimitVipView>(
                 ViewArgs::withData(std::make_shared<json>(json{{"vipDropId", 1}})));
             advance(0.6);
             EXPECT_EQ(listOf(tiers)->getItemCount(), 0u);
             tiers->removeFromParent();
             json list = json::array({{{"vipDropId", "v9"},
                                       {"level", "2"},
                                       {"status", "2"},
                                       {"name", 5},
                                       {"drops", {{"code", "x.png"}}}},
                                      {{"vipDropId", 4}, {"level", true}, {"status", true}}});
             tiers = UIHelp::getInstance()->showLayer<LimitVipView>(
                 ViewArgs::withData(std::make_shared<json>(list)));
             advance(0.6);
             ASSERT_EQ(listOf(tiers)->getItemCount(), 2u);
             auto row = [&](std::size_t i) { return testsupport::rowInView(listOf(tiers), i); };
             // The name 5 adds nothing after the fixed word. The second tier, whose level reads
             // below the member's, gets an empty tip and a claim button.
             EXPECT_EQ(textOf(row(0)->findByName("tip")), "需要") << "a name that is no text";
             EXPECT_FALSE(shows(row(0)->findPath("panel1/kk/img"))) << "drops that are a record";
             EXPECT_EQ(textOf(row(1)->findByName("tip")), "");
             EXPECT_EQ(textOf(row(1)->findPath("btn/txt")), "领取");
             on("GET", "/player/vip/drop/award", ok({{"code", 1}}));
             on("GET", "/player/vip/drop/list", ok("x"));
             server->clearRequests();
             // The handler is called directly with record and index, so this checks its own level
             // test, not whether a button is offered.
             tiers->clickItemCell(list[0], 0);  // level "2" above the member's 1
             settle();
             EXPECT_EQ(sent("/player/vip/drop/award"), 0u);
             tiers->clickItemCell(list[1], 1);  // level true reads -1
             settle();
             // The numeric id 4 is compared as text because a query parameter carries no type.
             EXPECT_EQ(last("/player/vip/drop/award").param("vipDropId"), "4");
             EXPECT_TRUE(awards().empty());
             EXPECT_EQ(listOf(tiers)->getItemCount(), 0u) << "the re-read brought no list";
         }},
        {"blind box: counts as texts and true, ids of other kinds, prizes a record",
         [&] {
             setDetail({{"coin", 500}, {"isVip", 0}});
             // costFreeNum "2" reads as 2, gold "abc" as 0 and tenGold true as -1, which gives the
             // texts 2次, x0 and x-1 checked below.
             on("GET", "/lottery/dial",
                ok({{"id", "L1"},
                    {"groupId", true},
                    {"costFreeNum", "2"},
                    {"gold", "abc"},
                    {"tenGold", true},
                    {"vipCostFreeNum", true},
                    {"prizes", {{"icon", "x.png"}}}}));
             auto draw = UIHelp::getInstance()->showLayer<DrawView>();
             settle();
             advance(0.2);
             EXPECT_EQ(listOf(draw)->getItemCount(), 0u);
             EXPECT_EQ(textOf(in(draw, "bg/txt_free")), "免费剩余次数:2次");
             EXPECT_TRUE(shows(in(draw, "bg/btn1/free")));
             EXPECT_EQ(textOf(in(draw, "bg/btn1/txt_coin")), "x0");
             EXPECT_EQ(textOf(in(draw, "bg/btn2/txt_coin")), "x-1");
             on("POST", "/lottery/draw", ok(json::array({5})));
             server->clearRequests();
             ASSERT_TRUE(clickNode(in(draw, "bg/btn2")));  // 500 coins cover a price of -1
             settle();
             // Ids bypass the lenient readers: groupId goes back as the boolean true, not as -1.
             // The body is tested before it is dereferenced.
             auto body = last("/lottery/draw").json;
             ASSERT_TRUE(body);
             EXPECT_EQ((*body)["lotteryId"], "L1");
             EXPECT_EQ((*body)["groupId"], true);
             EXPECT_EQ((*body)["type"], 2);
         }},
    });
}

}  // namespace
