/*
 * Points a fake server at the canned data folder, then scripts three home routes to answer from
 * it.
 */
#include "support/DevServerData.h"

#include <utility>

namespace testsupport {

std::string devServerData() {
    return PETWATCH_DEVSERVER_DATA;
}

void serveDevServerData(FakeGameServer& server) {
    std::string dir = devServerData();
    serveCannedReplies(server, dir);
    // Copies dir, because the server calls the handler after this function has returned.
    auto canned = [dir](const RecordedRequest& r) { return cannedReply(dir, r); };
    for (auto [method, below] :
         {std::pair{"POST", "/login/login"}, {"GET", "/player/playerDetail"}, {"POST", "/player/pet/list"}})
        server.on(method, std::string(kContextPath) + below, canned);
}

}  // namespace testsupport
