/*
 * Tests the milestone path of LearnRecordView: how its rows look for each status and place, which
 * presses claim a reward, and what is sent and redrawn afterwards. openPath scripts the path's
 * reply, shows the screen and stores it in the fixture, where the row helpers look it up, so it
 * has to run or screen has to be set before they are used. A claim that succeeds makes the screen
 * request the path again, and the tests rely on this by scripting a changed path before they
 * press.
 */
#include <gmock/gmock.h>

#include "app/views/knowledge/LearnRecordView.h"
#include "stage/ui/Button.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/ListView.h"
#include "support/ExactIds.h"
#include "support/LoggedInTest.h"

using namespace testsupport;
using nlohmann::json;

namespace {

// The level is ten times the id, so milestone(3, 1) shows 30. A null drops leaves the field out
// altogether, while an empty array keeps it and holds no reward; the two are separate cases for
// the screen.
json milestone(int id, int status, json drops = json::array({{{"code", "icon_jinbi.png"}, {"value", 5}}})) {
    json m = {{"progressId", id}, {"level", id * 10}, {"status", status}};
    if (!drops.is_null()) m["drops"] = drops;
    return m;
}

class LearnMilestonesTest : public LoggedInTest {
protected:
    // The reply is scripted before the layer is shown, because opening it sends the request. The
    // counter is read once before settle to catch the opening text, which has a full-width colon,
    // unlike the counter drawn from a reply.
    std::shared_ptr<LearnRecordView> openPath(const json& list, json progress = 12) {
        on("GET", "/general/task/record/progress", ok({{"progress", progress}, {"progressBOS", list}}));
        screen = UIHelp::getInstance()->showLayer<LearnRecordView>();
        EXPECT_EQ(counter(), "累计做题：0道");
        settle();
        return screen;
    }
    std::string counter() { return textOf(screen->getRootNode()->findPath("bg/txt_num")); }
    std::shared_ptr<stage::ui::ListView> list() {
        return screen->getRootNode()->findAs<stage::ui::ListView>("bg/listview");
    }
    stage::NodePtr part(std::size_t row, const char* name) {
        return testsupport::rowInView(list(), row)->findByName(name);
    }
    bool shows(std::size_t row, const char* name) {
        auto n = part(row, name);
        return n && n->isVisible();
    }
    std::string picture(std::size_t row, const char* name) {
        auto v = std::dynamic_pointer_cast<stage::ui::ImageView>(part(row, name));
        return v ? v->getPictureName() : "<none>";
    }
    // Presses the row's claim button and lifts `moved` points to the right of where it pressed.
    void press(std::size_t row, float moved) {
        auto b = part(row, "btn_learn");
        auto s = b->getContentSize();
        auto p = b->convertToWorldSpace({s.width / 2, s.height / 2});
        director().injectTouch(stage::TouchPhase::Began, p);
        // With no distance the press goes straight from Began to Ended at the same point, as a
        // still finger would.
        if (moved > 0) director().injectTouch(stage::TouchPhase::Moved, {p.x + moved, p.y});
        director().injectTouch(stage::TouchPhase::Ended, {p.x + moved, p.y});
    }
    std::shared_ptr<LearnRecordView> screen;
};

TEST_F(LearnMilestonesTest, PathLooksByStatusAndPlace) {
    // Together these cover the three statuses, a reached milestone without the drops field and an
    // unreached one with an empty list.
    json path = json::array({milestone(1, 3), milestone(2, 2), milestone(3, 1), milestone(4, 3, nullptr),
                             milestone(5, 1, json::array())});
    openPath(path);
    EXPECT_EQ(counter(), "累计做题:12道");
    ASSERT_EQ(list()->getItemCount(), 5u);
    // Statuses 2 and 3 count as reached and status 2 alone can be claimed. The badge needs more
    // than status 3: the first and the fourth rows both have it, but only the first shows the
    // badge. The boxes alternate between x 50 and x 260, and the last row has no line below.
    struct Row {
        float boxX;
        bool reached, claim, badge, lineBelow;
    } rows[] = {
        {50, true, false, true, true},   {260, true, true, false, true},   {50, false, false, false, true},
        {260, true, false, false, true}, {50, false, false, false, false},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto& r = rows[i];
        // Odd counts the rows from one, so index 0 is the first, odd row and uses img_line_1.
        bool odd = i % 2 == 0;
        EXPECT_EQ(textOf(part(i, "txt_id")), std::to_string((i + 1) * 10));
        EXPECT_EQ(shows(i, "img_line_1"), odd);
        EXPECT_EQ(shows(i, "img_line_2"), !odd);
        EXPECT_EQ(part(i, "img_item_bg")->getPositionX(), r.boxX);
        EXPECT_EQ(picture(i, odd ? "img_line_1" : "img_line_2"),
                  r.reached ? "ui_line_2.png" : "ui_line_1.png");
        EXPECT_EQ(picture(i, "img_mid"), r.reached ? "ui_circle_2.png" : "ui_circle_1.png");
        // The reached line is drawn only where another row follows; the last row shows neither
        // this line nor the plain one.
        EXPECT_EQ(shows(i, "img_line_4"), r.reached && r.lineBelow);
        EXPECT_EQ(shows(i, "img_line_3"), r.lineBelow);
        EXPECT_EQ(shows(i, "btn_learn"), r.claim);
        EXPECT_EQ(shows(i, "btn_firsttip"), r.badge);
        // The badge takes the place of the reward box, so one of the two is shown on each row.
        EXPECT_EQ(shows(i, "img_item_bg"), !r.badge);
        // no art ships: every reward box keeps the template's picture
        EXPECT_EQ(picture(i, "img_item"), "Default/ImageFile.png");
    }
    EXPECT_TRUE(logContains("缺少资源icon/icon_jinbi.png"));
    // rows follow each other 110 points apart
    auto first = testsupport::rowInView(list(), 0), second = testsupport::rowInView(list(), 1);
    // The y axis points up, so the earlier row has the greater y.
    EXPECT_FLOAT_EQ(first->getPositionY() - second->getPositionY(), 110);
}

TEST_F(LearnMilestonesTest, OddRepliesDrawWhatTheyCan) {
    // The progress may come as a number or as text, and a reply without it counts as 0. A reply
    // without the list draws no rows.
    struct Case {
        const char* what;
        json data;
        std::string counter;
    } cases[] = {
        {"empty path", {{"progress", 4}, {"progressBOS", json::array()}}, "累计做题:4道"},
        {"no list", {{"progress", "9"}}, "累计做题:9道"},
        {"no number", {{"progressBOS", json::array({milestone(1, 1)})}}, "累计做题:0道"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        on("GET", "/general/task/record/progress", ok(c.data));
        screen = UIHelp::getInstance()->showLayer<LearnRecordView>();
        settle();
        EXPECT_EQ(counter(), c.counter);
        EXPECT_EQ(list()->getItemCount(), c.data.contains("progressBOS") ? c.data["progressBOS"].size() : 0u);
        screen->removeFromParent();
    }
    // a failed progress request keeps the opening counter and the empty path
    on("GET", "/general/task/record/progress", failed("网络不好"));
    screen = UIHelp::getInstance()->showLayer<LearnRecordView>();
    settle();
    // The full-width colon tells the untouched opening text from a drawn 0, which the "no number"
    // case above shows with a plain colon.
    EXPECT_EQ(counter(), "累计做题：0道");
    EXPECT_EQ(toasts().back(), "网络不好");
}

TEST_F(LearnMilestonesTest, ClaimTapThresholdAndEveryTapClaims) {
    openPath(json::array({milestone(1, 2), milestone(2, 2)}));
    // A tap ends less than the list's tap threshold from where it began.
    const float threshold = list()->getTapThreshold();
    // The limit itself is already too far: a press that moves by exactly the threshold does not
    // claim, one that stops 0.1 short of it does.
    struct Case {
        float moved;
        bool claims;
    } cases[] = {{0, true}, {threshold - 0.1f, true}, {threshold, false}, {threshold + 7, false}};
    // replies are chosen as the requests arrive, so the scripts go first
    on("GET", "/general/task/record/progressAward",
       ok(json::array({{{"code", "icon_jinbi.png"}, {"value", 5}}})));
    on("GET", "/general/task/record/progress",
       ok({{"progress", 12}, {"progressBOS", json::array({milestone(1, 3), milestone(2, 3)})}}));
    // Holding the claims keeps the path from being redrawn between the cases. Once a reply were
    // handled, the new path would show milestone 2 as claimed and there would be no button left to
    // press.
    server->hold(path("/general/task/record/progressAward"));
    std::size_t expected = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.moved);
        press(1, c.moved);
        // The expected count runs 1, 2, 2, 2 over the four cases.
        if (c.claims) ++expected;  // the button stays until the path is drawn again
        // A press that was moved away must not leave the button scaled, whether or not it claimed.
        EXPECT_FLOAT_EQ(part(1, "btn_learn")->getScale(), 1);
        EXPECT_TRUE(server->waitForHeld(expected, std::chrono::seconds(2)));
        EXPECT_EQ(server->heldCount(), expected);
    }
    EXPECT_TRUE(soundsPlayed().empty());
    press(0, 0);  // another milestone claims at once
    ASSERT_TRUE(server->waitForHeld(3, std::chrono::seconds(2)));
    auto claims = server->requestsTo(path("/general/task/record/progressAward"));
    ASSERT_EQ(claims.size(), 3u);
    // The first two claims are the repeated taps on the second milestone; the third, sent for the
    // other row, is only counted.
    EXPECT_EQ(claims[1].param("progressId"), "2");
    EXPECT_EQ(claims[0].param("progressId"), "2");
    EXPECT_EQ(claims[0].param("playerId"), "7");
    server->release(path("/general/task/record/progressAward"));
    settle();
    EXPECT_TRUE(logContains("award list: [{\"code\":\"icon_jinbi.png\",\"value\":5}]"));
    EXPECT_EQ(closeAwardLists(), 3 * kAwardDialog);  // one for each claim
    // One request from the opening and one reload for each of the three claims.
    EXPECT_EQ(sent("/general/task/record/progress"), 4u);
    EXPECT_TRUE(shows(0, "btn_firsttip"));
    EXPECT_FALSE(shows(1, "btn_learn"));
}

TEST_F(LearnMilestonesTest, FailedClaimCanBeClaimedAgainAndOtherStatusesSendNothing) {
    openPath(json::array({milestone(1, 2)}));
    on("GET", "/general/task/record/progressAward", failed("领取失败"));
    press(0, 0);
    settle();
    EXPECT_EQ(toasts().back(), "领取失败");
    EXPECT_FALSE(logContains("award list:"));
    // A failed claim does not redraw the path, so the button is still there for the next press.
    EXPECT_TRUE(shows(0, "btn_learn"));
    press(0, 0);
    settle();
    EXPECT_EQ(sent("/general/task/record/progressAward"), 2u);
    EXPECT_EQ(sent("/general/task/record/progress"), 1u);
    // a claim of data that is no list opens no award list but still redraws
    on("GET", "/general/task/record/progressAward", ok("done"));
    press(0, 0);
    settle();
    EXPECT_FALSE(logContains("award list:"));
    // The opening's request and the reload after this claim; the two failed claims added none.
    EXPECT_EQ(sent("/general/task/record/progress"), 2u);
    // The handler is called directly because rows with these statuses offer no claim button to
    // press. The claim count stays at the 3 presses made above.
    for (int status : {1, 3, 0}) screen->clickItemCell(milestone(1, status), 1);
    settle();
    EXPECT_EQ(sent("/general/task/record/progressAward"), 3u);
}

// The milestone's id and the player's go back with the claim as the server gave them.
TEST_F(LearnMilestonesTest, AClaimSendsBothIdsBackUnchanged) {
    on("GET", "/general/task/record/progressAward", ok(json::array()));
    for (const auto& c : testsupport::idCases()) {
        SCOPED_TRACE(c.what);
        // The player's id is set before the screen opens, and the same id is given to the
        // milestone, so one case checks both.
        GlobalUserItem::instance().init({{"token", "tok"}, {"id", c.id}});
        json m = milestone(1, 2);
        m["progressId"] = c.id;
        openPath(json::array({m}));
        server->clearRequests();
        press(0, 0);
        settle();
        auto claim = last("/general/task/record/progressAward");
        // The player's id goes out twice, in the header and as a parameter, and both have to keep
        // every digit.
        EXPECT_EQ(claim.header("playerId"), c.digits);
        EXPECT_EQ(claim.param("playerId"), c.digits);
        EXPECT_EQ(claim.param("progressId"), c.digits);
        closeAwardLists();
        screen->removeFromParent();
    }
}

TEST_F(LearnMilestonesTest, Screenshot) {
    openPath(json::array({milestone(1, 3), milestone(2, 2), milestone(3, 1), milestone(4, 1)}), 36);
    advance(0.3);
    screenshot("battle_milestones.png");
    EXPECT_THAT(visibleTexts(), testing::IsSupersetOf({"累计做题:36道", "学习天才", "可领取"}));
    // Unlike a claim, the close button takes effect through a plain click on the node, and the
    // screen leaves its parent at once.
    ASSERT_TRUE(clickNode(screen->getRootNode()->findPath("bg/btn_close")));
    EXPECT_FALSE(screen->getParent());
}

}  // namespace
