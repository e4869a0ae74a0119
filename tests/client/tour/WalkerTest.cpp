#include <chrono>

#include "stage/HttpClient.h"
#include "support/ClientTest.h"
#include "tour/Walker.h"

using namespace std::chrono_literals;
using testsupport::Reply;

namespace {

class WalkerTest : public testsupport::ClientTest {
protected:
    // Sends one request to each path at once; each reply notes the simulated time it was handed over.
    void sendTogether(std::initializer_list<const char*> paths) {
        landed.assign(paths.size(), -1);
        std::size_t i = 0;
        for (const char* path : paths) {
            stage::HttpClient::instance().get(server->url(path), {}, [this, i](const stage::HttpResponse&) {
                landed[i] = director().getTime();
            });
            ++i;
        }
    }
    bool allLanded() const {
        for (double t : landed)
            if (t < 0) return false;
        return true;
    }
    std::vector<double> landed;
};

// Two replies out at once are handed over on one frame whichever comes back first, so that the
// simulated time a screen has had when it is photographed never depends on the server's speed.
TEST_F(WalkerTest, RepliesOutTogetherLandOnOneFrame) {
    server->on("GET", "/fast", Reply::json({{"code", 200}}));
    server->on("GET", "/slow", Reply::json({{"code", 200}}).after(300ms));
    struct Case {
        const char* what;
        std::initializer_list<const char*> paths;
        bool byPass;
    } cases[] = {
        {"the first sent comes back last, waited for", {"/slow", "/fast"}, false},
        {"the first sent comes back first, waited for", {"/fast", "/slow"}, false},
        {"the first sent comes back last, in passing time", {"/slow", "/fast"}, true},
    };
    boot();  // the frames' reply pump
    tour::Walker w((tempDir / "screens").string(), tour::kTourEpoch);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sendTogether(c.paths);
        if (c.byPass)
            w.pass(0.1);
        else
            ASSERT_TRUE(w.until([&] { return allLanded(); }));
        ASSERT_TRUE(allLanded());
        EXPECT_EQ(landed[0], landed[1]);
    }
}

}  // namespace
