/*
 * Walks a first start through the consent dialog that lies over the login screen. Most tests boot
 * without stored consent, open the two texts through the dialog's buttons, then agree or leave,
 * and check the toast, the stored "userpolicy" flag and whether the login progress starts. Others
 * measure the reader's layout and line breaks, and two run with a fake Android host to see which
 * platform calls are made. That host and any earlier consent have to be in place before the boot.
 */
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "HomeTest.h"
#include "app/views/LoginView.h"
#include "app/views/common/PolicyDialog.h"
#include "stage/Font.h"
#include "stage/UserDefault.h"
#include "stage/ui/ScrollView.h"
#include "stage/ui/Text.h"
#include "support/FakeAndroidHost.h"

using namespace hometest;

namespace {

class ConsentTest : public HomeTest {
protected:
    // A first start: the consent dialog over the login screen.
    void bootFirstUse() {
        boot();
        advance(MainScene::kLoginDelay + 0.6);  // the login screen's delay and the dialog's pop-up
        ASSERT_TRUE(find("LoginView/PolicyDialog"));
    }
    // Null once the dialog is gone, so tests also use it to ask whether the dialog is still open.
    std::shared_ptr<PolicyDialog> dialog() {
        return std::dynamic_pointer_cast<PolicyDialog>(find("LoginView/PolicyDialog"));
    }
    // Opens one text by its button and closes the reader again, which is what counts as having
    // read it. A failed ASSERT here leaves this helper but not the test that called it.
    void read(const char* which) {
        ASSERT_TRUE(click(std::string("PolicyDialog/bg/") + which));
        ASSERT_TRUE(click("PolicyDialog/bg_user/btn_close"));
    }
    // The default of false makes a flag that was never written read as no consent.
    bool stored() { return stage::UserDefault::instance().getBoolForKey("userpolicy", false); }
};

TEST_F(ConsentTest, FirstUseShowsTheConsentAndNoProgress) {
    bootFirstUse();
    // Long enough for a progress bar that started by itself behind the dialog to show up.
    advance(3);
    EXPECT_FALSE(find("LoginView/progress")->isVisible());
    EXPECT_FALSE(find("LoginView/btn_login")->isVisible());
    auto texts = visibleTexts();
    for (auto t : {"个人信息保护引导", "《用户协议》", "《隐私政策》", "离开", "同意"})
        EXPECT_TRUE(has(texts, t)) << t;
    auto content = std::dynamic_pointer_cast<stage::ui::Text>(find("PolicyDialog/bg/txt_content"));
    EXPECT_EQ(content->getFontSize(), 14);
    EXPECT_EQ(content->getTextAreaSize(), (stage::Size{300, 150}));
    // The box height is fixed, while the auto render size is what the wrapped text needs; more
    // than 150 would not fit.
    EXPECT_LE(content->getAutoRenderSize().height, 150) << "the notice fits its box";
    screenshot("consent.png");

    // Its backdrop keeps the login screen's exit button out of reach.
    auto exit = find("LoginView/btn_close");
    // Taps a point on the screen rather than the button itself, so whatever lies on top there
    // receives the touch.
    tapAt(exit->convertToWorldSpace({20, 20}));
    EXPECT_FALSE(find("LoginView/exit_dialog"));
}

// "同意" lets the player through only once both texts were opened, in either order.
struct AgreeCase {
    const char* what;
    // Names of the dialog's buttons, pressed in this order before agreeing.
    std::vector<const char*> opened;
    const char* toast;  // null: agreed
};

// googletest finds this by the argument's namespace and prints the case's name instead of its raw
// bytes.
void PrintTo(const AgreeCase& c, std::ostream* os) {
    *os << c.what;
}

class ConsentAgreeTest : public ConsentTest, public ::testing::WithParamInterface<AgreeCase> {};

// With neither text opened the toast names the user agreement, so that one is checked first; the
// privacy policy is named once the agreement has been read.
TEST_P(ConsentAgreeTest, AgreeChecksBothTexts) {
    bootFirstUse();
    for (auto t : GetParam().opened) read(t);
    ASSERT_TRUE(click("PolicyDialog/bg/btn_confirm"));
    // A refusal leaves the dialog open and stores nothing, so the player can read the texts and
    // try again.
    if (GetParam().toast) {
        EXPECT_EQ(toasts(), std::vector<std::string>{GetParam().toast});
        EXPECT_TRUE(dialog());
        EXPECT_FALSE(stored());
        return;
    }
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(dialog());
    EXPECT_TRUE(stored());
    EXPECT_TRUE(find("LoginView/progress")->isVisible());
    // The login button takes over when the progress has run its time; the extra 0.05 s steps past
    // the exact end.
    advance(LoginView::kProgressSeconds + 0.05);
    EXPECT_TRUE(find("LoginView/btn_login")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsentAgreeTest,
                         ::testing::Values(AgreeCase{"neither", {}, "请阅读《用户协议》..."},
                                           AgreeCase{"privacy only", {"btn_ys"}, "请阅读《用户协议》..."},
                                           AgreeCase{"agreement only", {"btn_user"}, "请阅读《隐私政策》..."},
                                           AgreeCase{"both", {"btn_user", "btn_ys"}, nullptr},
                                           AgreeCase{"both, other order", {"btn_ys", "btn_user"}, nullptr}),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             // Test names may hold only letters, digits and underscores, so "both,
                             // other order" becomes "both__other_order". The cast matters because
                             // isalnum is undefined for negative char values.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST_F(ConsentTest, RefusedAgreeStartsTheCoolDownToo) {
    bootFirstUse();
    ASSERT_TRUE(click("PolicyDialog/bg/btn_confirm"));
    ASSERT_TRUE(tap("PolicyDialog/bg/btn_confirm"));  // same second
    // The second press makes its sound but brings no second toast, so it falls inside the button's
    // cool-down.
    EXPECT_EQ(toasts().size(), 1u);
    EXPECT_EQ(soundsPlayed().size(), 2u);
}

// The reader's lines as it lays them out: no closing mark starts one, no opening mark ends one.
TEST_F(ConsentTest, ReaderBreaksThePolicyTextsAsChineseTypesettingDoes) {
    // Strings rather than chars, because the full-width marks take several bytes in UTF-8.
    const std::vector<std::string> closing = {"，", "。", "、", "；", "：", "？", "！",
                                              "）", "》", "」", ",",  ".",  ")"};
    const std::vector<std::string> opening = {"（", "《", "「", "("};
    bootFirstUse();
    for (const char* button : {"btn_user", "btn_ys"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(click(std::string("PolicyDialog/bg/") + button));
        auto text = std::dynamic_pointer_cast<stage::ui::Text>(
            find("PolicyDialog/bg_user")->findByName("txt_content"));
        ASSERT_TRUE(text);
        // Size and width come from the text node itself, so that wrapLines breaks the string as
        // the reader does.
        stage::font::TextStyle style;
        style.size = text->getFontSize();
        style.wrapWidth = static_cast<int>(text->getTextAreaSize().width);
        auto lines = stage::font::wrapLines(text->getString(), style);
        // Guards the loop below, which would pass without checking anything if the text were empty
        // or not wrapped.
        EXPECT_GT(lines.size(), 50u);
        for (const auto& line : lines) {
            for (const auto& mark : closing) EXPECT_FALSE(line.starts_with(mark)) << line;
            for (const auto& mark : opening) EXPECT_FALSE(line.ends_with(mark)) << line;
        }
        ASSERT_TRUE(click("PolicyDialog/bg_user/btn_close"));
    }
}

TEST_F(ConsentTest, ReaderShowsEachTextWholeFromItsTop) {
    bootFirstUse();
    struct Case {
        const char* button;
        const char* title;
        std::string_view text;
        float height;
    };
    // The heights are those of the text boxes, one for each document. The text must need between
    // 75% and 100% of its box: from 1462.5 to 1950 for the agreement, from 1200 to 1600 for the
    // policy. A longer document therefore needs a taller box.
    for (const Case& c : {Case{"btn_user", "用户协议", appdf::txt_user(), 1950},
                          Case{"btn_ys", "隐私政策", appdf::txt_ys(), 1600}}) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(click(std::string("PolicyDialog/bg/") + c.button));
        auto reader = find("PolicyDialog/bg_user");
        EXPECT_TRUE(reader->isVisible());
        auto title = std::dynamic_pointer_cast<stage::ui::Text>(reader->findByName("txt_title"));
        EXPECT_EQ(title->getString(), c.title);
        auto scroll = std::dynamic_pointer_cast<stage::ui::ScrollView>(reader->findByName("ScrollView"));
        auto text = std::dynamic_pointer_cast<stage::ui::Text>(reader->findByName("txt_content"));
        EXPECT_EQ(text->getString(), c.text);
        EXPECT_EQ(text->getTextAreaSize(), (stage::Size{298, c.height}));
        EXPECT_EQ(scroll->getInnerContainerSize(), (stage::Size{300, c.height}));
        EXPECT_FLOAT_EQ(text->getPositionY() + 0, c.height);
        EXPECT_LE(text->getAutoRenderSize().height, c.height) << "the whole text fits its box";
        EXPECT_GT(text->getAutoRenderSize().height, c.height * 0.75f) << "and fills most of it";
        EXPECT_FLOAT_EQ(scroll->getScrolledPercentVertical(), 0);
        // Picks the agreement's round by its height, so one screenshot is taken.
        if (c.height == 1950) screenshot("policy_reader.png");
        ASSERT_TRUE(click("PolicyDialog/bg_user/btn_close"));
        // The node found before the click is still valid here: closing hides the reader and does
        // not remove it.
        EXPECT_FALSE(reader->isVisible());
    }
    EXPECT_TRUE(dialog()->hasOpenedUserAgreement());
    EXPECT_TRUE(dialog()->hasOpenedPrivacyPolicy());
}

// Reading both texts is not consent in itself; the flag must stay unset until the player agrees.
TEST_F(ConsentTest, LeaveEndsTheAppAndStoresNothing) {
    bootFirstUse();
    read("btn_user");
    read("btn_ys");
    ASSERT_TRUE(click("PolicyDialog/bg/btn_cancel"));
    EXPECT_TRUE(director().isQuitRequested());
    EXPECT_FALSE(stored());
}

TEST_F(ConsentTest, OnAndroidTheConsentAsksForPermissionOnce) {
    // Created before the boot, because "getAppCode" is already called while the app starts.
    testsupport::ScopedFakeAndroidHost android;
    bootFirstUse();
    read("btn_user");
    read("btn_ys");
    ASSERT_TRUE(click("PolicyDialog/bg/btn_confirm"));
    EXPECT_EQ(android.host().calls(), (std::vector<std::string>{"getAppCode", "applayPermission"}));
    EXPECT_TRUE(find("LoginView/progress")->isVisible());
}

TEST_F(ConsentTest, ConsentGivenBeforeSkipsDialogAndPermission) {
    testsupport::ScopedFakeAndroidHost android;
    giveConsent();
    boot();
    // No 0.6 s for a pop-up here, since no dialog is expected.
    advance(MainScene::kLoginDelay + 0.01);
    EXPECT_FALSE(find("LoginView/PolicyDialog"));
    EXPECT_EQ(android.host().calls(), std::vector<std::string>{"getAppCode"});
}

}  // namespace
