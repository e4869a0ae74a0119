/*
 * Opens the sign-in screen on records built by prize() and week(), then reads or taps its cells by
 * column and by upper or lower row. Prizes with vip 0 fill the upper cells and those with vip 1
 * the lower, members' cells. The screen is drawn from a record passed to open(), or fetches one
 * when a link opens it without data. The helpers read the `screen` member, so a screen opened by a
 * link or the menu is stored there first. Tests clear the request log or compare with an earlier
 * count where earlier traffic would blur the result.
 */
#include "ActivityFixture.h"
#include "app/views/activity/ActivityView.h"
#include "app/views/activity/SignView.h"
#include "stage/ui/ListView.h"

using namespace activitytest;

namespace {

// The id and the count are json, so a whole number too large for a double can be sent as it is.
json prize(json id, int vip, int day, int status, json num = 1) {
    return {{"id", id},   {"vip", vip},      {"loginNum", day}, {"icon", "icon_jinbi.png"},
            {"num", num}, {"status", status}};
}

// Seven days, each row sent in mixed order; the members' counts are ten times the day.
json week(int loginNum, int status = 1) {
    // Neither days nor rows arrive sorted, so the view has to order them itself. For each day the
    // members' prize is pushed first, which makes the members' day 5 the first element; a test
    // below erases it by that position.
    json prizes = json::array();
    for (int day : {5, 2, 7, 1, 4, 6, 3}) {
        prizes.push_back(prize(2000 + day, 1, day, status, day * 10));
        prizes.push_back(prize(1000 + day, 0, day, status, day));
    }
    return {{"loginNum", loginNum}, {"prizes", prizes}};
}

class SignViewTest : public ActivityFixture {
protected:
    std::shared_ptr<SignView> open(const json& record) {
        screen =
            UIHelp::getInstance()->showLayer<SignView>(ViewArgs::withData(std::make_shared<json>(record)));
        advance(0.2);
        return screen;
    }
    std::shared_ptr<stage::ui::ListView> list() {
        return screen->getRootNode()->findAs<stage::ui::ListView>("bg/listview");
    }
    std::size_t columns() { return list()->getItemCount(); }
    // item1 is the upper cell and item2 the members' cell below it. Cells are looked up on each
    // call, because a reload rebuilds the columns.
    stage::NodePtr cell(std::size_t column, bool members) {
        return testsupport::rowInView(list(), column)->findByName(members ? "item2" : "item1");
    }
    std::string part(std::size_t column, bool members, const char* name) {
        return textOf(cell(column, members)->findByName(name));
    }
    // Takes a path, unlike part(), so that a nested node such as "mask/Image_2" can be asked for.
    bool showsPart(std::size_t column, bool members, const char* name) {
        return shows(cell(column, members)->findPath(name));
    }
    // 0 at the left end, negative once the list is scrolled towards later days.
    float scrolled() { return list()->getInnerContainerPosition().x; }

    std::shared_ptr<SignView> screen;
};

TEST_F(SignViewTest, ColumnsPairTheRowsInDayOrderAndCentreOnTheNextDay) {
    open(week(0));
    ASSERT_EQ(columns(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(part(i, false, "day"), "第" + std::to_string(i + 1) + "天");
        EXPECT_EQ(part(i, false, "num"), std::to_string(i + 1));
        EXPECT_EQ(part(i, true, "day"), "Vip奖励");
        EXPECT_EQ(part(i, true, "num"), std::to_string((i + 1) * 10));
    }
    auto first = testsupport::rowInView(list(), 0), second = testsupport::rowInView(list(), 1);
    // Columns are 92 points apart; the scroll positions below follow from this step.
    EXPECT_FLOAT_EQ(second->getPositionX() - first->getPositionX(), 92);
    EXPECT_TRUE(logContains("缺少资源icon_jinbi.png"));

    // column loginNum + 1 centred in the 300 points of the list, within the list's ends
    struct Case {
        // The numbers fit columns 90 wide. For loginNum 2, the third column's centre lies at 2 *
        // 92 + 45 = 229, and 229 - 150 = 79. For 1 the sum gives -13, held at 0. For 6 it gives
        // 447, but the content is 642 long, so it stops at 642 - 300 = 342. Text "2" is read as a
        // number, while 2.5 names no column.
        json loginNum;
        float x;
    } cases[] = {
        {0, 0},  {1, 0},   {2, -79},   {3, -171},    {6, -342}, {7, 0},  // names no column: not scrolled
        {-1, 0}, {2.5, 0}, {"2", -79}, {nullptr, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.loginNum.dump());
        json record = week(0);
        record["loginNum"] = c.loginNum;
        open(record);
        EXPECT_FLOAT_EQ(scrolled(), c.x);
        screen->removeFromParent();
    }
    // fewer members' prizes: the columns pair by rank and the last lower cell is hidden
    json record = week(0);
    record["prizes"].erase(record["prizes"].begin());  // the members' day 5
    open(record);
    ASSERT_EQ(columns(), 7u);
    // The first four columns still match by day; from there each members' prize moves up one, so
    // day 6 with 60 stands under day 5.
    EXPECT_EQ(part(3, true, "num"), "40");
    EXPECT_EQ(part(4, true, "num"), "60");
    EXPECT_EQ(part(5, true, "num"), "70");
    EXPECT_FALSE(shows(cell(6, true)));
    EXPECT_TRUE(shows(cell(6, false)));
    screen->removeFromParent();
    // more members' prizes: those beyond the columns are not shown
    record = week(0);
    // Day 0 sorts ahead of day 1 and shifts the members' row by one. The last column then shows
    // day 6 with 60, while day 7 and the added day 9 fall beyond the seven columns.
    record["prizes"].push_back(prize(3000, 1, 0, 2, 999));
    record["prizes"].push_back(prize(3001, 1, 9, 2, 998));
    open(record);
    ASSERT_EQ(columns(), 7u);
    EXPECT_EQ(part(0, true, "num"), "999");
    EXPECT_EQ(part(6, true, "num"), "60");
}

TEST_F(SignViewTest, CellsShowTheirStatusAndMembersSeeTheirLabel) {
    // Status 1 shows the mask alone and status 3 the mask with its stamp. Statuses 2 and 4 show
    // the img_got label, and the unknown 0 and 9 show nothing.
    struct Case {
        int status;
        bool mask, stamp, got;
    } cases[] = {
        {1, true, false, false}, {2, false, false, true},  {3, true, true, false},
        {4, false, false, true}, {0, false, false, false}, {9, false, false, false},
    };
    for (bool member : {false, true}) {
        setDetail({{"coin", 0}, {"isVip", member ? 2 : 0}});
        json prizes = json::array();
        int day = 0;
        for (auto& c : cases) {
            // The day goes up once per status and the members' prize reuses it, so column i holds
            // cases[i] in both rows.
            prizes.push_back(prize(1, 0, ++day, c.status));
            prizes.push_back(prize(2, 1, day, c.status));
        }
        open({{"loginNum", 0}, {"prizes", prizes}});
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            auto& c = cases[i];
            SCOPED_TRACE(testing::Message() << "member " << member << " status " << c.status);
            for (bool lower : {false, true}) {
                EXPECT_EQ(showsPart(i, lower, "mask"), c.mask);
                EXPECT_EQ(showsPart(i, lower, "mask/Image_2"), c.stamp);
                // The upper label depends on the status alone; the lower one also needs a player
                // with a level above 0.
                EXPECT_EQ(showsPart(i, lower, "img_got"), c.got && (!lower || member));
            }
        }
        screen->removeFromParent();
    }
}

TEST_F(SignViewTest, ClaimsForMembersAndOrdinaryPlayers) {
    const json bigId = 9007199254740993;  // no double holds it
    // Column 0 holds statuses 3 above and 2 below, column 1 holds 4 and 3, and column 2 holds 1
    // twice.
    json record = {{"loginNum", 1},
                   {"prizes", json::array({prize(11, 0, 1, 3), prize(bigId, 1, 1, 2), prize(12, 0, 2, 4),
                                           prize(22, 1, 2, 3), prize(13, 0, 3, 1), prize(23, 1, 3, 1)})}};
    on("GET", "/permit/draw", ok(json::array({{{"code", "icon_jinbi.png"}, {"value", 100}}})));
    // The reload returns seven days where the opened record has three, so seven columns afterwards
    // prove that the new record was drawn.
    on("GET", "/permit/list", ok(week(3)));
    // For a non-member the lower row answers with the toast before the status counts, so both a
    // claimable and a locked prize give the same text. In the upper row, or for a member, a
    // claimed or locked prize is passed over without a word.
    struct Case {
        bool member;
        std::size_t column;
        bool lower;
        const char* prizeId;  // null: nothing sent
        const char* toast;
    } cases[] = {
        {false, 0, true, nullptr, "需要开通会员才能领取"},  // claimable, but not for a non-member
        {false, 2, true, nullptr, "需要开通会员才能领取"},  // whatever the status
        {false, 0, false, nullptr, nullptr},                // claimed
        {false, 2, false, nullptr, nullptr},                // locked
        {false, 1, false, "12", nullptr},                   // open and claimable
        {true, 1, true, nullptr, nullptr},                  // claimed members' prize
        {true, 0, true, "9007199254740993", nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "member " << c.member << " column " << c.column << " lower " << c.lower);
        setDetail({{"coin", 0}, {"isVip", c.member ? 1 : 0}});
        open(record);
        server->clearRequests();
        recorder->clear();
        // Toasts pile up over the cases, so each one is measured against the number before its
        // tap.
        auto toastsBefore = toasts().size();
        ASSERT_TRUE(tapNode(cell(c.column, c.lower)));
        // The click sound belongs to the tap itself and is expected even where nothing is claimed.
        EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"sound/click.mp3"});
        EXPECT_FLOAT_EQ(cell(c.column, c.lower)->getScale(), 1) << "no press scale";
        settle();
        if (c.prizeId) {
            ASSERT_EQ(sent("/permit/draw"), 1u);
            EXPECT_EQ(last("/permit/draw").param("prizeId"), c.prizeId);
            EXPECT_EQ(last("/permit/draw").param("playerId"), "7");
            EXPECT_EQ(awards().size(), 1u);
            EXPECT_EQ(sent("/player/playerDetail"), 1u);
            EXPECT_EQ(sent("/permit/list"), 1u);
            EXPECT_EQ(columns(), 7u) << "rebuilt from the new record";
            // A pop-up left open would be counted by the next case that claims.
            closeAwards();
        } else {
            // Counts requests of every kind, so a stray details or list fetch would fail here too.
            EXPECT_EQ(server->requestCount(), 0u);
        }
        if (c.toast) {
            ASSERT_EQ(toasts().size(), toastsBefore + 1);
            EXPECT_EQ(toasts().back(), c.toast);
        } else {
            EXPECT_EQ(toasts().size(), toastsBefore);
        }
        screen->removeFromParent();
        advance(3);
    }
}

TEST_F(SignViewTest, ClaimFailuresOddSuccessesAndATapAfterTheWaitClaimsAgain) {
    // One column with both prizes claimable; the taps below use the upper cell, which needs no
    // membership.
    json record = {{"loginNum", 0}, {"prizes", json::array({prize(11, 0, 1, 2), prize(21, 1, 1, 2)})}};
    open(record);
    // a failed claim: the toast, no pop-up, no reload, and the cell can be claimed again
    on("GET", "/permit/draw", failed("今日已签到", 500));
    ASSERT_TRUE(tapNode(cell(0, false)));
    settle();
    EXPECT_EQ(toasts().back(), "今日已签到");
    EXPECT_TRUE(awards().empty());
    EXPECT_EQ(sent("/permit/list"), 0u);
    EXPECT_EQ(sent("/player/playerDetail"), 0u);

    // a tap while a claim runs lands on the wait indicator; once it has lifted, a tap claims again
    on("GET", "/permit/draw", okWithoutData());
    on("GET", "/permit/list", ok(nullptr));
    server->hold(path("/permit/draw"));
    server->clearRequests();
    ASSERT_TRUE(tapNode(cell(0, false)));
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
    ASSERT_TRUE(popWaitShowing());
    // The result is left unchecked, as the tap is meant to miss the cell; the held count after the
    // wait proves that no second claim went out.
    tapNode(cell(0, false));
    advance(5.1);
    EXPECT_EQ(server->heldCount(), 1u);
    EXPECT_FALSE(popWaitShowing());
    ASSERT_TRUE(tapNode(cell(0, false)));
    EXPECT_TRUE(server->waitForHeld(2, std::chrono::seconds(2)));
    // a success without a list opens no pop-up but still fetches the details and reloads; the null
    // record reads as one without prizes
    server->release(path("/permit/draw"));
    // The first settle brings in the two released claims, the second the details and lists they
    // ask for.
    settle();
    settle();
    // Counted since the requests were cleared above: both claims succeed, and each fetches the
    // details and the record for itself.
    EXPECT_EQ(sent("/permit/draw"), 2u);
    EXPECT_TRUE(awards().empty());
    EXPECT_EQ(sent("/player/playerDetail"), 2u);
    EXPECT_EQ(sent("/permit/list"), 2u);
    EXPECT_EQ(columns(), 0u);
}

TEST_F(SignViewTest, WithoutARecordItFetchesItsOwn) {
    on("GET", "/permit/list", ok(week(2)));
    // The message carries no record, so the screen starts without columns and fills when its own
    // request is answered.
    UIHelp::getInstance()->postMessage("link_layer", {{"link", 4}});
    screen = top<SignView>();
    ASSERT_TRUE(screen) << "link 4 opens the sign-in";
    EXPECT_EQ(columns(), 0u);
    settle();
    EXPECT_EQ(last("/permit/list").param("playerId"), "7");
    EXPECT_EQ(columns(), 7u);
    advance(0.2);
    // The same -79 as in the table for loginNum 2, so a record that arrives late is centred as
    // well.
    EXPECT_FLOAT_EQ(scrolled(), -79);
    // failed: empty, and the screen closes
    screen->removeFromParent();
    // Replaces the good reply for this path, so the second opening gets a failure.
    on("GET", "/permit/list", failed("签到未开放", 500));
    UIHelp::getInstance()->postMessage("link_layer", {{"link", 4}});
    screen = top<SignView>();
    settle();
    EXPECT_EQ(columns(), 0u);
    EXPECT_EQ(toasts().back(), "签到未开放");
    ASSERT_TRUE(clickNode(screen->getRootNode()->findPath("bg/btn_close")));
    EXPECT_FALSE(screen->getParent());
}

TEST_F(SignViewTest, ReachedFromTheMenu) {
    on("GET", "/permit/list", ok(week(2, 2)));
    // Set before the menu opens; with every prize at status 2, membership makes the label show in
    // both rows of the picture.
    setDetail({{"coin", 0}, {"isVip", 1}});
    auto menu = UIHelp::getInstance()->showLayer<ActivityView>();
    advance(0.2);
    ASSERT_TRUE(clickNode(menu->getRootNode()->findPath("bg/btn_sign")));
    settle();
    screen = top<SignView>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(sent("/permit/list"), 1u) << "the menu's record is drawn as it is";
    advance(0.3);
    EXPECT_EQ(columns(), 7u);
    screenshot("activity_sign.png");
}

}  // namespace
