#include "ActivityFixture.h"
#include "app/views/activity/ActivityView.h"

using namespace activitytest;

namespace {

// The tests pick entries by index (1 is the draw screen, 2 the wish screen), so the order has to
// stay.
const char* const kModules[] = {"src.app.views.activity.SignView", "src.app.views.activity.DrawView",
                                "src.app.views.activity.WishView", "src.app.views.activity.LimitVipView"};

class ActivityViewTest : public ActivityFixture {
protected:
    void SetUp() override {
        ActivityFixture::SetUp();
        for (auto* m : kModules) standIns.add(m);
        menu = UIHelp::getInstance()->showLayer<ActivityView>();
        advance(0.2);
    }
    stage::NodePtr button(const std::string& name) { return menu->getRootNode()->findPath("bg/" + name); }
    // Null while the menu itself is on top, which is how a button that opened nothing shows up. At
    // least one view has to be shown.
    std::shared_ptr<StandInView> opened() { return std::dynamic_pointer_cast<StandInView>(shown().back()); }

    StandIns standIns;
    std::shared_ptr<ActivityView> menu;
};

TEST_F(ActivityViewTest, EachButtonFetchesItsRecordAndHandsItOn) {
    struct Case {
        const char* button;
        const char* request;  // empty: opens at once
        json params;
        json record;
        const char* module;
    } cases[] = {
        {"btn_sign",
         "/permit/list",
         {{"playerId", "7"}},
         {{"loginNum", 2}, {"prizes", json::array()}},
         kModules[0]},
        {"btn_draw", "", json::object(), nullptr, kModules[1]},
        {"btn_wish",
         "/wishing/detail",
         {{"playerId", "7"}, {"bizType", "1"}},
         {{"input", 100}, {"lostTime", "2030-01-01 00:00:00"}},
         kModules[2]},
        {"btn_vip",
         "/player/vip/drop/list",
         {{"playerId", "7"}},
         json::array({{{"vipDropId", 9}}}),
         kModules[3]},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.button);
        std::string request = c.request;
        if (!request.empty()) on("GET", request, ok(c.record));
        // Cleared just before the tap, so the count of 0 expected for the draw button covers that
        // tap alone.
        server->clearRequests();
        ASSERT_TRUE(clickNode(button(c.button)));
        if (!request.empty()) {
            // Has to be checked before settle, while the request is still under way.
            EXPECT_TRUE(popWaitShowing());
            settle();
            auto r = last(request);
            EXPECT_EQ(r.method, "GET");
            for (auto& [k, v] : c.params.items()) EXPECT_EQ(r.param(k), v.get<std::string>()) << k;
        } else {
            EXPECT_EQ(server->requestCount(), 0u) << "the blind box loads its own record";
        }
        auto view = opened();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->module, c.module);
        EXPECT_EQ(view->getLocalZOrder(), LayerZIndex::Layer);
        // Without a request the screen gets no data at all, which differs from being handed an
        // empty record.
        if (request.empty())
            EXPECT_FALSE(view->_data);
        else
            EXPECT_EQ(*view->_data, c.record);
        view->removeFromParent();
        EXPECT_EQ(shown().back(), menu) << "closing the activity shows the menu again";
    }
    EXPECT_TRUE(toasts().empty());
}

TEST_F(ActivityViewTest, WishFetchFailuresByCode) {
    struct Case {
        int code;
        bool opensWithoutRecord;
        const char* toast;
    } cases[] = {
        {ActivityView::kNoWishLeft, true, nullptr},
        {ActivityView::kNoWishLeftToday, true, nullptr},
        {500, false, "活动未开始"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The message is the same in each round, so the code alone decides between opening without
        // a record and showing the toast.
        on("GET", "/wishing/detail", failed("活动未开始", c.code));
        auto before = shown().size();
        ASSERT_TRUE(clickNode(button("btn_wish")));
        settle();
        advance(0.5);
        if (c.opensWithoutRecord) {
            ASSERT_EQ(shown().size(), before + 1);
            EXPECT_EQ(opened()->module, kModules[2]);
            EXPECT_FALSE(opened()->_data) << "no record";
            EXPECT_TRUE(toasts().empty());
            opened()->removeFromParent();
        } else {
            EXPECT_EQ(shown().size(), before);
            ASSERT_FALSE(toasts().empty());
            EXPECT_EQ(toasts().back(), c.toast);
        }
    }
}

TEST_F(ActivityViewTest, FailedFetchesOpenNothingAndLateRepliesToo) {
    for (const char* b : {"btn_sign", "btn_vip"}) {
        SCOPED_TRACE(b);
        on("GET", "/permit/list", failed("签到未开放", 500));
        on("GET", "/player/vip/drop/list", failed("签到未开放", 500));
        ASSERT_TRUE(clickNode(button(b)));
        settle();
        // The one view left is the menu.
        EXPECT_EQ(shown().size(), 1u);
        EXPECT_EQ(toasts().back(), "签到未开放");
    }
    // two taps within one second send one request
    on("GET", "/permit/list", ok({{"loginNum", 0}}));
    server->hold(path("/permit/list"));
    server->clearRequests();
    // Starts from a fresh second, so that both taps, 0.02 apart, fall within the same one.
    nextSecond();
    tapNode(button("btn_sign"));
    // The wait pop-up of the first tap is taken away so that it cannot be what stops the second
    // tap.
    UIHelp::getInstance()->dismissPopWait();
    advance(0.02);
    tapNode(button("btn_sign"));
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
    EXPECT_EQ(server->requestCount(), 1u);
    // the menu closes before the reply: nothing opens
    ASSERT_TRUE(clickNode(button("btn_close")));
    EXPECT_FALSE(menu->getParent());
    // The held reply goes out after the menu has left the stage, so its handler runs with no menu
    // to open a screen from.
    server->release(path("/permit/list"));
    settle();
    EXPECT_TRUE(shown().empty());
}

TEST_F(ActivityViewTest, BlindBoxOpensWithoutTheServer) {
    // With the server stopped, a button that waited for a reply could not open its screen.
    server->stop();
    ASSERT_TRUE(clickNode(button("btn_draw")));
    ASSERT_TRUE(opened());
    EXPECT_EQ(opened()->module, kModules[1]);
}

}  // namespace
