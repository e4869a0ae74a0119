/*
 * Drives the fake game server over HTTP with the client's own HttpClient, checking scripted
 * replies, request records, held requests, failing handlers and shutdown. Replies reach their
 * callbacks when the client is pumped, so tests go through fetch or pumpUntil before they look at
 * a result. Where timing matters, they first wait on the server's own counters to know that a
 * request has arrived.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "stage/HttpClient.h"
#include "support/HttpPump.h"
#include "support/server/FakeGameServer.h"

namespace {
using namespace std::chrono_literals;
using nlohmann::json;
using stage::HttpClient;
using stage::HttpResponse;
using testsupport::FakeGameServer;
using testsupport::RecordedRequest;
using testsupport::Reply;

class FakeGameServerTest : public ::testing::Test {
protected:
    // Held by pointer so that a test can swap in a server with other options or destroy it midway.
    std::unique_ptr<FakeGameServer> server = std::make_unique<FakeGameServer>();
    HttpClient client;

    // Sends one request and pumps until its callback has stored the response. A timeout fails the
    // test and gives a default response. Any method other than POST goes out as GET, without the
    // body.
    HttpResponse fetch(const std::string& path, const char* method = "GET", std::string body = {}) {
        std::optional<HttpResponse> got;
        auto done = [&](const HttpResponse& r) { got = r; };
        if (std::string(method) == "POST")
            client.post(server->url(path), std::move(body), {}, done);
        else
            client.get(server->url(path), {}, done);
        EXPECT_TRUE(testsupport::pumpUntil(client, [&] { return got.has_value(); }));
        return got.value_or(HttpResponse{});
    }
};

TEST_F(FakeGameServerTest, UnscriptedPathsGetTheFallback) {
    HttpResponse r = fetch("/nowhere");
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(json::parse(r.body)["message"], "no reply scripted for GET /nowhere");

    // The unusual status 299 shows that the reply comes from this fallback and not from the
    // built-in one.
    server->setFallback([](const RecordedRequest& rq) { return Reply::text("fallback " + rq.path, 299); });
    r = fetch("/nowhere");
    EXPECT_EQ(r.status, 299);
    EXPECT_EQ(r.body, "fallback /nowhere");
}

TEST_F(FakeGameServerTest, ExactMethodWinsOverAnyMethodAndLaterScriptsReplaceEarlier) {
    // The GET below has no script of its own and so gets the * reply, while the POST gets the
    // later of its two scripts.
    server->on("*", "/p", Reply::text("any"));
    server->on("POST", "/p", Reply::text("first post"));
    server->on("POST", "/p", Reply::text("post"));
    EXPECT_EQ(fetch("/p").body, "any");
    EXPECT_EQ(fetch("/p", "POST").body, "post");
}

TEST_F(FakeGameServerTest, RecordsDecodedQueryAndBodyWithJsonOnlyWhenItParses) {
    // Covers percent and plus decoding, an empty value, a key without an equals sign and a
    // repeated key. The target stays as sent, and param gives the first of the two names.
    fetch("/q?name=a%20b&plus=c+d&empty=&flag&name=second");
    fetch("/b", "POST", "plain text");
    fetch("/b", "POST", R"({"a":[1,2]})");

    auto seen = server->requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].target, "/q?name=a%20b&plus=c+d&empty=&flag&name=second");
    EXPECT_EQ(seen[0].param("name"), "a b");
    EXPECT_EQ(seen[0].query.count("name"), 2u);
    EXPECT_EQ(seen[0].param("plus"), "c d");
    EXPECT_EQ(seen[0].param("empty"), "");
    EXPECT_EQ(seen[0].param("flag"), "");
    EXPECT_FALSE(seen[0].param("missing").has_value());
    EXPECT_EQ(seen[1].body, "plain text");
    EXPECT_FALSE(seen[1].json.has_value());
    EXPECT_EQ(seen[2].json, json::parse(R"({"a":[1,2]})"));
    EXPECT_FALSE(seen[0].header("REMOTE_ADDR").has_value()) << "only headers the client sent";
}

// A server that runs for long answers all the same, and keeps nothing of what it answered.
TEST_F(FakeGameServerTest, AServerThatKeepsNoRecordsStillAnswers) {
    server = std::make_unique<FakeGameServer>(FakeGameServer::Options{.recordRequests = false});
    server->on("GET", "/a", Reply::json({{"ok", true}}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(json::parse(fetch("/a").body)["ok"], true);
    EXPECT_EQ(server->requestCount(), 0u);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(FakeGameServerTest, HeldRequestsWaitUntilReleased) {
    server->on("GET", "/h", Reply::text("done"));
    server->hold("/h");
    std::optional<HttpResponse> got;
    client.get(server->url("/h"), {}, [&](const HttpResponse& r) { got = r; });
    // Without this wait, the check for a missing reply could pass simply because the request had
    // not arrived yet.
    ASSERT_TRUE(server->waitForHeld(1, 10s));
    client.deliverFinished();
    EXPECT_FALSE(got.has_value());
    // No result is queued either, so the reply is really still held at the server.
    EXPECT_EQ(client.pendingResults(), 0u);

    server->release("/h");
    ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return got.has_value(); }));
    EXPECT_EQ(got->body, "done");
    EXPECT_EQ(server->heldCount(), 0u);
}

TEST_F(FakeGameServerTest, FailingHandlerAnswers500) {
    // The return type is spelled out because a body that only throws would be deduced as void.
    server->on("GET", "/bad", [](const RecordedRequest&) -> Reply { throw std::runtime_error("boom"); });
    HttpResponse r = fetch("/bad");
    EXPECT_EQ(r.status, 500);
    EXPECT_NE(r.body.find("boom"), std::string::npos);
}

TEST_F(FakeGameServerTest, StopCutsHeldAndDelayedRepliesShort) {
    server->hold("/held");
    // The delay is far longer than the 3 s allowed below, so the test passes only if stopping
    // interrupts it.
    server->on("GET", "/slow", Reply::text("late").after(60s));
    std::vector<HttpResponse> got;
    for (const char* path : {"/held", "/slow"})
        client.get(server->url(path), {}, [&](const HttpResponse& r) { got.push_back(r); });
    // Both requests must be in before the server goes, or one could fail to connect instead of
    // getting its 503. Only /held counts as held, hence the separate wait.
    ASSERT_TRUE(server->waitForRequests(2, 10s));
    ASSERT_TRUE(server->waitForHeld(1, 10s));

    auto began = std::chrono::steady_clock::now();
    // The destructor is what is timed here, and both clients must still get an answer from it.
    server.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - began, 3s);
    ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return got.size() == 2; }));
    for (const auto& r : got) EXPECT_EQ(r.status, 503);
}

}  // namespace
