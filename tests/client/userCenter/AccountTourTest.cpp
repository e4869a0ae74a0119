/*
 * Plays one long tour by taps: from the home into the user centre, through the grade picker, on to
 * a second account and back to the first. The steps build on each other, each starting on the
 * screen the one before left behind, so their order matters. Checks read the centre's labels by
 * node path, with screenshots taken along the way.
 */
#include "app/manager/GlobalUserItem.h"
#include "client/home/HomeTest.h"
#include "stage/ui/Text.h"
#include "support/DevServerData.h"

using namespace hometest;

namespace {

// The account screens as a player reaches them from the home, on the development server's data.
class AccountTourTest : public testsupport::DevServerDataTest<HomeTest> {
protected:
    void SetUp() override {
        DevServerDataTest::SetUp();
        bootAndLogin();
    }
    // Settles twice: the second time takes in requests that started while the 0.6 seconds ran. A
    // failed ASSERT leaves this helper but not the test that called it.
    void step() {
        ASSERT_TRUE(settle());
        advance(0.6);
        ASSERT_TRUE(settle());
    }
    std::string centre(const std::string& label) { return textOf(find("UserCenterView/bg/" + label)); }
    // Each character becomes part of a key's node name, so digits may hold 0 to 9 and nothing
    // else: "10002" taps btn1, btn0, btn0, btn0, btn2. The shot comes before OK, which closes the
    // keypad.
    void typeOnKeypad(const std::string& field, const std::string& digits, const char* shot = nullptr) {
        ASSERT_TRUE(click("AccountDialog/bg/" + field));
        advance(0.2);
        for (char d : digits) ASSERT_TRUE(tap("AccountDialog/InputView/Panel/btn" + std::string(1, d)));
        if (shot) screenshot(shot);
        ASSERT_TRUE(tap("AccountDialog/InputView/Panel/top/btn_ok"));
        advance(0.1);
    }
};

TEST_F(AccountTourTest, CentreGradeAndSwitchAreReachedByTapsFromTheHome) {
    ASSERT_TRUE(click("MainScene/usercenter"));
    step();
    EXPECT_EQ(centre("tv_account"), "10001");
    EXPECT_EQ(centre("tv_nickname"), "小星星");
    EXPECT_EQ(centre("tv_grade"), "二年级");
    screenshot("user_centre.png");

    ASSERT_TRUE(click("UserCenterView/bg/btn_3"));
    step();
    screenshot("grade_picker.png");
    ASSERT_TRUE(click("GradeView/bg/ScrollView/Panel_1/btn_grade5"));
    step();
    EXPECT_FALSE(find("GradeView"));
    EXPECT_EQ(centre("tv_grade"), "五年级");

    ASSERT_TRUE(click("UserCenterView/bg/btn_1"));
    step();
    ASSERT_TRUE(click("AccountDialog/bg/btn_get_password"));
    ASSERT_TRUE(settle());
    advance(0.4);
    EXPECT_EQ(toasts().back(), "当前密码:583027");
    screenshot("switch_code.png");
    advance(7);
    typeOnKeypad("btn_account", "10002", "switch_keypad.png");
    typeOnKeypad("btn_password", "583027");
    screenshot("switch_dialog.png");
    ASSERT_TRUE(click("AccountDialog/bg/btn_change"));
    step();
    step();
    EXPECT_FALSE(find("AccountDialog"));
    EXPECT_EQ(centre("tv_account"), "10002");
    EXPECT_EQ(centre("tv_nickname"), "小月亮");
    // The grade picked for the first account does not carry over to the second.
    EXPECT_EQ(centre("tv_grade"), "未设置");
    screenshot("user_centre_switched.png");
    ASSERT_TRUE(click("UserCenterView/bg/btn_close"));
    step();
    EXPECT_TRUE(find("MainScene/vip")->isGrey());
    screenshot("home_switched.png");

    // and back again from the second account
    ASSERT_TRUE(click("MainScene/usercenter"));
    step();
    ASSERT_TRUE(click("UserCenterView/bg/btn_1"));
    step();
    typeOnKeypad("btn_account", "10001");
    typeOnKeypad("btn_password", "270914");
    ASSERT_TRUE(click("AccountDialog/bg/btn_change"));
    step();
    step();
    EXPECT_EQ(GlobalUserItem::instance().userInfo.playerId, 10001);
    // 二年级 again, not the 五年级 picked earlier in the tour: the label follows the data delivered for
    // 10001.
    EXPECT_EQ(centre("tv_grade"), "二年级");
}

}  // namespace
