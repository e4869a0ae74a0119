/*
 * Runs the HTTP client against a local fake server and checks what crosses the wire, how failures
 * are reported and when completions run. A request goes out through send or get, finishes in the
 * background, and its completion runs only when the test thread calls deliverFinished, directly or
 * through pumpUntil. Most tests use exchange, which sends, pumps and checks for a single
 * completion; those about delivery order, counts or destruction drive the client by hand. The
 * server's own record of requests shows what was really sent, or that nothing was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "stage/HttpClient.h"
#include "support/HttpPump.h"
#include "support/server/FakeGameServer.h"

namespace {
using namespace std::chrono_literals;
using nlohmann::json;
using stage::HttpClient;
using stage::HttpRequest;
using stage::HttpResponse;
using testsupport::FakeGameServer;
using testsupport::Reply;

// Counts completions, so a test sees both the answer and that it came exactly once.
struct Outcome {
    int calls = 0;
    HttpResponse response;
};

class HttpClientTest : public ::testing::Test {
protected:
    // The server goes last: the client's connections close before the server stops.
    FakeGameServer server;
    HttpClient client;

    // Sends without pumping, so the caller decides when delivery happens. The completion holds its
    // own reference to the outcome, which keeps it alive even if the caller drops the returned
    // pointer first.
    std::shared_ptr<Outcome> start(HttpRequest request) {
        auto out = std::make_shared<Outcome>();
        client.send(std::move(request), [out](const HttpResponse& r) {
            ++out->calls;
            out->response = r;
        });
        return out;
    }

    // If the pump gives up, the checks record failures and a default response comes back. EXPECT
    // is used because gtest's ASSERT macros need a function returning void.
    HttpResponse exchange(HttpRequest request) {
        auto out = start(std::move(request));
        EXPECT_TRUE(testsupport::pumpUntil(client, [&] { return out->calls > 0; }));
        // One more round after the first answer, so a completion queued twice would show up as a
        // count of 2.
        client.deliverFinished();
        EXPECT_EQ(out->calls, 1);
        return out->response;
    }

    static HttpRequest get(std::string url, stage::HttpHeaders headers = {}) {
        HttpRequest r;
        r.url = std::move(url);
        r.headers = std::move(headers);
        return r;
    }

    static HttpRequest post(std::string url, std::string body, stage::HttpHeaders headers = {}) {
        HttpRequest r = get(std::move(url), std::move(headers));
        r.method = HttpRequest::Method::Post;
        r.body = std::move(body);
        return r;
    }
};

TEST_F(HttpClientTest, GetCarriesQueryAndHeadersAndReadsReplyHeaders) {
    server.on("GET", "/vostrel/player/playerDetail",
              Reply::json({{"code", 200}, {"data", {{"coin", 5}}}}).withHeader("X-Trace", "abc"));

    HttpResponse r = exchange(get(server.url("/vostrel/player/playerDetail?playerId=12&type=3"),
                                  {{"appcode", "ch01"}, {"token", "tok-1"}, {"playerId", "12"}}));

    ASSERT_TRUE(r.transportOk) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(json::parse(r.body)["data"]["coin"], 5);
    // The reply was set up with X-Trace, so finding it as x-trace shows that header lookup ignores
    // case.
    EXPECT_EQ(r.header("x-trace"), "abc");
    EXPECT_EQ(r.header("CONTENT-TYPE"), "application/json");

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/vostrel/player/playerDetail");
    EXPECT_EQ(seen[0].param("playerId"), "12");
    EXPECT_EQ(seen[0].param("type"), "3");
    EXPECT_EQ(seen[0].header("appcode"), "ch01");
    EXPECT_EQ(seen[0].header("token"), "tok-1");
    EXPECT_EQ(seen[0].header("playerid"), "12");
    EXPECT_TRUE(seen[0].body.empty());
}

TEST_F(HttpClientTest, PostSendsJsonObjectsAndArraysAsSent) {
    const json bodies[] = {
        {{"account", "kid"}, {"pwd", "secret"}, {"type", 1}, {"ok", true}},
        json::array({1, "two", {{"three", 3}}}),
    };
    server.on("POST", "/vostrel/login/login", Reply::json({{"code", 200}}));
    for (const json& body : bodies) {
        SCOPED_TRACE(body.dump());
        server.clearRequests();
        HttpResponse r = exchange(
            post(server.url("/vostrel/login/login"), body.dump(), {{"Content-type", "application/json"}}));
        ASSERT_TRUE(r.transportOk) << r.error;
        EXPECT_EQ(r.status, 200);
        auto seen = server.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].header("content-type"), "application/json");
        // The raw text must match byte for byte; the parsed comparison below shows that the server
        // also recognised it as JSON.
        EXPECT_EQ(seen[0].body, body.dump());
        ASSERT_TRUE(seen[0].json.has_value());
        EXPECT_EQ(*seen[0].json, body);
    }
}

TEST_F(HttpClientTest, BinaryBodiesCrossBothWaysUnchanged) {
    std::string payload(200 * 1024, '\0');
    // 7919 is odd, so the low byte runs through all 256 values before repeating: 0, 239, 222 and
    // so on. The body therefore holds zero bytes, line ends and bytes above 127, which text
    // handling would cut or alter.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>((i * 7919) & 0xff);
    server.on("POST", "/echo", [](const testsupport::RecordedRequest& rq) {
        return Reply::text(rq.body, 200, "application/octet-stream");
    });

    HttpResponse r = exchange(post(server.url("/echo"), payload));

    ASSERT_TRUE(r.transportOk) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body.size(), payload.size());
    // Compared as a bool so that a mismatch does not print two bodies of 200 KB.
    EXPECT_TRUE(r.body == payload);
}

TEST_F(HttpClientTest, EveryHttpStatusIsAReplyNotATransportFailure) {
    struct Case {
        int status;
        std::string body;
    };
    const Case cases[] = {{207, R"({"code":200})"}, {500, "internal trouble"}, {204, ""}, {404, "{}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Each pass registers /s again, so the newest reply has to replace the one before it.
        server.on("GET", "/s", c.body.empty() ? Reply::empty(c.status) : Reply::text(c.body, c.status));
        HttpResponse r = exchange(get(server.url("/s")));
        EXPECT_TRUE(r.transportOk) << r.error;
        // A 500 or 404 still counts as transportOk with an empty error; callers must look at
        // status to tell success from failure.
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_TRUE(r.error.empty());
    }
}

TEST_F(HttpClientTest, ClosedPortIsATransportFailureWithoutStatus) {
    int closedPort;
    {
        // Lives only inside this block: once it is destroyed its port has no listener, so the
        // connection is refused at once instead of timing out.
        FakeGameServer gone;
        closedPort = gone.port();
    }
    HttpResponse r = exchange(get("http://127.0.0.1:" + std::to_string(closedPort) + "/x"));
    EXPECT_FALSE(r.transportOk);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

// A held path receives the request but gets no reply until released, so only the client's own
// timeout can end the exchange.
TEST_F(HttpClientTest, HeldReplyEndsInTimeOutOfTheRequestOrOfTheClientDefault) {
    server.hold("/slow");
    struct Case {
        const char* name;
        std::chrono::milliseconds perRequest;
        std::chrono::milliseconds clientDefault;
    };
    // A request timeout of 0 means the client default applies. The first case sets 300 ms on the
    // request, the second leaves it 0 and sets 300 ms on the client, so both should end after
    // about 300 ms.
    const Case cases[] = {{"per request", 300ms, HttpClient::kDefaultTimeout},
                          {"client default", 0ms, 300ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client.setDefaultTimeouts(HttpClient::kDefaultConnectTimeout, c.clientDefault);
        HttpRequest rq = get(server.url("/slow"));
        rq.timeout = c.perRequest;
        auto began = std::chrono::steady_clock::now();
        HttpResponse r = exchange(rq);
        auto took = std::chrono::steady_clock::now() - began;
        EXPECT_FALSE(r.transportOk);
        EXPECT_TRUE(r.timedOut);
        EXPECT_EQ(r.status, 0);
        // The lower bound leaves 50 ms for timer slack and shows that the exchange really waited;
        // the upper one is loose for slow machines.
        EXPECT_GE(took, 250ms);
        EXPECT_LT(took, 5s);
    }
    server.release("/slow");
}

TEST_F(HttpClientTest, HttpsIsRefusedWithoutTheAuthorityAndAcceptedWithIt) {
    FakeGameServer secure(FakeGameServer::Options{.https = true});
    secure.on("GET", "/hello", Reply::json({{"code", 200}}));

    HttpResponse refused = exchange(get(secure.url("/hello")));
    EXPECT_FALSE(refused.transportOk);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(secure.requestCount(), 0u) << "the request must not be sent over an unverified connection";

    // Set after a refused exchange on the same client, so the new authority must take effect for
    // later requests without building another client.
    client.setCaFile(secure.caFile());
    HttpResponse accepted = exchange(get(secure.url("/hello")));
    ASSERT_TRUE(accepted.transportOk) << accepted.error;
    EXPECT_EQ(accepted.status, 200);
    EXPECT_EQ(json::parse(accepted.body)["code"], 200);
    EXPECT_EQ(secure.requestCount(), 1u);

    // The same server reached under a name its certificate does not carry (an IPv4-mapped IPv6
    // address) must be refused even though its authority is trusted.
    HttpResponse wrongName =
        exchange(get("https://[::ffff:127.0.0.1]:" + std::to_string(secure.port()) + "/hello"));
    EXPECT_FALSE(wrongName.transportOk);
    // Still 1 from the accepted exchange, so the connection failed before any request was sent.
    EXPECT_EQ(secure.requestCount(), 1u);
}

TEST_F(HttpClientTest, CompletionRunsOnlyInDeliverFinished) {
    server.on("GET", "/x", Reply::json({{"code", 200}}));
    auto out = start(get(server.url("/x")));
    EXPECT_EQ(out->calls, 0);
    EXPECT_EQ(client.inFlight(), 1u);

    // Waiting only lets the exchange finish; the result then sits in the pending queue and the
    // completion has not run.
    ASSERT_TRUE(client.waitForResults(10s));
    EXPECT_EQ(out->calls, 0);
    EXPECT_EQ(client.pendingResults(), 1u);

    EXPECT_EQ(client.deliverFinished(), 1u);
    EXPECT_EQ(out->calls, 1);
    EXPECT_EQ(client.inFlight(), 0u);
    // The queue is empty by now, so a further round returns 0 and does not repeat the completion.
    EXPECT_EQ(client.deliverFinished(), 0u);
    EXPECT_EQ(out->calls, 1);
}

TEST_F(HttpClientTest, RequestRefusedAtSendIsStillDeliveredLater) {
    // The line break inside the value would start a second header on the wire. The client rejects
    // the request, yet reports it through the completion in a later delivery, so callers have one
    // path for every failure.
    auto out = start(get(server.url("/x"), {{"token", "a\r\nX-Forged: 1"}}));
    EXPECT_EQ(out->calls, 0);
    ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return out->calls > 0; }));
    EXPECT_FALSE(out->response.transportOk);
    EXPECT_FALSE(out->response.error.empty());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpClientTest, RequestSentFromACompletionIsDeliveredByALaterCall) {
    server.on("GET", "/x", Reply::json({{"code", 200}}));
    int second = 0;
    client.get(server.url("/x"), {}, [&](const HttpResponse&) {
        client.get(server.url("/x"), {}, [&](const HttpResponse&) { ++second; });
        // Give the second exchange every chance to finish inside this same delivery round.
        client.waitForResults(2s);
    });
    ASSERT_TRUE(client.waitForResults(10s));
    // The round handles just the results it began with: it returns 1 even if the nested exchange
    // finished while the completion was waiting.
    EXPECT_EQ(client.deliverFinished(), 1u);
    EXPECT_EQ(second, 0);
    ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return second > 0; }));
    EXPECT_EQ(second, 1);
}

TEST_F(HttpClientTest, HundredRequestsInFlightAreEachAnsweredOnce) {
    constexpr int kCount = 100;
    server.on("GET", "/n", [](const testsupport::RecordedRequest& rq) {
        // A missing parameter comes back as -1, which matches no index, so it cannot pass for a
        // right answer. The delay keeps many requests open together.
        return Reply::json({{"n", std::stoi(rq.param("n").value_or("-1"))}}).after(20ms);
    });
    std::vector<int> calls(kCount, 0);
    std::vector<int> echoed(kCount, -1);
    for (int i = 0; i < kCount; ++i) {
        // The index is copied because the loop variable is gone when the completion runs; the
        // vectors are captured by reference and outlive the pumping.
        client.get(server.url("/n?n=" + std::to_string(i)), {}, [&, i](const HttpResponse& r) {
            ++calls[i];
            if (r.transportOk && r.status == 200) echoed[i] = json::parse(r.body)["n"].get<int>();
        });
    }
    // Nothing has been delivered yet, so all 100 still count even if some replies have already
    // arrived.
    EXPECT_EQ(client.inFlight(), static_cast<size_t>(kCount));
    int total = 0;
    ASSERT_TRUE(testsupport::pumpUntil(client, [&] {
        total = 0;
        for (int c : calls) total += c;
        // Stops at 100 completions in total. One request answered twice could hide another left
        // unanswered, which is why each index is checked separately below.
        return total >= kCount;
    }));
    client.deliverFinished();
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(calls[i], 1) << i;
        EXPECT_EQ(echoed[i], i);
    }
    EXPECT_EQ(client.inFlight(), 0u);
    EXPECT_EQ(server.requestCount(), static_cast<size_t>(kCount));
}

TEST_F(HttpClientTest, DestroyedClientNeverCallsBackAndDoesNotWaitForTheServer) {
    server.hold("/held");
    server.on("GET", "/quick", Reply::json({{"code", 200}}));
    int calls = 0;
    auto began = std::chrono::steady_clock::now();
    {
        HttpClient local;
        local.get(server.url("/held"), {}, [&](const HttpResponse&) { ++calls; });
        local.get(server.url("/quick"), {}, [&](const HttpResponse&) { ++calls; });
        // Makes sure the held request has reached the server, so the client is destroyed with one
        // exchange truly open and one finished but undelivered.
        ASSERT_TRUE(server.waitForHeld(1, 10s));
        ASSERT_TRUE(local.waitForResults(10s));  // /quick has finished, undelivered
    }
    // The clock started before the client was created, so this also covers its destructor, which
    // must not sit waiting for the held reply.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
    EXPECT_EQ(calls, 0);
    server.release("/held");
}

TEST_F(HttpClientTest, ThrowingCompletionLeavesTheOthersForTheNextCall) {
    server.on("GET", "/x", Reply::json({{"code", 200}}));
    int delivered = 0;
    bool thrown = false;
    // Both requests use this completion, and it captures by reference, so whichever is delivered
    // first throws and the other one counts.
    auto completion = [&](const HttpResponse&) {
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("screen failed");
        }
        ++delivered;
    };
    client.get(server.url("/x"), {}, completion);
    client.get(server.url("/x"), {}, completion);
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // Polls for two results because waitForResults can return while another request is still open,
    // as the /held case above shows.
    while (client.pendingResults() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(client.pendingResults(), 2u);

    EXPECT_THROW(client.deliverFinished(), std::runtime_error);
    EXPECT_EQ(delivered, 0);
    // Just 1 is left: the completion that threw is used up and not run again, and the other was
    // kept for this round.
    EXPECT_EQ(client.deliverFinished(), 1u);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientTest, RedirectsAreNotFollowed) {
    server.on("GET", "/old", Reply::empty(302).withHeader("Location", "/new"));
    HttpResponse r = exchange(get(server.url("/old")));
    ASSERT_TRUE(r.transportOk) << r.error;
    EXPECT_EQ(r.status, 302);
    EXPECT_EQ(r.header("location"), "/new");
    // The 302 goes to the caller as it is, and the server's record proves that no second request
    // followed.
    EXPECT_TRUE(server.requestsTo("/new").empty());
}

TEST_F(HttpClientTest, SchemesOtherThanHttpAreRefused) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        HttpResponse r = exchange(get(url));
        EXPECT_FALSE(r.transportOk);
        // Had the file scheme been served, the file's content would appear here.
        EXPECT_TRUE(r.body.empty());
    }
}

}  // namespace
