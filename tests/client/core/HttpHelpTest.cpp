/*
 * Sends real requests from the client to a local test server and checks both ends: what the server
 * received, and what the screen, the toasts, the log and the player record show afterwards. A
 * reply passes through a fixed order: the waiting indicator closes, the screen's callback runs,
 * then the default handling shows a toast or posts a message unless the callback took the failure
 * over. Tests script the server first, send, and call settle() before looking at results. Where
 * the moment in between matters, the server holds its reply until told to release it. Later tests
 * cover the login, details and job requests built on this path, and the channel code an Android
 * host supplies at start-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "HttpHelp.h"
#include "app/common/Toast.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "config.h"
#include "packages/mvc/ViewBase.h"
#include "stage/HttpClient.h"
#include "support/ClientTest.h"
#include "support/FakeAndroidHost.h"

using namespace stage;
using testsupport::ClientTest;
using testsupport::Reply;

namespace {

// A shown screen that sends requests and hears the bus.
class RequestView : public ViewBase {
public:
    static std::shared_ptr<RequestView> create(ViewArgs a = {}) { return build<RequestView>(std::move(a)); }
    // Keeps a copy of the payload with the name, in order of arrival, so tests can read both after
    // the reply is gone.
    void onMessageEvent(const std::string& m, const Json& data) override { messages.emplace_back(m, data); }
    std::vector<std::pair<std::string, Json>> messages;
};

// What one request's screen callbacks saw.
struct Outcome {
    std::string callback;  // "ok", "error", or empty when none ran
    Json reply;
    // This and the toast count are taken inside the callback, which is the only way to prove what
    // had or had not happened by then.
    bool popWaitAtCallback = false;
    std::size_t toastsAtCallback = 0;
};

class HttpHelpTest : public ClientTest {
protected:
    // The view needs a running scene, so it is opened after boot(). It stays open through the test
    // and hears whatever is posted.
    void SetUp() override {
        ClientTest::SetUp();
        boot();
        view = openView();
    }

    std::shared_ptr<RequestView> openView() { return UIHelp::getInstance()->showLayer<RequestView>(); }

    // Sends through the screen's own onRequest, with a recording callback for each outcome. The
    // result is shared with those callbacks because they run later, or never if the screen closes
    // first; the caller reads it after settle().
    std::shared_ptr<Outcome> send(const std::shared_ptr<RequestView>& from, const std::string& method,
                                  const std::string& path, const Json& params, bool showPop = false,
                                  bool markProcessed = false) {
        auto out = std::make_shared<Outcome>();
        // Makes a callback that knows its own name, so a test can tell which of the two was
        // chosen.
        auto record = [this, out, markProcessed](std::string which) {
            return [this, out, which, markProcessed](Json& reply) {
                out->callback = which;
                // Copied before "processed" is set below, so the outcome shows the reply as it was
                // handed over.
                out->reply = reply;
                out->popWaitAtCallback = popWaitShowing();
                out->toastsAtCallback = toasts().size();
                // The reply comes by reference, and this mark is how a callback tells the sender
                // that it has dealt with the failure itself.
                if (markProcessed) reply["processed"] = true;
            };
        };
        from->onRequest(method, path, params, showPop, record("ok"), record("error"));
        return out;
    }
    std::shared_ptr<Outcome> get(const std::string& path, const Json& params = Json()) {
        return send(view, "get", path, params);
    }

    // Tests that loop over rows share one scene, and a toast left by one row would be counted in
    // the next. The column may not exist yet, hence the check.
    void clearToasts() {
        if (auto c = scene()->getChildByName(toast::kColumnName)) c->removeFromParent();
    }
    std::vector<std::string> heard(const std::shared_ptr<RequestView>& v) const {
        std::vector<std::string> out;
        for (auto& m : v->messages) out.push_back(m.first);
        return out;
    }

    std::shared_ptr<RequestView> view;
};

const std::vector<std::string> kNoToast;

TEST_F(HttpHelpTest, EveryReplyMeetsTheEnvelopeAndItsDefaultHandling) {
    // Expected results for one scripted reply. `code` is the number the callback should see, so
    // the text "200" is expected as 200.
    struct Row {
        const char* what;
        Reply reply;
        Json code;  // null: absent
        bool success;
        std::vector<std::string> toasts;
        bool changeAccount = false;
        bool bare = false;  // failed below the envelope: only success and processed
    };
    const Json null;
    // A few rules decide these rows. A message that is present wins over msg even when it is empty
    // or null, and then nothing is shown; only when both are absent does the general network text
    // appear. The code must equal 200 as a number: 200.5 would pass if it were cut to an integer,
    // and 1e300 does not fit one. Status 206 is read like 200, but 207 and 500 fail before their
    // body counts.
    std::vector<Row> rows = {
        {"numeric 200", Reply::json({{"code", 200}, {"data", {{"a", 1}}}}), 200, true, kNoToast},
        {"200 as text", Reply::json({{"code", "200"}}), 200, true, kNoToast},
        {"206 still carries a body", Reply::json({{"code", 200}}, 206), 200, true, kNoToast},
        {"4002 posts change_account, no toast", Reply::json({{"code", 4002}, {"message", "已在别处登录"}}),
         4002, false, kNoToast, true},
        {"4002 as text", Reply::json({{"code", "4002"}}), 4002, false, kNoToast, true},
        {"message first",
         Reply::json({{"code", 500}, {"message", "服务器繁忙"}, {"msg", "备用"}}),
         500,
         false,
         {"服务器繁忙"}},
        {"msg when message is absent",
         Reply::json({{"code", 301}, {"msg", "余额不足"}}),
         301,
         false,
         {"余额不足"}},
        {"empty message shows nothing", Reply::json({{"code", 301}, {"message", ""}, {"msg", "余额不足"}}),
         301, false, kNoToast},
        {"null message shows nothing",
         Reply::json({{"code", 301}, {"message", nullptr}, {"msg", "余额不足"}}), 301, false, kNoToast},
        {"no text at all", Reply::json({{"code", 301}}), 301, false, {"网络错误"}},
        {"no code is a failure",
         Reply::json({{"message", "坏了"}, {"data", {{"a", 1}}}}),
         null,
         false,
         {"坏了"}},
        {"a code that spells no number",
         Reply::json({{"code", "ok"}, {"message", "坏了"}}),
         null,
         false,
         {"坏了"}},
        {"a fraction is no success", Reply::json({{"code", 200.5}}), 200.5, false, {"网络错误"}},
        {"a code too large for an integer", Reply::json({{"code", 1e300}}), 1e300, false, {"网络错误"}},
        {"status 207",
         Reply::json({{"code", 200}, {"message", "x"}}, 207),
         null,
         false,
         {"网络错误"},
         false,
         true},
        {"status 500",
         Reply::json({{"code", 200}, {"message", "x"}}, 500),
         null,
         false,
         {"网络错误"},
         false,
         true},
        {"plain text body", Reply::text("<html>busy</html>"), null, false, {"网络错误"}, false, true},
        {"JSON that is no record", Reply::json(Json::array({1, 2})), null, false, {"网络错误"}, false, true},
        {"empty body", Reply::empty(200), null, false, {"网络错误"}, false, true},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The path stays the same for all rows; only the scripted answer changes.
        server->on("GET", "/vostrel/t/envelope", row.reply);
        clearToasts();
        view->messages.clear();
        auto out = get("/t/envelope");
        // Stops the test if the reply never arrives, as the outcome below would then be unfilled.
        ASSERT_TRUE(settle());
        EXPECT_EQ(out->callback, row.success ? "ok" : "error");
        EXPECT_EQ(out->reply["success"], row.success);
        EXPECT_EQ(out->reply["processed"], false);  // as the callback received it
        // A code that is missing or spells no number is left out of the reply instead of being
        // passed on as null or text.
        EXPECT_EQ(out->reply.contains("code"), !row.code.is_null());
        if (!row.code.is_null()) {
            EXPECT_EQ(out->reply["code"], row.code);
        }
        if (row.bare) {
            // Nothing of the body survives a failure at this level. That is why the status 500 row
            // shows the general text although its body carries the message "x".
            EXPECT_EQ(out->reply, (Json{{"success", false}, {"processed", false}}));
        }
        EXPECT_EQ(out->toastsAtCallback, 0u);  // the default handling comes after the callback
        EXPECT_EQ(toasts(), row.toasts);
        if (row.changeAccount) {
            // The account change is posted once, with an empty object, and takes the place of a
            // toast.
            ASSERT_EQ(heard(view), std::vector<std::string>{"change_account"});
            EXPECT_EQ(view->messages[0].second, Json::object());
        } else {
            EXPECT_TRUE(view->messages.empty());
        }
    }
}

TEST_F(HttpHelpTest, IndicatorClosesThenTheCallbackRunsThenTheDefaultToast) {
    server->on("GET", "/vostrel/t/order", Reply::json({{"code", 500}, {"message", "失败了"}}));
    auto out = send(view, "get", "/t/order", Json(), true);
    // True before any reply is in, so the indicator opens within the call itself.
    EXPECT_TRUE(popWaitShowing());
    ASSERT_TRUE(settle());
    EXPECT_EQ(out->callback, "error");
    // The callback may open screens or dialogs of its own, so it must not find the indicator still
    // up.
    EXPECT_FALSE(out->popWaitAtCallback);
    EXPECT_EQ(out->toastsAtCallback, 0u);
    EXPECT_EQ(toasts(), std::vector<std::string>{"失败了"});
    advance(2.5);  // a toast of 2 s: it has gone once its fade ends
    // Still there at 2.5 s and gone 0.1 s later, which pins the end of the fade between the two.
    EXPECT_EQ(toasts().size(), 1u);
    advance(0.1);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(HttpHelpTest, ACallbackThatTakesTheFailureOverSuppressesTheDefault) {
    // One reply would normally give a toast, the other a change_account message; the mark must
    // stop both.
    for (const auto& reply : {Json{{"code", 500}, {"message", "失败了"}}, Json{{"code", 4002}}}) {
        SCOPED_TRACE(reply.dump());
        server->on("GET", "/vostrel/t/processed", Reply::json(reply));
        auto out = send(view, "get", "/t/processed", Json(), false, true);
        ASSERT_TRUE(settle());
        EXPECT_EQ(out->callback, "error");
        EXPECT_TRUE(toasts().empty());
        EXPECT_TRUE(view->messages.empty());
    }
}

TEST_F(HttpHelpTest, AClosedScreenHearsNothingButTheIndicatorClosesAndFailuresAreToasted) {
    // The same late reply is tried as a failure and as a success: only the failure has something
    // to tell a player whose screen is gone.
    struct Row {
        Json reply;
        std::vector<std::string> toasts;
    };
    for (auto& row : std::vector<Row>{{{{"code", 500}, {"message", "晚到的失败"}}, {"晚到的失败"}},
                                      {{{"code", 200}, {"data", {{"a", 1}}}}, {}}}) {
        SCOPED_TRACE(row.reply.dump());
        clearToasts();
        server->on("GET", "/vostrel/t/late", Reply::json(row.reply));
        // Keeps the reply back, so the screen is certain to close while its request is still open.
        server->hold("/vostrel/t/late");
        auto screen = openView();
        auto out = send(screen, "get", "/t/late", Json(), true);
        // Waits until the request has reached the server; closing earlier would test a different
        // case.
        ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(5)));
        // A weak pointer can watch the screen without keeping it alive.
        std::weak_ptr<RequestView> gone = screen;
        screen->removeFromParent();
        screen.reset();
        advance(0.01);
        // Neither the scene nor the pending request may own the screen. A callback that held a
        // strong reference would keep it alive here.
        EXPECT_TRUE(gone.expired());
        // The indicator belongs to the request and not to the screen that started it, so it stays
        // until the reply comes.
        EXPECT_TRUE(popWaitShowing());
        server->release("/vostrel/t/late");
        ASSERT_TRUE(settle());
        // Empty means neither callback ran, although the reply did arrive.
        EXPECT_EQ(out->callback, "");
        EXPECT_FALSE(popWaitShowing());
        EXPECT_EQ(toasts(), row.toasts);
    }
}

TEST_F(HttpHelpTest, AScreenWithoutCallbacksGetsOnlyTheDefaultHandling) {
    server->on("GET", "/vostrel/t/ok", Reply::json({{"code", 200}}));
    server->on("GET", "/vostrel/t/bad", Reply::json({{"code", 300}, {"msg", "不行"}}));
    // No callbacks are passed, so the sender has to cope with empty ones on both the success and
    // the failure path.
    view->onGetRequest("/t/ok", Json(), false);
    view->onGetRequest("/t/bad", Json(), false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(toasts(), std::vector<std::string>{"不行"});
}

TEST_F(HttpHelpTest, ARequestThatNeverEndsTimesOutIntoAFailure) {
    // The HTTP client is shared by the whole process, so its timeouts must be put back. A
    // destructor does that even when an ASSERT leaves the test early.
    struct RestoreTimeouts {
        ~RestoreTimeouts() {
            HttpClient::instance().setDefaultTimeouts(HttpClient::kDefaultConnectTimeout,
                                                      HttpClient::kDefaultTimeout);
        }
    } restore;
    // The first value limits connecting and the second is the default timeout; the held request
    // runs into the 300 ms one.
    HttpClient::instance().setDefaultTimeouts(std::chrono::milliseconds(1000),
                                              std::chrono::milliseconds(300));
    // Never released here, so only the timeout can end the request.
    server->hold("/vostrel/t/never");
    auto out = send(view, "get", "/t/never", Json(), true);
    ASSERT_TRUE(settle(std::chrono::seconds(5)));
    EXPECT_EQ(out->callback, "error");
    // A timeout looks to the callback just like a bad status: the two flags and no code or text.
    EXPECT_EQ(out->reply, (Json{{"success", false}, {"processed", false}}));
    EXPECT_FALSE(popWaitShowing());
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络错误"});
    EXPECT_TRUE(logContains("response:" + server->baseUrl() + "/vostrel/t/never"));
    EXPECT_FALSE(logContains("\"processed\""));  // no body: nothing printed after the address
}

TEST_F(HttpHelpTest, TextThatIsNotUtf8StillGoesOutAndEndsInACallback) {
    server->on("POST", "/vostrel/login/login", Reply::json({{"code", 500}, {"message", "账号无效"}}));
    server->on("GET", "/vostrel/t/bytes", Reply::json({{"code", 200}}));
    // The bytes ff and fe can never appear in UTF-8, and a strict JSON writer would throw on them
    // instead of sending the login.
    HttpHelp::loginIn("watch-\xff\xfe", "pw");
    auto out = get("/t/bytes", {{"name", "\xc3("}});
    ASSERT_TRUE(settle());
    auto login = last("/login/login");
    ASSERT_TRUE(login.json);
    EXPECT_EQ((*login.json)["account"], "watch-\xef\xbf\xbd\xef\xbf\xbd");  // each stray byte as U+FFFD
    EXPECT_EQ(toasts(), std::vector<std::string>{"账号无效"});
    EXPECT_EQ(out->callback, "ok");
    // A query is encoded byte by byte, so the stray c3 goes out unchanged as %C3, unlike in a JSON
    // body, where it would be replaced.
    EXPECT_EQ(last("/t/bytes").target, "/vostrel/t/bytes?name=%C3%28");
}

// The query pairs of a target, in any order.
std::multiset<std::string> pairsOf(const std::string& target) {
    // A multiset ignores the order of the pairs but still notices one sent twice. "/x?a=1&b=2"
    // gives a=1 and b=2; "/x?" and "/x" both give an empty set, so callers check the question mark
    // separately.
    std::multiset<std::string> out;
    auto q = target.find('?');
    if (q == std::string::npos) return out;
    std::string query = target.substr(q + 1);
    std::size_t start = 0;
    while (start < query.size()) {
        auto end = query.find('&', start);
        // The last pair has no '&' after it and runs to the end of the text; start then lands one
        // past the end and stops the loop.
        if (end == std::string::npos) end = query.size();
        out.insert(query.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

TEST_F(HttpHelpTest, QueryStringsAreBuiltFromTheMapAndPercentEncoded) {
    struct Row {
        const char* what;
        Json params;
        std::string path;  // the target before any '?'
        bool question;
        std::multiset<std::string> pairs;
    };
    // Only a map makes a query. An empty map still leaves its question mark, while null and a list
    // leave none. Whole numbers lose their fraction, so 3.0 is sent as 3, and a space becomes %20
    // and not a plus sign.
    std::vector<Row> rows = {
        {"no map: no question mark", Json(), "/vostrel/t/q", false, {}},
        {"a list is no map", Json::array({1, 2}), "/vostrel/t/q", false, {}},
        {"empty map: a trailing question mark", Json::object(), "/vostrel/t/q", true, {}},
        {"numbers and identifiers",
         {{"playerId", 12}, {"type", 3}, {"petId", "a1b2"}},
         "/vostrel/t/q",
         true,
         {"playerId=12", "type=3", "petId=a1b2"}},
        {"plain text forms",
         {{"whole", 3.0}, {"half", 1.5}, {"neg", -7}, {"on", true}},
         "/vostrel/t/q",
         true,
         {"whole=3", "half=1.5", "neg=-7", "on=true"}},
        {"reserved and wide characters encoded, unreserved kept",
         {{"名 字", "小明&x=1/2?#"}, {"k~-._", "AZaz09~-._"}},
         "/vostrel/t/q",
         true,
         {"%E5%90%8D%20%E5%AD%97=%E5%B0%8F%E6%98%8E%26x%3D1%2F2%3F%23", "k~-._=AZaz09~-._"}},
    };
    server->on("GET", "/vostrel/t/q", Reply::json({{"code", 200}}));
    for (auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Ensures that last() finds this row's request and not one from an earlier row.
        server->clearRequests();
        get("/t/q", row.params);
        ASSERT_TRUE(settle());
        auto r = last("/t/q");
        auto q = r.target.find('?');
        // Without a question mark q is npos, and substr then returns the whole target, so one
        // check serves both kinds of row.
        EXPECT_EQ(r.target.substr(0, q), row.path);
        EXPECT_EQ(q != std::string::npos, row.question) << r.target;
        if (row.question) {
            EXPECT_EQ(pairsOf(r.target), row.pairs) << r.target;
        }
        EXPECT_EQ(r.method, "GET");
        // Parameters of a GET travel in the query alone.
        EXPECT_TRUE(r.body.empty());
    }
    // The server decodes the encoded pairs back into the values sent.
    auto r = last("/t/q");
    // This is the request of the final row, the one with reserved and wide characters.
    EXPECT_EQ(r.param("名 字"), "小明&x=1/2?#");
    // Text that already looks like a query is not passed through; anything but a map gives an
    // empty string.
    EXPECT_EQ(HttpHelp::dataParse(Json("playerId=1")), "");
}

TEST_F(HttpHelpTest, HeadersCarryTheChannelAndAfterLoginTheTokenAndPlayer) {
    // The star answers any method, since this path is asked with GET and POST.
    server->on("*", "/vostrel/t/h", Reply::json({{"code", 200}}));
    server->on("POST", "/vostrel/login/login",
               Reply::json({{"code", 200}, {"data", {{"token", "tk-1"}, {"id", 77}, {"nickname", "小明"}}}}));

    get("/t/h", {{"playerId", 0}});
    ASSERT_TRUE(settle());
    auto before = last("/t/h");
    EXPECT_EQ(before.header("appcode"), config::appCode());
    EXPECT_FALSE(before.header("token"));
    // The playerId of 0 given as a parameter belongs in the query and must not turn up as a
    // header.
    EXPECT_FALSE(before.header("playerId"));
    EXPECT_FALSE(before.header("Content-type"));

    // Any letter case of "post" sends a JSON body, a list as well as a map.
    server->clearRequests();
    send(view, "PoSt", "/t/h", Json::array({1, {{"a", "b"}}}));
    ASSERT_TRUE(settle());
    auto post = last("/t/h");
    EXPECT_EQ(post.method, "POST");
    // The data of a POST goes into the body only, so the target has no question mark.
    EXPECT_EQ(post.target, "/vostrel/t/h");
    EXPECT_EQ(post.header("Content-type"), "application/json");
    EXPECT_EQ(post.json, Json::array({1, {{"a", "b"}}}));
    EXPECT_FALSE(post.header("token"));

    HttpHelp::loginIn("acc", "pw");
    ASSERT_TRUE(settle());
    // The checks below need a login that really took effect, hence the ASSERT.
    ASSERT_TRUE(GlobalUserItem::instance().isLogin());
    EXPECT_FALSE(last("/login/login").header("token"));  // the first login had none to send
    // Leaves just the next two requests for the loop, which expects login headers on each of them.
    server->clearRequests();
    get("/t/h");
    HttpHelp::loginIn("acc", "pw");  // a later login carries them too
    ASSERT_TRUE(settle());
    for (const auto& r : server->requests()) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(r.header("appcode"), config::appCode());
        EXPECT_EQ(r.header("token"), "tk-1");
        EXPECT_EQ(r.header("playerId"), "77");
    }

    // A line break in a value must not start a header of its own.
    GlobalUserItem::instance().token = "ab\r\nX-Injected: 1";
    server->clearRequests();
    get("/t/h");
    ASSERT_TRUE(settle());
    auto odd = last("/t/h");
    // The carriage return and line feed are dropped and the rest is joined, so "ab\r\nX-Injected:
    // 1" stays one value.
    EXPECT_EQ(odd.header("token"), "abX-Injected: 1");
    EXPECT_FALSE(odd.header("X-Injected"));
}

TEST_F(HttpHelpTest, SecretsAndHeaderValuesNeverReachTheLog) {
    // Each hidden value has its own number, so a failure names the place that let it through. The
    // authCode sits in an object inside a list, which means masking has to go down through every
    // level of a reply.
    server->on(
        "POST", "/vostrel/login/login",
        Reply::json({{"code", 200},
                     {"data", {{"token", "tok-S3"}, {"id", 5}, {"list", {{{"authCode", "auth-S4"}}}}}}}));
    server->on("GET", "/vostrel/t/secret", Reply::json({{"code", 200}}));
    server->on("POST", "/vostrel/t/secret",
               Reply::json({{"code", 200}, {"data", {{"list", {{{"x", {{"pwd", "pwd-S9"}}}}}}}}}));

    HttpHelp::loginIn("acct-S1", "pwd-S2");
    ASSERT_TRUE(settle());
    get("/t/secret",
        {{"account", "acct-S5"}, {"playerId", 5}, {"authCode", "auth S6"}, {"token", "tok-S10"}});
    // Covers a body that is a list at the top, with a further list and object nested in it.
    send(view, "post", "/t/secret",
         Json::array({{{"pwd", "pwd-S7"}}, Json::array({{{"deep", {{"token", "tok-S8"}}}}})}));
    ASSERT_TRUE(settle());

    // The server got every value as it was.
    auto login = last("/login/login");
    ASSERT_TRUE(login.json);
    // The masking must work on a copy for the log: the body that was sent still holds the real
    // values. The type of 1 is added by loginIn.
    EXPECT_EQ(*login.json, (Json{{"account", "acct-S1"}, {"pwd", "pwd-S2"}, {"type", 1}}));
    EXPECT_EQ(last("/t/secret").header("token"), "tok-S3");

    // The parameter with a space is looked for both as written and as "auth%20S6", because the
    // request address is logged in its encoded form.
    for (const char* secret : {"acct-S1", "pwd-S2", "tok-S3", "auth-S4", "acct-S5", "auth S6", "auth%20S6",
                               "pwd-S7", "tok-S8", "pwd-S9", "tok-S10"}) {
        EXPECT_FALSE(logContains(secret)) << secret;
    }
    EXPECT_TRUE(logContains("request:" + server->baseUrl() + "/vostrel/login/login"));
    EXPECT_TRUE(logContains("response:" + server->baseUrl() + "/vostrel/login/login"));
    EXPECT_TRUE(logContains("\"type\": 1"));  // the body is printed, only its secrets masked
    // Ordinary fields stay readable, so a log in which everything was blanked would fail too.
    EXPECT_TRUE(logContains("playerId=5"));
    EXPECT_TRUE(logContains("\"id\": 5"));
}

TEST_F(HttpHelpTest, LoginFillsTheRecordThenCallsBackThenAnnounces) {
    server->on("POST", "/vostrel/login/login",
               Reply::json({{"code", 200}, {"data", {{"token", "tk-9"}, {"id", 31}, {"nickname", "小红"}}}}));
    // Holding the reply gives time to see the indicator and to inspect the request before any
    // result exists.
    server->hold("/vostrel/login/login");
    std::vector<std::string> atCallback;
    HttpHelp::loginIn("dev-account", "dev-pwd", [&] {
        // Copies the messages heard so far. The list should be empty at this point, since the
        // announcement comes after the callback.
        atCallback = heard(view);
        // The record is filled before the callback runs, so the callback can already use the
        // player's id.
        EXPECT_EQ(GlobalUserItem::instance().userInfo.playerId, 31);
        EXPECT_FALSE(popWaitShowing());
        atCallback.push_back("callback");
    });
    EXPECT_TRUE(popWaitShowing());
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(5)));
    auto r = last("/login/login");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.json, (Json{{"account", "dev-account"}, {"pwd", "dev-pwd"}, {"type", 1}}));
    server->release("/vostrel/login/login");
    ASSERT_TRUE(settle());

    EXPECT_EQ(atCallback, std::vector<std::string>{"callback"});  // before "login_login"
    // Posted once, after the callback, with an empty object: listeners are expected to read the
    // record and not the message.
    ASSERT_EQ(heard(view), std::vector<std::string>{"login_login"});
    EXPECT_EQ(view->messages[0].second, Json::object());
    auto& user = GlobalUserItem::instance();
    EXPECT_EQ(user.token, "tk-9");
    EXPECT_EQ(user.userInfo.nickname, "小红");
    EXPECT_FALSE(popWaitShowing());
}

TEST_F(HttpHelpTest, ALoginThatFailsOrBringsNoDataChangesNothing) {
    struct Row {
        Json reply;
        std::vector<std::string> toasts;
    };
    // A success that names no usable player or token fails, with "网络错误" whatever text it carries.
    for (auto& row :
         std::vector<Row>{{{{"code", 500}, {"message", "密码错误"}}, {"密码错误"}},
                          {{{"code", 200}}, {}},
                          {{{"code", 200}, {"data", nullptr}}, {}},
                          {{{"code", 200}, {"data", {{"token", "t"}, {"id", "x"}}}}, {"网络错误"}},
                          {{{"code", 200}, {"message", "ok"}, {"data", Json::array()}}, {"网络错误"}},
                          {{{"code", 200}, {"data", {{"id", 5}}}}, {"网络错误"}}}) {
        SCOPED_TRACE(row.reply.dump());
        clearToasts();
        server->on("POST", "/vostrel/login/login", Reply::json(row.reply));
        bool called = false;
        HttpHelp::loginIn("a", "p", [&] { called = true; });
        ASSERT_TRUE(settle());
        EXPECT_FALSE(called);
        EXPECT_TRUE(view->messages.empty());
        // GlobalUserItem::init would take an id without a token as a login, so the login handling
        // has to turn down {"id": 5} itself.
        EXPECT_FALSE(GlobalUserItem::instance().isLogin());
        EXPECT_FALSE(GlobalUserItem::instance().token);
        EXPECT_FALSE(popWaitShowing());
        EXPECT_EQ(toasts(), row.toasts);
    }
}

TEST_F(HttpHelpTest, PlayerDetailsReplaceTheRecordOnlyOnSuccessWithData) {
    // Set directly in place of a login, because the request takes its playerId from the record.
    GlobalUserItem::instance().userInfo.playerId = 42;
    const Json details = {{"coin", 1200}, {"score", 35}, {"isVip", 1}, {"equipages", Json::array()}};
    server->on("GET", "/vostrel/player/playerDetail", Reply::json({{"code", 200}, {"data", details}}));
    server->hold("/vostrel/player/playerDetail");
    HttpHelp::getPlayInfo();
    EXPECT_TRUE(popWaitShowing());
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(5)));
    auto r = last("/player/playerDetail");
    EXPECT_EQ(r.method, "GET");
    // The id comes from the record, and the caller passes nothing.
    EXPECT_EQ(r.target, "/vostrel/player/playerDetail?playerId=42");
    server->release("/vostrel/player/playerDetail");
    ASSERT_TRUE(settle());
    EXPECT_FALSE(popWaitShowing());
    EXPECT_EQ(GlobalUserItem::instance().userDetail, details);
    // The message tells screens to redraw, and it comes only when the details were really
    // replaced.
    EXPECT_EQ(heard(view), std::vector<std::string>{"refreshUserInfo"});
    EXPECT_TRUE(logContains("刷新用户详情"));

    struct Row {
        Json reply;
        std::vector<std::string> toasts;
    };
    // Null data with code 200 is no error, so it shows no toast, yet it must not wipe the details
    // either.
    for (auto& row : std::vector<Row>{{{{"code", 200}, {"data", nullptr}}, {}},
                                      {{{"code", 500}, {"message", "稍后再试"}}, {"稍后再试"}}}) {
        SCOPED_TRACE(row.reply.dump());
        view->messages.clear();
        clearToasts();
        server->on("GET", "/vostrel/player/playerDetail", Reply::json(row.reply));
        HttpHelp::getPlayInfo();
        ASSERT_TRUE(settle());
        // Still the details from the first, successful reply.
        EXPECT_EQ(GlobalUserItem::instance().userDetail, details);
        EXPECT_TRUE(view->messages.empty());
        EXPECT_FALSE(popWaitShowing());
        EXPECT_EQ(toasts(), row.toasts);
    }
}

TEST_F(HttpHelpTest, JobPlacesAreKeptAndAnnouncedWithoutTheIndicator) {
    GlobalUserItem::instance().userInfo.playerId = 8;
    const Json holds = Json::array({{{"holdId", 1}, {"playerPetId", 5}}, {{"holdId", 2}}});
    server->on("GET", "/vostrel/player/hold/list", Reply::json({{"code", 200}, {"data", holds}}));
    HttpHelp::getPlayHoldList();
    // This request runs in the background, so it must not block the screen with the indicator.
    EXPECT_FALSE(popWaitShowing());
    ASSERT_TRUE(settle());
    EXPECT_EQ(last("/player/hold/list").target, "/vostrel/player/hold/list?playerId=8");
    ASSERT_TRUE(GlobalUserItem::instance().getWorkData());
    EXPECT_EQ(*GlobalUserItem::instance().getWorkData(), holds);
    ASSERT_EQ(heard(view), std::vector<std::string>{"player_hold_list"});
    // Unlike the login message, this one carries the list itself.
    EXPECT_EQ(view->messages[0].second, holds);

    view->messages.clear();
    server->on("GET", "/vostrel/player/hold/list", Reply::json({{"code", 500}, {"message", "忙"}}));
    HttpHelp::getPlayHoldList();
    ASSERT_TRUE(settle());
    // A failed refresh keeps the earlier list and posts nothing, so screens go on showing the last
    // known places.
    EXPECT_EQ(*GlobalUserItem::instance().getWorkData(), holds);
    EXPECT_TRUE(view->messages.empty());
    EXPECT_EQ(toasts(), std::vector<std::string>{"忙"});
}

// Start-up on an Android host: the channel code is the host's when its call succeeds.
struct ChannelCase {
    const char* what;
    HostAnswer answer;
    bool replaced;
};

// Leaves boot() to the test body, unlike the fixture above, because the fake host has to be in
// place first.
class ChannelCodeTest : public ClientTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelCodeTest, AndroidHostAnswersTheChannelCodeAtLoad) {
    const auto& c = GetParam();
    testsupport::FakeAndroidHost::Answers answers;
    answers.appCode = c.answer;
    // Must be created before boot(), since the code is asked for while the client loads.
    testsupport::ScopedFakeAndroidHost host(answers);
    boot();
    // Asked once at load and then remembered, not fetched again for each request.
    EXPECT_EQ(std::count(host.host().calls().begin(), host.host().calls().end(), "getAppCode"), 1);
    // The failed answer carries the same text as the good one, so this shows that the success flag
    // decides and not whether there is text.
    std::string expected = c.replaced ? c.answer.text : config::appCode();
    EXPECT_EQ(HttpHelp::APP_CODE(), expected);
    EXPECT_EQ(logContains("获取渠道:" + c.answer.text), c.replaced);

    server->on("GET", "/vostrel/t/ch", Reply::json({{"code", 200}}));
    // Called directly with a full address, without a screen, so the header is shown to come from
    // the common sending code.
    HttpHelp::onHttpJsionTable(HttpHelp::HTTP_URL() + "/t/ch", "get", Json(), [](Json&) {});
    ASSERT_TRUE(settle());
    auto all = server->requestsTo("/vostrel/t/ch");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].header("appcode"), expected);
}

// The last argument names the tests after `what`, which must therefore stay unique and use only
// characters GoogleTest allows in names, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Answers, ChannelCodeTest,
                         ::testing::Values(ChannelCase{"ok", {true, "hw-store-7"}, true},
                                           ChannelCase{"failed", {false, "hw-store-7"}, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
