// A game server on this machine with canned replies, so the whole client can be tried without the
// real one. Every reply comes from a JSON file below the data folder (see CannedReplies.h).
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KeeperReplies.h"
#include "OutingKeeper.h"
#include "PlayerKeeper.h"
#include "TripKeeper.h"
#include "gameserver/CannedReplies.h"
#include "gameserver/FakeGameServer.h"

namespace {

// Writes to the stream it is given, so that asked-for help goes to stdout and a mistaken command
// line to stderr.
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: devserver [--port N] [--data DIR] [--clock SECONDS]\n"
                 "  --port N   port on 127.0.0.1 (default 8080; 0 picks a free one)\n"
                 "  --data DIR folder of canned replies (default %s)\n"
                 "  --clock S  hold the server's clock at S seconds since 1970 (UTC)\n",
                 DEVSERVER_DATA_DIR);
}

// `port` is written only when the whole text is a number from 0 to 65535. "80x" leaves `end` on
// the x and is refused, an empty text is caught by its first character, and a number too big for
// long comes back from strtol as the largest long, which fails the range check.
bool parsePort(const char* text, int& port) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 65535) return false;
    port = static_cast<int>(v);
    return true;
}
}  // namespace

// Returns 0 after help or a stop signal, 1 when an exception ends the run, and 2 for a command
// line it cannot use. An option that needs a value but stands last fails its `i + 1 < argc` test
// and ends in the usage text.
int main(int argc, char** argv) {
    int port = 8080;
    std::string dataDir = DEVSERVER_DATA_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--port" && i + 1 < argc) {
            if (!parsePort(argv[++i], port)) {
                std::fprintf(stderr, "devserver: bad port '%s'\n", argv[i]);
                return 2;
            }
        } else if (arg == "--clock" && i + 1 < argc) {
            char* end = nullptr;
            long long held = std::strtoll(argv[++i], &end, 10);
            if (!*argv[i] || *end || held <= 0) {
                std::fprintf(stderr, "devserver: bad clock '%s'\n", argv[i]);
                return 2;
            }
            // Set while the options are read, before the server and its threads exist.
            devserver::keeper::heldClock() = held;
        } else if (arg == "--data" && i + 1 < argc) {
            dataDir = argv[++i];
        } else {
            usage(stderr);
            return 2;
        }
    }

    // Blocked before any thread starts, so every server thread inherits the mask and the signals
    // reach only the sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        testsupport::FakeGameServer server(
            testsupport::FakeGameServer::Options{.https = false, .port = port, .recordRequests = false});
        // Requests that a script answers do not pass through here, so the log lists just those
        // that fall back to the files.
        server.setFallback([dataDir](const testsupport::RecordedRequest& r) {
            testsupport::Reply reply = testsupport::cannedReply(dataDir, r);
            // Only the method and target: bodies and headers carry passwords and tokens.
            std::printf("%s %s\n", r.method.c_str(), r.target.c_str());
            std::fflush(stdout);
            return reply;
        });
        // Comes first because the trips and outings are given the link it returns.
        devserver::keeper::PlayerLink player = devserver::servePlayers(server, dataDir);
        devserver::serveTrips(server, dataDir, player);
        devserver::serveOutings(server, dataDir, player);
        // The server accepts connections as soon as it is constructed, so this line waits until
        // the handlers are in place. server.port() gives the real port when 0 was asked for.
        std::printf("devserver listening on 127.0.0.1:%d\n", server.port());
        std::printf("devserver replies from %s\n", dataDir.c_str());
        std::fflush(stdout);

        int sig = 0;
        sigwait(&stopSignals, &sig);
        std::printf("devserver stopping (%s)\n", sig == SIGINT ? "SIGINT" : "SIGTERM");
        std::fflush(stdout);
        // Ends the request threads while `player` and the other locals still exist.
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "devserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
