/*
 * Builds the per-account state, registers the routes that read and change it, and returns the
 * functions through which other keepers reach it. Ordinary routes share one wrapper that logs,
 * locks, finds the player and only then calls the handler. Starting a job and logging in are
 * registered separately, since they need a step before the lock or have no player yet. The
 * returned functions lock the same mutex, so they must not be called while it is held.
 */
#include "PlayerKeeper.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "PlayerRecords.h"
#include "gameserver/CannedReplies.h"

namespace devserver {

keeper::PlayerLink servePlayers(testsupport::FakeGameServer& server, const std::string& dataDir) {
    using namespace players;
    auto state = std::make_shared<State>();
    state->dataDir = dataDir;
    state->accounts = accountsIn(dataDir);

    // Both methods, whichever the client uses, and in place of any script for the same path.
    auto on = [&server](const char* path, const testsupport::FakeGameServer::Handler& handler) {
        for (const char* method : {"GET", "POST"}) server.on(method, std::string("/vostrel") + path, handler);
    };
    // This wrapper refers to the local `on` and is usable only during this call; the handlers it
    // registers copy the state and the answer, so they outlive it.
    Route route = [&on, state](const char* path, Answer answer) {
        on(path, [state, answer](const RecordedRequest& r) {
            std::printf("%s %s\n", r.method.c_str(), r.target.c_str());
            // Flushed at once so that the line shows even when the output goes to a pipe or a
            // file.
            std::fflush(stdout);
            std::lock_guard<std::mutex> lock(state->mutex);
            Player* p = playerOf(*state, r);
            // Any other player is answered from the files, and nothing is kept for it.
            if (!p) return testsupport::cannedReply(state->dataDir, r);
            return answer(*state, *p, r);
        });
    };
    routeAccount(route);
    routeTravel(route);
    routePets(route);
    routeHouse(route);
    routeActivities(route);
    routeLearning(route);
    // Whether the pet travels is asked before the lock: the trip keeper asks this keeper in turn.
    on("/player/hold/hold", [state](const RecordedRequest& r) {
        std::printf("%s %s\n", r.method.c_str(), r.target.c_str());
        std::fflush(stdout);
        auto pet = param(r, "playerPetId");
        // The function is looked up through the link at each request, and an empty one means that
        // no pet travels.
        bool travelling = pet && *state->link.travelling && (*state->link.travelling)(*pet);
        std::lock_guard<std::mutex> lock(state->mutex);
        Player* p = playerOf(*state, r);
        if (!p) return testsupport::cannedReply(state->dataDir, r);
        if (travelling) return fail("宠物已经在旅行了");
        return startJob(*state, *p, r);
    });
    // loginRecord finds the account from the reply and not from the request, so these bypass the
    // player lookup.
    for (const char* path : {"/login/login", "/login/codeLogin"})
        on(path, [state](const RecordedRequest& r) {
            std::printf("%s %s\n", r.method.c_str(), r.target.c_str());
            std::fflush(stdout);
            std::lock_guard<std::mutex> lock(state->mutex);
            return loginRecord(*state, r);
        });

    keeper::PlayerLink& link = state->link;
    // Weak: the state holds the link itself.
    std::weak_ptr<State> weak = state;
    // A strong pointer here would make a cycle and the state would never be freed. Once the state
    // is gone, the three functions do nothing, answer false or give an empty string.
    link.credit = [weak](const RecordedRequest& r, const json& awards) {
        auto s = weak.lock();
        if (!s) return;
        std::lock_guard<std::mutex> lock(s->mutex);
        if (Player* p = playerOf(*s, r)) credit(*p, awards);
    };
    link.working = [weak](const RecordedRequest& r, std::int64_t playerPetId) {
        auto s = weak.lock();
        if (!s) return false;
        std::lock_guard<std::mutex> lock(s->mutex);
        Player* p = playerOf(*s, r);
        return p && isWorking(*s, *p, playerPetId);
    };
    link.petIcon = [weak](const RecordedRequest& r, std::int64_t playerPetId) {
        auto s = weak.lock();
        if (!s) return std::string();
        std::lock_guard<std::mutex> lock(s->mutex);
        Player* p = playerOf(*s, r);
        json* entry = p ? entryOf(*s, *p, playerPetId) : nullptr;
        return entry ? text(*entry, "icon") : std::string();
    };
    return link;
}

}  // namespace devserver
