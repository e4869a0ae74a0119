/*
 * Runs the wish screen through a whole round: a tap on the stake sends the wish, five reels spin
 * to the returned value, and six seconds later the panel hides, the award pops up and the screen
 * fetches its record again. The wall clock is pinned in SetUp(), so countdown texts come out
 * exact, and advance() steps through the spin to read reel positions at chosen moments. wish()
 * needs a screen stored by open() and a player who can pay the stake. A /wishing/detail reply has
 * to be scripted before the six seconds are over.
 */
#include <cstdlib>
#include <ctime>

#include "ActivityFixture.h"
#include "app/views/activity/ActivityView.h"
#include "app/views/activity/WishView.h"
#include "app/views/common/AwardItem.h"
#include "app/views/common/CommonDialog.h"
#include "config.h"

using namespace activitytest;

namespace {

class WishViewTest : public ActivityFixture {
protected:
    // Dates the server writes are counted from this wall-clock second.
    static constexpr std::int64_t kWall = 1'000'000;
    // The base class sets up first, since the director and the player details are used right
    // after. The 1000 coins cover the default stake of 100, so tests not concerned with coins can
    // wish at once.
    void SetUp() override {
        ActivityFixture::SetUp();
        director().setWallSeconds(kWall);
        setDetail({{"coin", 1000}, {"isVip", 0}});
    }
    // The local date and time `seconds` from the wall clock, as the server writes it.
    std::string localDate(std::int64_t seconds) {
        std::time_t t = static_cast<std::time_t>(director().wallSeconds() + seconds);
        std::tm tm{};
        localtime_r(&t, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
        return buf;
    }
    // The end lies 3 hours, 2 minutes and 5 seconds ahead, which the countdown shows as 3时2分,
    // without the seconds.
    json detail(int input = 100) { return {{"input", input}, {"lostTime", localDate(3 * 3600 + 125)}}; }
    // A null pointer leaves the view's data unset, which means no wish is left. That differs from
    // a record whose fields are null.
    std::shared_ptr<WishView> open(const json* record) {
        ViewArgs args;
        if (record) args.data = std::make_shared<json>(*record);
        screen = UIHelp::getInstance()->showLayer<WishView>(std::move(args));
        advance(0.6);
        return screen;
    }
    stage::NodePtr bg() { return screen->getRootNode()->getChildByName("bg"); }
    // The spin panel stands beside the main bg under the root, and it has a child of its own
    // called bg that holds the reels.
    stage::NodePtr panel() { return screen->getRootNode()->getChildByName("wishPanel"); }
    stage::NodePtr btn1() { return bg()->getChildByName("btn1"); }
    std::string coinLine() { return textOf(bg()->getChildByName("txt_coin")); }
    // Two nodes are called txt_coin: the one under bg shows the player's coins, the one inside the
    // button the stake. Going through direct children keeps them apart.
    std::string stake() { return textOf(btn1()->getChildByName("txt_coin")); }
    std::string countdown() {
        return textOf(bg()->getChildByName("panel")->getChildByName("bottom")->getChildByName("Text_2"));
    }
    // The height of reel k's strip, with k from 1 to 5; the larger the value, the later the glyph
    // in view.
    float reel(int k) {
        return panel()
            ->getChildByName("bg")
            ->getChildByName("item" + std::to_string(k))
            ->getChildByName("num")
            ->getPositionY();
    }
    // The glyphs of the five reels from left to right, "?" for a strip between glyphs.
    std::string reading() {
        std::string out;
        // Reel 1 is the rightmost, so counting down gives the text from left to right.
        for (int k = WishView::kReels; k >= 1; --k) {
            double p = reel(k);
            // The "k" rests at 899.76, off the 69-point grid of the digits, so it is compared by
            // itself. Digit d rests at (d + 2) * 69, so 276 reads as 276 / 69 - 2 = 2. The
            // untouched position 69 gives -1 and therefore "?".
            if (std::abs(p - WishView::restingPlace("k")) < 0.01)
                out += "k";
            else if (double n = p / WishView::kGlyph - 2;
                     std::abs(n - std::round(n)) < 0.001 && n >= 0 && n <= 9)
                out += std::to_string(static_cast<int>(std::round(n)));
            else
                out += "?";
        }
        return out;
    }
    // Taps the stake and answers the wish, the details and the home's pet list.
    void wish(const json& result) {
        // Returns with the spin under way, so callers measure the six seconds from here. The
        // second settle takes in what the wish's own reply asks for.
        on("GET", "/wishing/input", ok(result));
        ASSERT_TRUE(clickNode(btn1()));
        settle();
        settle();
        EXPECT_FALSE(popWaitShowing());
    }

    // The address holds for the whole process until it is set again, so a test that changes it
    // must put the server's own back.
    static void pointAt(const std::string& base) {
        ::setenv("PETWATCH_SERVER", base.c_str(), 1);
        config::reload();
    }

    std::shared_ptr<WishView> screen;
};

TEST_F(WishViewTest, DrawsTheRecordTheCoinsAndTheStateWithoutOne) {
    setDetail({{"coin", 123456}, {"isVip", 0}});
    json d = detail(250);
    open(&d);
    EXPECT_EQ(coinLine(), "123456") << "no units";
    EXPECT_EQ(countdown(), "活动倒计时：3时2分");
    EXPECT_EQ(stake(), "250");
    EXPECT_TRUE(shows(btn1()));
    EXPECT_FALSE(shows(panel()));
    EXPECT_EQ(textOf(bg()->getChildByName("panel")->getChildByName("top")->getChildByName("Text_2")),
              "许愿最多可将金币翻3倍");
    // From a minute up the seconds are dropped; below that only seconds are shown. A past, missing
    // or unreadable date counts as 0 seconds, yet the stake button stays, since a record still
    // exists. Without any record the line says all wishes are done and the button goes.
    struct Case {
        json lostTime;
        const char* line;
    } cases[] = {
        {localDate(-5), "活动倒计时：0秒"},  {localDate(0), "活动倒计时：0秒"},
        {localDate(59), "活动倒计时：59秒"}, {localDate(2 * 86400 + 3600 + 60), "活动倒计时：2天1时1分"},
        {nullptr, "活动倒计时：0秒"},        {"不是日期", "活动倒计时：0秒"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.lostTime.dump());
        screen->removeFromParent();
        json record = {{"input", 100}, {"lostTime", c.lostTime}};
        open(&record);
        EXPECT_EQ(countdown(), c.line);
        EXPECT_TRUE(shows(btn1()));
    }
    screen->removeFromParent();
    open(nullptr);
    EXPECT_EQ(countdown(), "您已完成所有许愿");
    EXPECT_FALSE(shows(btn1()));
    EXPECT_EQ(coinLine(), "123456");
}

TEST_F(WishViewTest, AWishNeedsTheStakeInCoins) {
    // Having exactly the stake is enough: 100 coins against 100 is sent, 99 is not.
    struct Case {
        double coins;
        bool sent;
    } cases[] = {{100, true}, {99, false}, {0, false}};
    on("GET", "/wishing/input", failed("许愿池已关闭", 500));
    for (auto& c : cases) {
        SCOPED_TRACE(c.coins);
        setDetail({{"coin", c.coins}});
        json d = detail(100);
        open(&d);
        server->clearRequests();
        ASSERT_TRUE(clickNode(btn1()));
        settle();
        EXPECT_EQ(sent("/wishing/input"), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(last("/wishing/input").param("bizType"), "1");
            EXPECT_EQ(last("/wishing/input").param("playerId"), "7");
            // a failed wish: the server's text, no reels, the record stays
            EXPECT_EQ(toasts().back(), "许愿池已关闭");
            EXPECT_FALSE(shows(panel()));
            // Five question marks mean the strips still stand at their starting place, so no reel
            // has moved.
            EXPECT_EQ(reading(), "?????");
            EXPECT_EQ(stake(), "100");
        }
        screen->removeFromParent();
    }
}

TEST_F(WishViewTest, ValueToReelGlyphsAndTheHandOverAtSixSeconds) {
    // Up to 99999 the reels show five digits with leading zeros. From 100000 they show the
    // thousands in four digits and a "k": 123456 becomes 0123k, and 12345678 has 12345 thousands,
    // of which the last four remain, giving 2345k.
    struct Case {
        json value;
        const char* reads;
        const char* award;  // the number the pop-up shows
    } cases[] = {
        {0, "00000", "0"},
        {300, "00300", "300"},
        {99999, "99999", "99999"},
        {100000, "0100k", "100000"},
        {123456, "0123k", "123456"},
        {12345678, "2345k", "12345678"},
        {300.0, "00300", "300"},
        {nullptr, "00000", "0"},
        {"300", "00300", "300"},  // the number reader reads the text
        // the reels are for whole numbers from 0 up; the pop-up shows what the reader reads
        {-5, "00000", "-5"},
        {2.5, "00000", "2.5"},
        {18446744073709551615u, "00000", "18446744073709551615"},
        {1e20, "00000", "100000000000000000000"},
    };
    on("GET", "/wishing/detail", ok(detail()));
    for (auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        json d = detail();
        open(&d);
        // Cleared after opening, so the counts below belong to this wish alone.
        server->clearRequests();
        // The null case is sent as an object without a value, which must read as 0.
        wish(c.value.is_null() ? json::object() : json{{"value", c.value}});
        EXPECT_EQ(sent("/player/playerDetail"), 1u) << "the details are fetched with the wish";
        EXPECT_TRUE(shows(panel()));
        // 5.9 and then 0.11 seconds put one look on either side of the six-second mark. Before it
        // there is no pop-up and no refresh; after it both must have happened.
        advance(5.9);
        EXPECT_EQ(reading(), c.reads) << "every reel at rest before the panel hides";
        EXPECT_TRUE(shows(panel()));
        EXPECT_TRUE(awards().empty());
        EXPECT_EQ(sent("/wishing/detail"), 0u);
        advance(0.11);
        EXPECT_FALSE(shows(panel()));
        ASSERT_EQ(awards().size(), 1u);
        EXPECT_EQ(awards()[0]->getLocalZOrder(), LayerZIndex::Dialog);
        // The pop-up gets a list with one entry made up from the wish's value, as the server sends
        // no award list here.
        const json& items = *awards()[0]->_data;
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]["icon"], "icon_jinbi.png");
        EXPECT_EQ(AwardItem::numText(items[0]), c.award);
        EXPECT_TRUE(testsupport::has(visibleTexts(), c.award));
        settle();
        EXPECT_EQ(sent("/wishing/detail"), 1u);
        EXPECT_FALSE(last("/wishing/detail").param("playerId") != std::string("7"));
        EXPECT_EQ(reading(), c.reads) << "the strips stay where they rest";
        closeAwards();
        screen->removeFromParent();
    }
}

TEST_F(WishViewTest, ReelTimings) {
    on("GET", "/wishing/detail", ok(detail()));
    json d = detail();
    open(&d);
    wish({{"value", 12345678}});  // reads 2 3 4 5 k: reel 1 ends on "k"
    // A strip's first "0" is at 138 and the next at 138 + 10 * 69 = 828. Reel 1 starts at 0.3,
    // reaches 828 in 1.5 seconds, loops once more from 138, and at 3.3 sets off for "k", which it
    // reaches after 1.63 seconds at 4.93. Reel 5 settles from 4.5 to 5.0.
    struct Mark {
        double at;
        int reel;
        double position;
    } marks[] = {
        {0.29, 1, 69},                                  // not started
        {1.0, 1, 69 + (828 - 69) * 0.7 / 1.5},          // the first move, from "?"
        {1.0, 5, 69},                                   //
        {2.55, 1, 138 + 690 * 0.75 / 1.5},              // the loop again from the first "0"
        {3.31, 1, 138 + (899.76 - 138) * 0.01 / 1.63},  // settled: back to "0" at once, on to "k"
        {4.115, 1, 138 + (899.76 - 138) * 0.5},         // half of the 1.63 s to "k"
        {4.51, 5, 138 + (276 - 138) * 0.01 / 0.5},      // the last reel settles towards "2"
        {4.75, 5, 207},                                 // half of its 0.5 s
        {4.95, 1, 899.76},                              // at rest, off the glyph grid
        {5.0, 5, 276},                                  //
    };
    double now = 0;
    for (auto& m : marks) {
        SCOPED_TRACE(testing::Message() << m.at << " reel " << m.reel);
        // The marks must stay in order of time, as the clock only moves forward. Two marks at the
        // same moment read two reels without a step between them.
        if (m.at > now) advance(m.at - now);
        now = std::max(now, m.at);
        // At 460 points a second, a tolerance of 1.5 points allows for about 3 milliseconds.
        EXPECT_NEAR(reel(m.reel), m.position, 1.5);
        if (m.at == 2.55) screenshot("activity_wish_spin.png");
    }
    advance(6 - now);
    // a second wish starts every reel from the glyph the first left it on
    closeAwards();
    settle();
    wish({{"value", 7}});
    // No reel has started after 0.1 seconds, so the glyphs of the first wish are still to be seen.
    advance(0.1);
    EXPECT_EQ(reading(), "2345k");
    // At 0.6 seconds reel 1 has been moving for 0.3. Its first move leads from 899.76 to the "0"
    // at 828, hence downwards.
    advance(0.5);
    EXPECT_LT(reel(1), WishView::restingPlace("k")) << "from k the first move goes down";
    advance(5.5);
    EXPECT_EQ(reading(), "00007");
}

TEST_F(WishViewTest, NothingTapsThroughTheSpinAndClosingEndsIt) {
    on("GET", "/wishing/detail", ok(detail()));
    json d = detail();
    open(&d);
    server->hold(path("/wishing/input"));
    on("GET", "/wishing/input", ok({{"value", 300}}));
    ASSERT_TRUE(clickNode(btn1()));
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
    advance(5.1);  // the wait indicator lifts, the wish still runs
    // The stake can be reached again once the indicator is gone, but the running wish keeps a
    // second one from being sent.
    ASSERT_TRUE(clickNode(btn1()));
    EXPECT_EQ(server->heldCount(), 1u) << "one wish at a time";
    server->release(path("/wishing/input"));
    settle();
    settle();
    ASSERT_TRUE(shows(panel()));
    // While the panel is up, neither button may act: the screen stays, and the wish count checked
    // below stays at 1.
    for (const char* b : {"btn1", "btn_close"}) {
        ASSERT_TRUE(clickNode(bg()->getChildByName(b)));
        EXPECT_TRUE(screen->getParent()) << b;
    }
    EXPECT_EQ(sent("/wishing/input"), 1u);
    advance(6);
    ASSERT_EQ(awards().size(), 1u);
    closeAwards();
    settle();
    // closing mid-spin ends the ride: no pop-up later
    wish({{"value", 5}});
    advance(2);
    // The close button does nothing during a spin, so the node above the root is taken out
    // directly.
    screen->getRootNode()->getParent()->removeFromParent();
    // 2 + 5 = 7 seconds, past the mark at which the pop-up would have opened.
    advance(5);
    EXPECT_TRUE(awards().empty());
}

TEST_F(WishViewTest, OwnRefreshByOutcome) {
    // A status of 200 sends the reply as json, another number above 0 sends an empty body with
    // that status, and 0 points the client at a port where nobody answers.
    struct Case {
        const char* what;
        json reply;
        int status;
        const char* countdown;  // the line after the refresh
        bool accountNotice;
    } cases[] = {
        {"a record", ok({{"input", 300}, {"lostTime", nullptr}}), 200, "活动倒计时：0秒", false},
        {"success without data", okWithoutData(), 200, "您已完成所有许愿", false},
        {"no wish left", failed("次数已用完", ActivityView::kNoWishLeft), 200, "您已完成所有许愿", false},
        {"none today", failed("次数已用完", ActivityView::kNoWishLeftToday), 200, "您已完成所有许愿", false},
        // whatever the failure, it is handled here, silently, and there is no wish left
        {"other failure", failed("服务器忙", 500), 200, "您已完成所有许愿", false},
        {"not json", nullptr, 503, "您已完成所有许愿", false},
        {"account taken over", failed("账号在别处登录", 4002), 200, "您已完成所有许愿", false},
        {"server unreachable", nullptr, 0, "您已完成所有许愿", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        setDetail({{"coin", 1000}});
        json d = detail();
        open(&d);
        // The wish is sent while the server can still be reached. The reply for the refresh is
        // chosen afterwards, during the spin.
        wish({{"value", 40}});
        // Changed after the wish fetched its details, so 1040 appears only if the refresh draws
        // the coin line anew.
        setDetail({{"coin", 1040}});
        if (c.status == 200)
            server->on("GET", path("/wishing/detail"), Reply::json(c.reply));
        else if (c.status != 0)
            server->on("GET", path("/wishing/detail"), Reply::empty(c.status));
        else
            pointAt("http://127.0.0.1:1");  // nothing listens there
        auto toastsBefore = toasts().size();
        // Just past the hand-over, which hides the panel and starts the refresh; settle() then
        // waits for its outcome.
        advance(6.01);
        settle();
        // Put back before anything is checked, so that the next case reaches the server again.
        pointAt(server->baseUrl());
        EXPECT_EQ(countdown(), c.countdown);
        EXPECT_EQ(coinLine(), "1040") << "the coin line is drawn again";
        EXPECT_EQ(toasts().size(), toastsBefore) << "no toast";
        bool notice = false;
        // The account notice is a CommonDialog and not a toast. It is removed here so that the
        // next case does not find it.
        for (auto& v : shown())
            if (auto dlg = std::dynamic_pointer_cast<CommonDialog>(v)) {
                notice = true;
                dlg->removeFromParent();
            }
        EXPECT_EQ(notice, c.accountNotice);
        closeAwards();
        screen->removeFromParent();
    }
}

TEST_F(WishViewTest, ReachedFromTheMenu) {
    on("GET", "/wishing/detail", ok(detail()));
    auto menu = UIHelp::getInstance()->showLayer<ActivityView>();
    advance(0.2);
    ASSERT_TRUE(clickNode(menu->getRootNode()->findPath("bg/btn_wish")));
    settle();
    // Opened by the menu, so the member is set by hand for countdown() to read.
    screen = top<WishView>();
    ASSERT_TRUE(screen);
    advance(0.6);
    EXPECT_EQ(countdown(), "活动倒计时：3时2分");
    screenshot("activity_wish.png");
}

}  // namespace
