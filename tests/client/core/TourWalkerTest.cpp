#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "stage/HttpClient.h"
#include "support/ClientTest.h"
#include "tour/Walker.h"

using testsupport::ClientTest;
using testsupport::Reply;

namespace {

class TourWalkerTest : public ClientTest {};

// Two requests sent together, the second answered later: the frame each reply lands on must not
// depend on how far apart the server answered, or the tour's pictures differ from run to run.
TEST_F(TourWalkerTest, RepliesToRequestsSentTogetherLandOnOneFrame) {
    struct Case {
        const char* how;
        std::function<bool(tour::Walker&, const std::function<bool()>&)> drive;
    };
    const Case cases[] = {
        {"until", [](tour::Walker& w, const std::function<bool()>& done) { return w.until(done); }},
        {"pass",
         [](tour::Walker& w, const std::function<bool()>& done) {
             w.pass(0.5);
             return done();
         }},
    };
    boot();
    server->on("GET", "/quick", Reply::json({{"code", 200}}));
    server->on("GET", "/slow", Reply::json({{"code", 200}}).after(std::chrono::milliseconds(300)));
    tour::Walker w((tempDir / "screens").string(), tour::kTourEpoch);
    auto& http = stage::HttpClient::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::optional<double> quick, slow;
        http.get(server->url("/quick"), {},
                 [&](const stage::HttpResponse&) { quick = director().getTime(); });
        http.get(server->url("/slow"), {}, [&](const stage::HttpResponse&) { slow = director().getTime(); });
        ASSERT_TRUE(c.drive(w, [&] { return quick && slow; }));
        EXPECT_EQ(*quick, *slow);
    }
}

}  // namespace
