/*
 * Alternates delivering finished requests with waiting for more, until the condition holds or the
 * deadline passes.
 */
#include "support/HttpPump.h"

namespace testsupport {

bool pumpUntil(stage::HttpClient& client, const std::function<bool()>& done,
               std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        client.deliverFinished();
        // Checked before the time left, so even a zero limit gets one delivery and one check.
        if (done()) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        client.waitForResults(left);
    }
}

}  // namespace testsupport
