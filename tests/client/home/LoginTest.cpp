#include <nlohmann/json.hpp>

#include "HomeTest.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/LoginView.h"
#include "config.h"
#include "support/FakeAndroidHost.h"

using namespace hometest;

namespace {

TEST_F(HomeTest, FailedLoginToastsAndLeavesTheButtonForAnotherTry) {
    on("POST", "/login/login", failed("账号异常，请稍后再试"));
    bootToLoginButton();
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(toasts(), std::vector<std::string>{"账号异常，请稍后再试"});
    EXPECT_TRUE(find("LoginView/btn_login")->isVisible());
    EXPECT_FALSE(home()->isBuilt());
    EXPECT_FALSE(GlobalUserItem::instance().isLogin());

    on("POST", "/login/login", ok(loginData));
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent("/login/login"), 2u);
    EXPECT_FALSE(loginView());
    EXPECT_TRUE(home()->isBuilt());
}

TEST_F(HomeTest, SuccessWithoutDataChangesNothing) {
    on("POST", "/login/login", {{"code", 200}, {"message", "成功"}});
    bootToLoginButton();
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(loginView());
    EXPECT_FALSE(home()->isBuilt());
}

// A tap while the login is on its way would only log in again.
TEST_F(HomeTest, SecondTapWhileTheLoginRunsSendsNothing) {
    server->hold(path("/login/login"));
    bootToLoginButton();
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(5)));
    advance(5.1);  // the wait indicator has closed by itself
    EXPECT_FALSE(popWaitShowing());
    ASSERT_TRUE(click("LoginView/btn_login"));
    server->release(path("/login/login"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent("/login/login"), 1u);
    EXPECT_FALSE(loginView());
    EXPECT_TRUE(home()->isBuilt());
}

TEST_F(HomeTest, AccountIsTheDevicesOnAndroidOrTheDefault) {
    struct Case {
        const char* what;
        bool android;
        stage::HostAnswer account;
        std::string sent;
    };
    std::vector<Case> cases = {
        {"android answers", true, {true, "862517040001234"}, "862517040001234"},
        {"android fails", true, {false, "no account"}, config::defaultAccount()},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::FakeAndroidHost::Answers answers;
        answers.account = c.account;
        testsupport::ScopedFakeAndroidHost host(answers);
        EXPECT_EQ(LoginView::GetAccount(), c.sent);
        EXPECT_EQ(host.host().calls(), std::vector<std::string>{"getAccount"});
    }
    // The desktop is never asked (the harness installs its host).
    bootToLoginButton();
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(server->waitForRequests(1, std::chrono::seconds(5)));
    EXPECT_EQ(server->requestsTo(path("/login/login"))[0].json->at("account"), config::defaultAccount());
}

TEST_F(HomeTest, LoginExitAsksFirstWhileTheProgressGoesOn) {
    giveConsent();
    boot();
    advance(0.5);
    ASSERT_TRUE(click("LoginView/btn_close"));
    ASSERT_TRUE(find("LoginView/exit_dialog"));
    EXPECT_TRUE(has(visibleTexts(), "是否要退出?\n记得再来学习哦!"));
    screenshot("login_exit.png");
    advance(LoginView::kProgressSeconds);  // the progress ends beneath the dialog
    EXPECT_TRUE(find("LoginView/btn_login")->isVisible());
    ASSERT_TRUE(click("exit_dialog/btn_cancel"));
    EXPECT_FALSE(find("LoginView/exit_dialog"));
    EXPECT_FALSE(director().isQuitRequested());

    ASSERT_TRUE(click("LoginView/btn_close"));
    ASSERT_TRUE(click("exit_dialog/btn_confirm"));
    EXPECT_TRUE(director().isQuitRequested());
}

TEST_F(HomeTest, LoginScreenReadsRight) {
    bootToLoginButton();
    EXPECT_TRUE(has(visibleTexts(), "备案号:" + config::filingNumber()));
    screenshot("login.png");
}

}  // namespace
