/*
 * Takes one player from the home through the sign-in, draw, wish and VIP screens in a single test,
 * using canned server data. The activity menu stays open underneath, so each part begins with a
 * tap on the same menu and ends in backToMenu, which closes the award pop-up and the screen. The
 * parts depend on this order: a pop-up or screen left behind would cover the menu for the next
 * tap.
 */
#include "ActivityFixture.h"
#include "Appdf.h"
#include "app/views/activity/ActivityView.h"
#include "app/views/activity/DrawView.h"
#include "app/views/activity/LimitVipView.h"
#include "app/views/activity/SignView.h"
#include "app/views/activity/WishView.h"
#include "stage/ui/ListView.h"
#include "support/DevServerData.h"

using namespace activitytest;

namespace {

// A player reaches every activity by taps from the home against the development server's data, and
// each does its main thing there.
class ActivityDevDataTest : public testsupport::DevServerDataTest<ActivityFixture> {
protected:
    void SetUp() override {
        DevServerDataTest::SetUp();
        buildHome();
    }
    stage::NodePtr in(const std::shared_ptr<ViewBase>& v, const std::string& p) {
        return v->getRootNode()->findPath(p);
    }
    // Fits the sign-in, draw and VIP screens, which share the path bg/listview; the result of the
    // lookup is used unchecked, so the list has to exist.
    std::size_t items(const std::shared_ptr<ViewBase>& v) {
        return v->getRootNode()->findAs<stage::ui::ListView>("bg/listview")->getItemCount();
    }
    // Closes the award pop-up of a claim and the activity's screen: the menu is on top again.
    void backToMenu(const std::shared_ptr<ViewBase>& activity) {
        // ASSERT macros return from the enclosing function, so this helper has to return void, and
        // a failure here ends the helper but not the calling test.
        ASSERT_EQ(closeAwards(), 1u);
        settle();
        ASSERT_TRUE(clickNode(in(activity, "bg/btn_close")));
        EXPECT_TRUE(std::dynamic_pointer_cast<ActivityView>(shown().back()));
    }
};

TEST_F(ActivityDevDataTest, EveryActivityFromTheHome) {
    // The wish screen further down has to show the same 12800, although two awards are claimed in
    // between.
    ASSERT_EQ(appdf::getUserDataValue(GlobalUserItem::instance().userDetail, "coin"), 12800);
    ASSERT_TRUE(clickNode(find("MainScene/btn_activity")));
    auto menu = top<ActivityView>();
    ASSERT_TRUE(menu);
    advance(0.2);
    screenshot("activity_menu.png");

    ASSERT_TRUE(clickNode(in(menu, "bg/btn_sign")));
    settle();
    auto sign = top<SignView>();
    ASSERT_TRUE(sign);
    advance(0.2);
    EXPECT_EQ(items(sign), 7u);
    // the member's prize of day 2 is claimable
    auto list = sign->getRootNode()->findAs<stage::ui::ListView>("bg/listview");
    // Rows count from 0, so day 2 is row 1.
    ASSERT_TRUE(tapNode(testsupport::rowInView(list, 1)->findByName("item2")));
    settle();
    settle();
    backToMenu(sign);

    ASSERT_TRUE(clickNode(in(menu, "bg/btn_draw")));
    auto draw = top<DrawView>();
    ASSERT_TRUE(draw);
    settle();
    advance(0.2);
    // The grid puts two prizes in a row, so 4 rows mean 7 or 8 prizes.
    EXPECT_EQ(items(draw), 4u);
    EXPECT_TRUE(shows(in(draw, "bg/btn1/free")));
    ASSERT_TRUE(clickNode(in(draw, "bg/btn1")));
    settle();
    settle();
    backToMenu(draw);

    ASSERT_TRUE(clickNode(in(menu, "bg/btn_wish")));
    settle();
    auto wish = top<WishView>();
    ASSERT_TRUE(wish);
    advance(0.6);
    EXPECT_EQ(textOf(wish->getRootNode()->getChildByName("bg")->getChildByName("txt_coin")), "12800");
    ASSERT_TRUE(clickNode(wish->getRootNode()->getChildByName("bg")->getChildByName("btn1")));
    settle();
    settle();
    advance(6.05);
    ASSERT_EQ(awards().size(), 1u);
    EXPECT_EQ((*awards()[0]->_data)[0]["num"], 260);
    backToMenu(wish);

    ASSERT_TRUE(clickNode(in(menu, "bg/btn_vip")));
    settle();
    auto vip = top<LimitVipView>();
    ASSERT_TRUE(vip);
    advance(0.6);
    EXPECT_EQ(items(vip), 3u);
    auto rows = vip->getRootNode()->findAs<stage::ui::ListView>("bg/listview");
    ASSERT_TRUE(tapNode(testsupport::rowInView(rows, 0)->findByName("btn")));
    settle();
    settle();
    backToMenu(vip);
    EXPECT_TRUE(toasts().empty()) << "every request found its canned reply";
}

}  // namespace
