/*
 * Opens the detail screen of one place, feeds it records and list messages, and checks the
 * buttons, animations, dialogs and requests that follow. A test hands openPlace a record, which is
 * drawn without a fetch, and later lists reach the open screen through post. Replies come from
 * handlers set with on(), and a test that needs a reply to come late uses server->hold and
 * server->release around the taps; hold() without the server only builds a record. The view stays
 * in v, so a test can still question it after it has closed.
 */
#include "WorkFixture.h"
#include "app/views/common/AwardThreeView.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/travel/TakePetView.h"
#include "stage/ui/LoadingBar.h"

using namespace worktest;

namespace {

class WorkDetailViewTest : public WorkFixture {
protected:
    // The record goes in as the view's data and the place number as a separate value. Sets v,
    // which buttons(), icon() and coin() read, so it has to run first.
    std::shared_ptr<WorkDetailView> openPlace(int index, json record) {
        ViewArgs args = ViewArgs::withData(std::make_shared<Json>(std::move(record)));
        args.values = std::make_shared<Json>(json{{"index", index}});
        v = open<WorkDetailView>(std::move(args));
        return v;
    }
    // The buttons shown at the bottom and on the place, by name.
    std::vector<std::string> buttons() {
        // The result follows the order of the list below, so expected lists must name the buttons
        // in the same order.
        std::vector<std::string> out;
        for (auto n : {"btn_add", "btn_quick", "btn_tomorrow", "btn_take_end", "bar", "Panel_4"})
            if (shown(at(v, n))) out.push_back(n);
        return out;
    }
    stage::NodePtr icon() { return at(v, "bg/place/bar/icon"); }
    // A child of the icon: it travels along with the walk while its own action moves it up.
    stage::NodePtr coin() { return at(v, "bg/place/bar/icon/coin"); }
    std::shared_ptr<WorkDetailView> v;
};

TEST_F(WorkDetailViewTest, TheBottomButtonFollowsStatusProgressSpeedUpsAndMembership) {
    // At progress 100 or more btn_tomorrow shows, even with speed-ups left. Below that, speed-ups
    // left give btn_quick; with none left a member gets btn_tomorrow and others get neither. So 40
    // with 2 left shows btn_quick and "(2)次", and 130 with "3" left shows btn_tomorrow.
    struct Case {
        const char* what;
        json record;
        bool vip;
        std::vector<std::string> shown;
        std::string count;
    } cases[] = {
        {"free", hold(2, 0), false, {"btn_add"}, ""},
        {"working", hold(2, 1, 40, 2), false, {"btn_quick", "btn_take_end", "bar", "Panel_4"}, "(2)次"},
        {"complete with speed-ups left",
         hold(2, 1, 100, 2),
         false,
         {"btn_tomorrow", "btn_take_end", "bar", "Panel_4"},
         ""},
        {"complete, sent as text",
         hold(2, 1, "100", 2),
         false,
         {"btn_tomorrow", "btn_take_end", "bar", "Panel_4"},
         ""},
        {"past complete",
         hold(2, 1, 130, "3"),
         false,
         {"btn_tomorrow", "btn_take_end", "bar", "Panel_4"},
         ""},
        {"no speed-up left, member",
         hold(2, 1, 40, 0),
         true,
         {"btn_tomorrow", "btn_take_end", "bar", "Panel_4"},
         ""},
        {"no speed-up left", hold(2, 1, 40, 0), false, {"btn_take_end", "bar", "Panel_4"}, ""},
        {"speed-ups as text",
         hold(2, 1, "40", "5"),
         false,
         {"btn_quick", "btn_take_end", "bar", "Panel_4"},
         "(5)次"},
    };
    // Opened once as a free place; each case then arrives as a message, so it must also clear what
    // the case before left on the screen.
    openPlace(2, hold(2, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setVip(c.vip);
        // Another place comes first in the list, so drawing the first entry would show the wrong
        // record. Membership is set beforehand because the message triggers the redraw.
        post(json::array({hold(1, 1), c.record}));
        EXPECT_EQ(buttons(), c.shown);
        if (!c.count.empty()) {
            EXPECT_EQ(textOf(at(v, "btn_quick/txt_num")), c.count);
        }
    }
    // The last case is on the screen now: its progress "40" fills the bar to 40, and 160 is the
    // sum that hold() puts in each record.
    auto fill = std::dynamic_pointer_cast<stage::ui::LoadingBar>(at(v, "bg/place/bar/progressBar"));
    EXPECT_FLOAT_EQ(fill->getPercent(), 40);
    EXPECT_EQ(textOf(at(v, "Panel_4/txt_coin")), "160");
    // A list without this place changes nothing.
    post(json::array({hold(1, 0)}));
    // Index 7 is the last case, the one still drawn; a case added after it needs this index moved.
    EXPECT_EQ(buttons(), cases[7].shown);
}

TEST_F(WorkDetailViewTest, TwoListsLeaveOneWalkAndOneRisingCoin) {
    openPlace(1, hold(1, 1));
    EXPECT_TRUE(icon()->getActionByTag(WorkDetailView::kWalkTag));
    advance(1);
    // Taken after one second of walking. A walk started anew by the lists would be only a tenth of
    // a second in at the next check, short of this x.
    float x = icon()->getPositionX();
    post(places);
    post(places);
    EXPECT_EQ(icon()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(coin()->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(shown(coin()));
    advance(0.1);
    EXPECT_GT(icon()->getPositionX(), x);  // the walk goes on, not restarted
    // Three seconds since the screen opened: the far end of the bar.
    advance(1.7);
    EXPECT_NEAR(icon()->getPositionX(), WorkDetailView::kWalkEnd, 1);
}

TEST_F(WorkDetailViewTest, CollectingOneFoldOrThreeFoldShowsTheCoinsHeldAtTheTapTimesTheMultiple) {
    struct Case {
        bool vip;
        const char* button;
        const char* path;
        int shown;
    } cases[] = {{false, "btn_one", "/player/hold/award", 160},
                 {true, "btn_three", "/player/hold/multipleAward", 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        server->clearRequests();
        setVip(c.vip);
        // The list fetched after the claim says 0 held, so 160 and 480 can only come from the sum
        // at the tap: 160 times 1, and 160 times 3.
        json after = places;
        after[0]["realized"] = 0;
        on("GET", "/player/hold/list", ok(after));
        openPlace(1, hold(1, 1));
        ASSERT_TRUE(clickIn(v, "btn_collect"));
        auto claim = top<AwardThreeView>();
        ASSERT_TRUE(claim);
        // The claim dialog gets the single sum in both cases; the multiple shows up in the award
        // view.
        EXPECT_EQ((*claim->_data)[0]["num"], 160);
        ASSERT_TRUE(clickIn(claim, c.button));
        settle();
        EXPECT_EQ(sent(c.path), 1u);
        EXPECT_EQ(sentValue(c.path, "playerHoldId"), "9001");
        EXPECT_EQ(sentValue(c.path, "playerId"), std::to_string(kPlayer));
        EXPECT_EQ(last(c.path).query.count("takeNumber"), 0u);
        EXPECT_EQ(sent("/player/hold/list"), 1u);
        auto award = top<AwardView>();
        ASSERT_TRUE(award);
        EXPECT_EQ((*award->_data)[0]["num"], c.shown);
        EXPECT_GE(sent("/player/playerDetail"), 1u);
        for (auto& s : UIHelp::getInstance()->shownViews())
            if (s != v) s->removeFromParent();
        v->removeFromParent();
        advance(0.01);
    }
}

TEST_F(WorkDetailViewTest, AssigningAPetSendsThePlaceAndThePetAndFetchesTheList) {
    // The player's pet and the one in the reply share petId 1; the id to be sent, playerPetId,
    // comes only with the reply, hence the settle before the pet is tapped.
    GlobalUserItem::instance().setPlayerPets(
        json::array({{{"petId", 1}, {"icon", "dog2.png"}, {"status", 1}}}));
    on("POST", "/player/pet/listWithMissionStatus",
       ok({{"playerPets",
            json::array(
                {{{"petId", 1}, {"playerPetId", kBigId}, {"holdStatus", 1}, {"vostrelStatus", 1}}})}}));
    openPlace(3, hold(3, 0));
    ASSERT_TRUE(clickIn(v, "btn_add"));
    auto picker = top<TakePetView>();
    ASSERT_TRUE(picker);
    settle();
    ASSERT_TRUE(clickIn(picker, "pet1/btn"));
    ASSERT_TRUE(clickIn(picker, "bottom_work/btn_confirm"));
    settle();
    EXPECT_EQ(sentValue("/player/hold/hold", "holdId"), "3");
    // This is 2^53 + 1, which a double would round to 9007199254740992, so the id must never pass
    // through one.
    EXPECT_EQ(sentValue("/player/hold/hold", "playerPetId"), "9007199254740993");
    EXPECT_EQ(sent("/player/hold/list"), 1u);
}

// Each action's reply to a closed screen: nothing follows it, the list fetch included.
TEST_F(WorkDetailViewTest, AReplyAfterTheScreenClosedRunsNoFollowUp) {
    struct Case {
        const char* button;
        const char* path;
    } cases[] = {{"btn_quick", "/player/hold/speed"},
                 {"btn_take_end", "/player/hold/leave"},
                 {"btn_one", "/player/hold/award"},
                 {"btn_add", "/player/hold/hold"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server->clearRequests();
        // Assigning a pet starts from a free place; the other three actions need an occupied one.
        bool free = std::string(c.path) == "/player/hold/hold";
        openPlace(1, hold(1, free ? 0 : 1));
        // Held before the tap, so that the reply cannot arrive while the screen is open.
        server->hold(path(c.path));
        if (free) {
            v->doWork(1, kBigId);
        } else if (std::string(c.button) == "btn_one") {
            ASSERT_TRUE(clickIn(v, "btn_collect"));
            ASSERT_TRUE(clickIn(top<AwardThreeView>(), c.button));
            if (auto claim = top<AwardThreeView>()) claim->removeFromParent();
        } else {
            ASSERT_TRUE(clickIn(v, c.button));
        }
        advance(0.1);
        v->removeFromParent();
        advance(0.01);
        server->release(path(c.path));
        settle();
        advance(0.1);
        EXPECT_EQ(sent(c.path), 1u);
        EXPECT_EQ(sent("/player/hold/list"), 0u);
        bool claimed = std::string(c.button) == "btn_one";
        EXPECT_EQ(sent("/player/playerDetail"), claimed ? 1u : 0u);  // only the claim dialog's own
        EXPECT_FALSE(top<AwardView>());
        EXPECT_FALSE(has(toasts(), "加速成功"));
    }
}

// No button waits for a reply: a failed or empty follow-up list leaves every button alive.
TEST_F(WorkDetailViewTest, ButtonsStayAliveWhateverTheFollowUpListBrings) {
    // The screen is drawn from the record given to openPlace, so these lists matter only after the
    // claim: an error, a success with null data and an empty array.
    for (json list : {json(failed("列表失败")), ok(nullptr), ok(json::array())}) {
        SCOPED_TRACE(list.dump());
        server->clearRequests();
        on("GET", "/player/hold/list", list);
        openPlace(1, hold(1, 1));
        ASSERT_TRUE(clickIn(v, "btn_collect"));
        ASSERT_TRUE(clickIn(top<AwardThreeView>(), "btn_one"));
        settle();
        EXPECT_EQ(sent("/player/hold/award"), 1u);
        for (auto& s : UIHelp::getInstance()->shownViews())
            if (s != v) s->removeFromParent();
        advance(0.01);
        ASSERT_TRUE(clickIn(v, "btn_collect"));
        ASSERT_TRUE(clickIn(top<AwardThreeView>(), "btn_one"));
        settle();
        EXPECT_EQ(sent("/player/hold/award"), 2u);
        for (auto& s : UIHelp::getInstance()->shownViews())
            if (s != v) s->removeFromParent();
        advance(0.01);
        server->hold(path("/player/hold/leave"));
        ASSERT_TRUE(clickIn(v, "btn_take_end"));
        // The first leave is still unanswered, yet the second tap sends one too, which the count
        // of 2 below confirms.
        ASSERT_TRUE(clickIn(v, "btn_take_end"));
        advance(0.1);
        // A collection while the leave is out still opens the claim dialog.
        ASSERT_TRUE(clickIn(v, "btn_collect"));
        EXPECT_TRUE(top<AwardThreeView>());
        server->release(path("/player/hold/leave"));
        settle();
        advance(0.01);
        EXPECT_EQ(sent("/player/hold/leave"), 2u);
        for (auto& s : UIHelp::getInstance()->shownViews()) s->removeFromParent();
        advance(0.01);
    }
}

TEST_F(WorkDetailViewTest, SpeedUpsGoOutOnEachTapASecondApartAndBurstTheCoin) {
    openPlace(1, hold(1, 1));
    server->hold(path("/player/hold/speed"));
    ASSERT_TRUE(clickIn(v, "btn_quick"));
    // Both taps go out before either reply; each reply then fetches its own list, which gives 2
    // fetches.
    ASSERT_TRUE(clickIn(v, "btn_quick"));
    advance(0.1);
    server->release(path("/player/hold/speed"));
    settle();
    EXPECT_EQ(sent("/player/hold/speed"), 2u);
    EXPECT_EQ(sentValue("/player/hold/speed", "playerHoldId"), "9001");
    EXPECT_TRUE(has(toasts(), "加速成功"));
    EXPECT_EQ(sent("/player/hold/list"), 2u);
}

TEST_F(WorkDetailViewTest, TheSpeedUpBurstShootsTheCoinThenTheSlowRiseReturns) {
    openPlace(1, hold(1, 1));
    v->petSpeedCoin();
    advance(0.2);  // fade in, then 52 points up in a tenth of a second
    EXPECT_NEAR(coin()->getPositionY(), WorkDetailView::kCoinBurstHigh, 0.5);
    EXPECT_EQ(coin()->getNumberOfRunningActions(), 1u);
    advance(2.85);  // the delay has ended: the slow rise again, from its start
    EXPECT_EQ(coin()->getNumberOfRunningActions(), 1u);
    advance(0.55);
    EXPECT_NEAR(coin()->getPositionY(), WorkDetailView::kCoinHigh, 3);
    // A free place bursts nothing.
    post(json::array({hold(1, 0)}));
    // Clears whatever the redraw left running, so an action counted afterwards could only come
    // from petSpeedCoin.
    coin()->stopAllActions();
    v->petSpeedCoin();
    EXPECT_EQ(coin()->getNumberOfRunningActions(), 0u);
}

TEST_F(WorkDetailViewTest, LeavingClosesOnSuccessAndStaysOnFailure) {
    on("GET", "/player/hold/leave", failed("不能离开"));
    openPlace(1, hold(1, 1));
    ASSERT_TRUE(clickIn(v, "btn_take_end"));
    settle();
    EXPECT_TRUE(has(toasts(), "不能离开"));
    EXPECT_TRUE(v->isRunning());
    EXPECT_EQ(sent("/player/hold/list"), 0u);
    on("GET", "/player/hold/leave", ok(nullptr));
    ASSERT_TRUE(clickIn(v, "btn_take_end"));
    settle();
    advance(0.01);
    EXPECT_FALSE(v->getParent());
    // The list is fetched although the view closes itself on this reply; a screen closed before
    // its reply came fetches nothing.
    EXPECT_EQ(sent("/player/hold/list"), 1u);
}

// Replies of the wrong type draw as the readers read them and never make up an id.
TEST_F(WorkDetailViewTest, RecordsOfTheWrongTypeDrawAndSendOnlyWhatTheyCarry) {
    // A hasTime of 0.5 counts as something left and brings btn_quick, while true counts as none. A
    // realized of 1.5 keeps its fraction, an array reads as 0, and the ids "77" and 78 both go out
    // as their digits.
    struct Case {
        const char* what;
        json record;
        std::vector<std::string> buttons;
        const char* coins;  // null: a free place
        const char* sentId;
    } cases[] = {
        {"status as text",
         {{"status", "1"}, {"playerHoldId", "77"}, {"progress", "100"}, {"realized", "5"}},
         {"btn_tomorrow", "btn_take_end", "bar", "Panel_4"},
         "5",
         "77"},
        {"status null is free",
         {{"status", nullptr}, {"pets", json::object()}},
         {"btn_add"},
         nullptr,
         nullptr},
        {"pets a record, counts of no number",
         {{"status", 1},
          {"playerHoldId", 78},
          {"pets", {{"icon", "x.png"}}},
          {"hasTime", true},
          {"realized", json::array()},
          {"progress", "abc"}},
         {"btn_take_end", "bar", "Panel_4"},
         "0",
         "78"},
        {"a fraction of speed-ups",
         {{"status", 1}, {"playerHoldId", 79}, {"hasTime", 0.5}, {"realized", 1.5}},
         {"btn_quick", "btn_take_end", "bar", "Panel_4"},
         "1.5",
         "79"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->clearRequests();
        openPlace(1, c.record);
        EXPECT_EQ(buttons(), c.buttons);
        if (c.coins) {
            EXPECT_EQ(textOf(at(v, "bg/place/Panel_4/txt_coin")), c.coins);
            ASSERT_TRUE(clickIn(v, "btn_take_end"));
            settle();
            EXPECT_EQ(sentValue("/player/hold/leave", "playerHoldId"), c.sentId);
        }
        for (auto& s : UIHelp::getInstance()->shownViews()) s->removeFromParent();
        advance(0.01);
    }
}

TEST_F(WorkDetailViewTest, TheAboutDialogExplainsThePay) {
    openPlace(1, hold(1, 1));
    ASSERT_TRUE(clickIn(v, "btn_about"));
    auto dialog = v->getChildByName("about_dialog");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(has(visibleTexts(), "打工"));
    EXPECT_EQ(server->requests().size(), 0u);
}

TEST_F(WorkDetailViewTest, Screenshot) {
    setVip(true);
    openPlace(1, hold(1, 1, 40, 2));
    advance(1);
    screenshot("work_place_detail.png");
    // A member with 2 speed-ups left at progress 40 still sees the texts of btn_quick, as
    // membership matters once none are left. The texts must match in order as well.
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"已赚取:", "160", "领取", "加速", "(2)次"}));
}

}  // namespace
