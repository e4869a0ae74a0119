/*
 * Drives the blind-box screen against canned replies, where one request reads the record and
 * another opens boxes. A test sets the player's details, calls open(), which cans the record,
 * shows the screen and lets the reply arrive, and then taps and compares the nodes, the screen's
 * record and the requests sent. The count of free opens lives in the record and is lowered there
 * by a free open, while the texts change only with a read, so the two can differ between reads.
 */
#include <atomic>

#include "ActivityFixture.h"
#include "app/views/activity/ActivityView.h"
#include "app/views/activity/DrawView.h"
#include "app/views/common/CommonDialog.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/ListView.h"

using namespace activitytest;

namespace {

// This is 2^53 + 1. A trip through a double would turn it into 9007199254740992, which the dump
// compared in the open test would show.
const json kLotteryId = 9007199254740993;  // no double holds it

// Prizes count from 1 and cycle through three kinds: 1, 4 and 7 are for members, 2 and 5 have
// vipType 0, and 3 and 6 lack the field.
json pool(int count) {
    json prizes = json::array();
    for (int i = 1; i <= count; ++i) {
        json p = {{"icon", "icon_" + std::to_string(i) + ".png"}, {"num", i}};
        if (i % 3 == 1) p["vipType"] = 1;
        if (i % 3 == 2) p["vipType"] = 0;
        prizes.push_back(p);
    }
    return prizes;
}

// The defaults set the prices the open tests rely on: 100 coins for one open, 900 for ten.
// costFreeNum is a double so that a count such as 1e16, too large for a 32-bit int, can be passed.
json dial(double costFreeNum, int gold = 100, int tenGold = 900, json prizes = pool(3)) {
    return {{"id", kLotteryId},    {"groupId", "g-12"}, {"costFreeNum", costFreeNum},
            {"vipCostFreeNum", 5}, {"gold", gold},      {"tenGold", tenGold},
            {"prizes", prizes}};
}

class DrawViewTest : public ActivityFixture {
protected:
    std::shared_ptr<DrawView> open(const json& record) {
        // The reply has to be in place before showLayer, because the screen sends its read on
        // opening.
        on("GET", "/lottery/dial", ok(record));
        screen = UIHelp::getInstance()->showLayer<DrawView>();
        settle();
        advance(0.2);
        return screen;
    }
    stage::NodePtr node(const std::string& p) { return screen->getRootNode()->findPath("bg/" + p); }
    std::shared_ptr<stage::ui::ListView> list() {
        return screen->getRootNode()->findAs<stage::ui::ListView>("bg/listview");
    }
    // Reads the screen's own record, not the text drawn from it. The record must hold costFreeNum
    // as a number, or the conversion throws.
    double freeInRecord() { return (*screen->record())["costFreeNum"].get<double>(); }

    std::shared_ptr<DrawView> screen;
};

TEST_F(DrawViewTest, GridFillsColumnsOfTwoWithBadgesAndFrames) {
    open(dial(0, 100, 900, pool(7)));
    auto read = last("/lottery/dial");
    EXPECT_EQ(read.param("playerId"), "7");
    EXPECT_EQ(read.param("type"), "1");
    ASSERT_EQ(list()->getItemCount(), 4u);
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        // Prize i sits in row (i - 1) / 2, odd numbers in item1 and even ones in item2. Prize 7
        // gives row 3, item1, which leaves item2 of that last row without a prize and hidden.
        auto cell = testsupport::rowInView(list(), (i - 1) / 2)->findByName(i % 2 ? "item1" : "item2");
        EXPECT_TRUE(shows(cell));
        EXPECT_EQ(textOf(cell->findByName("num")), std::to_string(i));
        // A prize without vipType (3 and 6) has to look like one with vipType 0: no badge and the
        // ordinary frame.
        bool members = i % 3 == 1;
        EXPECT_EQ(shows(cell->findByName("vip")), members);
        EXPECT_EQ(std::dynamic_pointer_cast<stage::ui::ImageView>(cell)->getPictureName(),
                  members ? "img_block_1.png" : "img_block_2.png");
    }
    EXPECT_FALSE(shows(testsupport::rowInView(list(), 3)->findByName("item2")));
    EXPECT_TRUE(logContains("缺少资源icon_7.png"));
    // an empty pool, and a record without one, give an empty grid
    for (json prizes : {json::array(), json()}) {
        json record = dial(0);
        if (prizes.is_null())
            record.erase("prizes");
        else
            record["prizes"] = prizes;
        screen->removeFromParent();
        open(record);
        EXPECT_EQ(list()->getItemCount(), 0u);
    }
}

TEST_F(DrawViewTest, TextsAndPricesByFreeOpensAndMembership) {
    struct Case {
        double costFreeNum;
        int isVip;
        const char* freeText;  // null: hidden
        const char* vipText;   // null: hidden
    } cases[] = {
        {2, 0, "免费剩余次数:2次", nullptr},
        {2, 3, "免费剩余次数:2次", nullptr},
        {0, 0, nullptr, "VIP每天免费抽5次"},
        {0, 1, nullptr, nullptr},
        {1e16, 0, "免费剩余次数:10000000000000000次", nullptr},  // plain digits, never "1e+16"
    };
    // Free opens left show the count and hide the hint about VIP, whoever the player is. With none
    // left, a non-member sees the hint and a member sees neither text.
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.costFreeNum << " vip " << c.isVip);
        setDetail({{"coin", 0}, {"isVip", c.isVip}});
        open(dial(c.costFreeNum, 120, 1100));
        EXPECT_EQ(shows(node("txt_free")), c.freeText != nullptr);
        if (c.freeText) {
            EXPECT_EQ(textOf(node("txt_free")), c.freeText);
        }
        EXPECT_EQ(shows(node("txt_vip")), c.vipText != nullptr);
        if (c.vipText) {
            EXPECT_EQ(textOf(node("txt_vip")), c.vipText);
        }
        bool free = c.costFreeNum > 0;
        EXPECT_EQ(shows(node("btn1/free")), free);
        EXPECT_EQ(shows(node("btn1/txt_coin")), !free);
        // The price is filled in even while the free badge hides it: with 2 free opens the hidden
        // text still reads x120.
        EXPECT_EQ(textOf(node("btn1/txt_coin")), "x120");
        EXPECT_TRUE(shows(node("btn2/txt_coin")));
        EXPECT_EQ(textOf(node("btn2/txt_coin")), "x1100");
        screen->removeFromParent();
    }
}

// The cases sit on both sides of each price: 100 coins pay for one open and 99 do not, 900 pay for
// ten and 899 do not. A free open needs no coins and takes the count from 2 to 1. Free opens do
// not help with ten: 2 free and 899 coins send nothing, and a paid ten leaves the count at 2.
TEST_F(DrawViewTest, OpenDecisionOverFreeOpensAndCoins) {
    struct Case {
        int costFreeNum;
        double coins;
        const char* button;
        int sentType;  // 0: nothing sent
        int freeAfter;
    } cases[] = {
        {2, 0, "btn1", 1, 1},   {0, 100, "btn1", 1, 0}, {0, 99, "btn1", 0, 0},
        {2, 900, "btn2", 2, 2}, {2, 899, "btn2", 0, 2}, {0, 900, "btn2", 2, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " free " << c.costFreeNum << " coins " << c.coins);
        setDetail({{"coin", c.coins}, {"isVip", 0}});
        open(dial(c.costFreeNum));
        // Held because a successful open sets off a new read, which would replace the lowered
        // record before it is checked.
        server->hold(path("/lottery/draw"));
        server->clearRequests();
        recorder->clear();
        ASSERT_TRUE(clickNode(node(c.button)));
        // The tap sounds once, also when the open is refused for lack of coins.
        EXPECT_EQ(soundsPlayed().size(), 1u);
        if (c.sentType) {
            ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
            auto r = server->requestsTo(path("/lottery/draw")).back();
            EXPECT_EQ(r.method, "POST");
            ASSERT_TRUE(r.json);
            EXPECT_EQ((*r.json)["lotteryId"].dump(), "9007199254740993");
            EXPECT_EQ((*r.json)["groupId"], "g-12");
            EXPECT_EQ((*r.json)["playerId"], 7);
            EXPECT_EQ((*r.json)["type"], c.sentType);
        } else {
            EXPECT_EQ(server->requestCount(), 0u);
        }
        EXPECT_EQ(freeInRecord(), c.freeAfter);
        // the lowered count is not drawn before the next read
        EXPECT_EQ(shows(node("btn1/free")), c.costFreeNum > 0);
        // The screen goes before the held reply is released, so the reply cannot open a pop-up or
        // start a read that reaches into the next round.
        screen->removeFromParent();
        server->release(path("/lottery/draw"));
        settle();
    }
}

TEST_F(DrawViewTest, AFailedFreeOpenKeepsTheCountLoweredAndASuccessReadsAgain) {
    setDetail({{"coin", 0}, {"isVip", 0}});
    open(dial(1));
    on("POST", "/lottery/draw", failed("盲盒已抽完", 500));
    ASSERT_TRUE(clickNode(node("btn1")));
    settle();
    EXPECT_EQ(toasts().back(), "盲盒已抽完");
    EXPECT_EQ(freeInRecord(), 0) << "lowered until the next read";
    EXPECT_TRUE(shows(node("btn1/free"))) << "the texts change only with a read";
    EXPECT_TRUE(awards().empty());
    EXPECT_EQ(sent("/player/playerDetail"), 0u);
    EXPECT_EQ(sent("/lottery/dial"), 1u);
    // the next tap is judged as a paid open, and 0 coins pay for none
    ASSERT_TRUE(clickNode(node("btn1")));
    settle();
    EXPECT_EQ(sent("/lottery/draw"), 1u);

    // a tap while an open runs sends again
    setDetail({{"coin", 1000}, {"isVip", 0}});
    on("POST", "/lottery/draw", ok(json::array({{{"code", "icon_jinbi.png"}, {"value", 50}}})));
    on("GET", "/lottery/dial", ok(dial(0)));
    server->hold(path("/lottery/draw"));
    ASSERT_TRUE(clickNode(node("btn1")));
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
    advance(5.1);
    ASSERT_TRUE(clickNode(node("btn1")));
    // Two held requests at once prove that the second open went out before the first was answered.
    ASSERT_TRUE(server->waitForHeld(2, std::chrono::seconds(2)));
    server->release(path("/lottery/draw"));
    settle();
    settle();
    // One failed open and the two held ones.
    EXPECT_EQ(sent("/lottery/draw"), 3u);
    EXPECT_EQ(awards().size(), 2u);
    EXPECT_EQ(sent("/player/playerDetail"), 2u);
    // a read after each open, and one more as each details reply arrives
    EXPECT_EQ(sent("/lottery/dial"), 5u);
    EXPECT_FALSE(shows(node("btn1/free")));
    closeAwards();

    // an open that succeeds without a list: no pop-up, but the details and the read
    on("POST", "/lottery/draw", ok(nullptr));
    ASSERT_TRUE(clickNode(node("btn2")));
    settle();
    settle();
    EXPECT_TRUE(awards().empty());
    EXPECT_EQ(sent("/player/playerDetail"), 3u);
    // The open without a list adds two more reads, one of its own and one for its details reply: 5
    // + 2 = 7.
    EXPECT_EQ(sent("/lottery/dial"), 7u);
}

TEST_F(DrawViewTest, TheLastReadReplyToArriveWinsAndEveryReadRedraws) {
    open(dial(0));
    // Raised by the server's handler while the test polls it, hence atomic.
    std::atomic<int> reads{0};
    server->on("GET", path("/lottery/dial"), [&](const testsupport::RecordedRequest&) {
        // the first of two reads answers last
        int n = ++reads;
        // The first read answers 7 after 300 ms and the second answers 3 at once, so 3 arrives
        // first and 7 replaces it, although 7 belongs to the older request.
        auto r = Reply::json(ok(dial(n == 1 ? 7 : 3)));
        if (n == 1) r.after(std::chrono::milliseconds(300));
        return r;
    });
    UIHelp::getInstance()->postMessage("refreshUserInfo");
    // The second message waits until the first read has reached the server; otherwise it would not
    // be certain which read gets the delayed reply.
    ASSERT_TRUE(testsupport::waitUntil([&] { return reads == 1; }, std::chrono::seconds(2)));
    UIHelp::getInstance()->postMessage("refreshUserInfo");
    settle();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(freeInRecord(), 7);
    EXPECT_EQ(textOf(node("txt_free")), "免费剩余次数:7次");

    // A read whose data is no record replaces the record all the same, and draws as one without
    // fields; it leaves no pool to open.
    setDetail({{"coin", 100000}, {"isVip", 0}});
    // The array holds a complete record with 4 free opens, yet it has to draw like null: the
    // screen does not look inside it.
    for (const json& data : {json(nullptr), json::array({dial(4)}), json("dial")}) {
        SCOPED_TRACE(data.dump());
        on("GET", "/lottery/dial", ok(data));
        UIHelp::getInstance()->postMessage("refreshUserInfo");
        settle();
        EXPECT_EQ(*screen->record(), data);
        EXPECT_EQ(list()->getItemCount(), 0u);
        EXPECT_FALSE(shows(node("txt_free")));
        EXPECT_EQ(textOf(node("txt_vip")), "VIP每天免费抽0次");
        EXPECT_EQ(textOf(node("btn1/txt_coin")), "x0");
        EXPECT_EQ(textOf(node("btn2/txt_coin")), "x0");
        server->clearRequests();
        ASSERT_TRUE(clickNode(node("btn1")));
        ASSERT_TRUE(clickNode(node("btn2")));
        settle();
        EXPECT_EQ(sent("/lottery/draw"), 0u);
    }
}

TEST_F(DrawViewTest, BeforeARecordTapsSendNothing) {
    on("GET", "/lottery/dial", failed("活动未开始", 500));
    screen = UIHelp::getInstance()->showLayer<DrawView>();
    settle();
    advance(0.3);
    EXPECT_EQ(toasts().back(), "活动未开始");
    EXPECT_EQ(list()->getItemCount(), 0u);
    EXPECT_FALSE(shows(node("txt_free")));
    // The wording differs from the one drawn out of a record (抽 there, 开 here), so this is the
    // text the node had before any read was drawn.
    EXPECT_EQ(textOf(node("txt_vip")), "VIP每天免费开5次");
    EXPECT_FALSE(shows(node("btn1/txt_coin")));
    EXPECT_FALSE(shows(node("btn2/txt_coin")));
    // Enough coins for both buttons, so the missing record is what keeps the taps from sending.
    setDetail({{"coin", 100000}, {"isVip", 0}});
    server->clearRequests();
    ASSERT_TRUE(clickNode(node("btn1")));
    ASSERT_TRUE(clickNode(node("btn2")));
    settle();
    EXPECT_EQ(server->requestCount(), 0u);
    // the about dialog is the screen's own child and only closes
    ASSERT_TRUE(clickNode(node("btn_about")));
    auto about = std::dynamic_pointer_cast<CommonDialog>(screen->findByName("about_dialog"));
    ASSERT_TRUE(about);
    auto texts = visibleTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "盲盒系统"), texts.end());
    EXPECT_EQ(shown().back(), screen) << "not on the layer stack";
    advance(0.6);
    ASSERT_TRUE(clickNode(about->getRootNode()->findPath("bg/btn_confirm")));
    advance(0.1);
    EXPECT_FALSE(screen->findByName("about_dialog"));
    ASSERT_TRUE(clickNode(node("btn_close")));
    EXPECT_FALSE(screen->getParent());
    // The open screen reacts to refreshUserInfo, so a higher count would mean that it kept
    // listening after it was closed.
    EXPECT_EQ(UIHelp::getInstance()->listenerCount(), 1u) << "only the home listens";
}

TEST_F(DrawViewTest, ReachedFromTheMenuAndByLinkThree) {
    on("GET", "/lottery/dial", ok(dial(2, 100, 900, pool(7))));
    UIHelp::getInstance()->postMessage("link_layer", {{"link", 3}});
    ASSERT_TRUE(top<DrawView>());
    settle();
    // Removed so that the lookup after the menu tap can find only the screen the menu opened.
    top<DrawView>()->removeFromParent();
    auto menu = UIHelp::getInstance()->showLayer<ActivityView>();
    advance(0.2);
    ASSERT_TRUE(clickNode(menu->getRootNode()->findPath("bg/btn_draw")));
    screen = top<DrawView>();
    ASSERT_TRUE(screen);
    settle();
    advance(0.3);
    EXPECT_EQ(list()->getItemCount(), 4u);
    screenshot("activity_draw.png");
}

}  // namespace
