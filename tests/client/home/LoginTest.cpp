/*
 * Drives the login screen against the fake server, from the tap on its button to the home that
 * replaces it. Tests register a reply for the login route, tap, settle, and then read three
 * things: the toasts, whether the login view is still there, and whether the home is built. A
 * usable reply closes the login view and, after a short delay, leads to a details fetch for the
 * player it named; a refused one leaves the button for another tap. Other tests cover which
 * account is sent, the exit dialog and the text on the screen.
 */
#include <atomic>
#include <future>
#include <nlohmann/json.hpp>

#include "HomeTest.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/LoginView.h"
#include "config.h"
#include "stage/HttpClient.h"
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
    // The MainScene node is already there behind the login view, so isBuilt() and not the node's
    // presence tells whether the login went through.
    EXPECT_FALSE(home()->isBuilt());
    EXPECT_FALSE(GlobalUserItem::instance().isLogin());

    // Replaces the failing reply on the same route; the request count runs on, which is why two
    // are expected below.
    on("POST", "/login/login", ok(loginData));
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent("/login/login"), 2u);
    EXPECT_FALSE(loginView());
    EXPECT_TRUE(home()->isBuilt());
}

// A success with no data field at all stays silent, unlike one whose data is present but unusable,
// which toasts "网络错误".
TEST_F(HomeTest, SuccessWithoutDataChangesNothing) {
    on("POST", "/login/login", {{"code", 200}, {"message", "成功"}});
    bootToLoginButton();
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(loginView());
    EXPECT_FALSE(home()->isBuilt());
}

// Within the wait indicator's time a tap would only send the same login again, even when another
// reply has closed the indicator early.
TEST_F(HomeTest, TapsWithinTheWaitIndicatorsTimeSendNothing) {
    // Keeps the reply back, so the login is still under way while the further taps are made.
    server->hold(path("/login/login"));
    bootToLoginButton();
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(5)));
    // Closes the indicator by hand, standing in for the other reply that would close it early.
    // What refuses the next two taps is then the time since the first one, not the indicator
    // covering the button.
    UIHelp::getInstance()->dismissPopWait();
    advance(0.1);
    ASSERT_FALSE(popWaitShowing());
    ASSERT_TRUE(click("LoginView/btn_login"));  // 1 s later
    ASSERT_TRUE(click("LoginView/btn_login"));  // 2 s later
    EXPECT_EQ(logCount("正在登录中..."), 2u);
    server->release(path("/login/login"));
    ASSERT_TRUE(settle());
    // The two refused taps each left a log line but no request.
    EXPECT_EQ(sent("/login/login"), 1u);
    EXPECT_FALSE(loginView());
    EXPECT_TRUE(home()->isBuilt());
}

// Once the wait indicator has gone the player may try again; every successful reply logs in, so the
// one that comes last leaves its record, and each posts "login_login".
TEST_F(HomeTest, AfterTheWaitIndicatorATapLogsInAgainAndEverySuccessfulReplyLogsIn) {
    std::promise<void> firstMayAnswer;
    // A shared_future can be copied along with the handler and waited on through a const capture.
    auto firstAnswers = firstMayAnswer.get_future().share();
    // Atomic because the handler counts on the server's side while the test body polls the value.
    std::atomic<int> logins{0};
    server->on("POST", "/vostrel/login/login", [&, firstAnswers](const testsupport::RecordedRequest&) {
        json data = loginData;
        if (++logins == 1) {
            // Holds only the first login's reply until the promise is set; the limit of ten
            // seconds ends the wait in any case.
            firstAnswers.wait_for(std::chrono::seconds(10));
            data["id"] = 111;
            data["token"] = "t-first";
        } else {
            data["id"] = 222;
            data["token"] = "t-second";
        }
        return testsupport::Reply::json(ok(data));
    });
    bootToLoginButton();
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return logins == 1; }, std::chrono::seconds(5)));
    // Unlike the test above, this lets the full indicator time pass, so the next tap counts as a
    // new try and logs no "正在登录中...".
    advance(UIHelp::kPopWaitSeconds + 0.1);  // the wait indicator has closed by itself
    ASSERT_FALSE(popWaitShowing());
    ASSERT_TRUE(click("LoginView/btn_login"));
    EXPECT_FALSE(logContains("正在登录中..."));
    // The second login's reply comes first and closes the login screen.
    for (int i = 0; i < 250 && loginView(); ++i) {
        // The first login is still unanswered, so frames are pumped by hand until the login view
        // closes: at most 250 rounds of up to 20 ms, about 5 s. Each frame passes zero seconds, so
        // client timers don't move on.
        stage::HttpClient::instance().waitForResults(std::chrono::milliseconds(20));
        director().frame(0, false);
    }
    EXPECT_FALSE(loginView());
    advance(0.15);
    // The details request for player 222 must have gone out before the first login is let through,
    // because that late reply replaces the player's record.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return server->requestsTo("/vostrel/player/playerDetail").size() == 1; },
                               std::chrono::seconds(5)));
    // The first login's reply comes late, and logs in again.
    firstMayAnswer.set_value();
    // This settle brings the late login reply, the advance passes the delay before its details
    // fetch, and the next settle brings those details.
    ASSERT_TRUE(settle());
    advance(0.15);
    ASSERT_TRUE(settle());
    EXPECT_EQ(sent("/login/login"), 2u);
    // The reply that arrives last decides, not the login that was sent last: 222 was stored first
    // and 111 overwrote it.
    EXPECT_EQ(GlobalUserItem::instance().userInfo.playerId, 111);
    EXPECT_EQ(GlobalUserItem::instance().token, "t-first");
    EXPECT_TRUE(home()->isBuilt());
    auto details = server->requestsTo("/vostrel/player/playerDetail");
    ASSERT_EQ(details.size(), 2u) << "a login_login for each successful reply";
    EXPECT_EQ(details[0].param("playerId"), "222");
    EXPECT_EQ(details[1].param("playerId"), "111");
    EXPECT_TRUE(toasts().empty());
}

// A success that names no player is no login: the player is told "网络错误", never the success's own
// text, and can tap again.
TEST_F(HomeTest, ASuccessWithoutAUsablePlayerOrTokenIsAFailedLogin) {
    struct Case {
        const char* what;
        json reply;
        std::string toast;
    };
    // The id must be a number above 0 and the token a text that is not empty, both inside a data
    // record. Some replies carry "ok" or "成功" as their message, to show that such a text never
    // reaches the toast.
    const Case cases[] = {
        {"id that is no number",
         {{"code", 200}, {"message", "ok"}, {"data", {{"token", "t"}, {"id", "abc"}}}},
         "网络错误"},
        {"data a list", {{"code", 200}, {"data", json::array({{{"token", "t"}, {"id", 5}}})}}, "网络错误"},
        {"data a text", {{"code", 200}, {"msg", "成功"}, {"data", "ok"}}, "网络错误"},
        {"no id", {{"code", 200}, {"data", {{"token", "t"}}}}, "网络错误"},
        {"id 0", {{"code", 200}, {"data", {{"token", "t"}, {"id", 0}}}}, "网络错误"},
        {"negative id", {{"code", 200}, {"data", {{"token", "t"}, {"id", -3}}}}, "网络错误"},
        {"no token", {{"code", 200}, {"data", {{"id", 5}}}}, "网络错误"},
        {"empty token", {{"code", 200}, {"data", {{"token", ""}, {"id", 5}}}}, "网络错误"},
        {"token that is no text", {{"code", 200}, {"data", {{"token", 7}, {"id", 5}}}}, "网络错误"},
    };
    // One boot serves all the cases, so each also proves that the refusal before it left the
    // screen usable.
    bootToLoginButton();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->on("POST", "/vostrel/login/login", testsupport::Reply::json(c.reply));
        ASSERT_TRUE(click("LoginView/btn_login"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        ASSERT_TRUE(loginView());
        EXPECT_TRUE(find("LoginView/btn_login")->isVisible());
        EXPECT_FALSE(home()->isBuilt());
        EXPECT_FALSE(GlobalUserItem::instance().isLogin());
        // Without this wait the old toast would still be listed beside the next case's.
        advance(3);  // the toast goes
        ASSERT_TRUE(toasts().empty());
    }
    // After nine refusals a proper reply still logs in, so none of them left anything behind that
    // blocks the button.
    server->on("POST", "/vostrel/login/login", testsupport::Reply::json(ok(loginData)));
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(settle());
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
        // The fake host lives for one pass of the loop, so its call list holds this case's single
        // "getAccount".
        testsupport::ScopedFakeAndroidHost host(answers);
        EXPECT_EQ(LoginView::GetAccount(), c.sent);
        EXPECT_EQ(host.host().calls(), std::vector<std::string>{"getAccount"});
    }
    // The desktop is never asked (the harness installs its host).
    bootToLoginButton();
    ASSERT_TRUE(click("LoginView/btn_login"));
    // Waiting for the request is enough here, since only what was sent is checked and not what the
    // reply does.
    ASSERT_TRUE(server->waitForRequests(1, std::chrono::seconds(5)));
    EXPECT_EQ(server->requestsTo(path("/login/login"))[0].json->at("account"), config::defaultAccount());
}

TEST_F(HomeTest, LoginExitAsksFirstWhileTheProgressGoesOn) {
    giveConsent();
    boot();
    // Half a second in, the close button already works although the login button has yet to
    // appear.
    advance(0.5);
    ASSERT_TRUE(click("LoginView/btn_close"));
    ASSERT_TRUE(find("LoginView/exit_dialog"));
    EXPECT_TRUE(has(visibleTexts(), "是否要退出?\n记得再来学习哦!"));
    screenshot("login_exit.png");
    advance(LoginView::kProgressSeconds);  // the progress ends beneath the dialog
    EXPECT_TRUE(find("LoginView/btn_login")->isVisible());
    ASSERT_TRUE(click("exit_dialog/btn_cancel"));
    EXPECT_FALSE(find("LoginView/exit_dialog"));
    // Cancel removes the dialog and nothing else; the close button has to open it again before the
    // confirm below.
    EXPECT_FALSE(director().isQuitRequested());

    ASSERT_TRUE(click("LoginView/btn_close"));
    ASSERT_TRUE(click("exit_dialog/btn_confirm"));
    // Confirming only raises a request to quit, which the test can read while it goes on running.
    EXPECT_TRUE(director().isQuitRequested());
}

TEST_F(HomeTest, LoginScreenReadsRight) {
    bootToLoginButton();
    EXPECT_TRUE(has(visibleTexts(), "备案号:" + config::filingNumber()));
    screenshot("login.png");
}

}  // namespace
