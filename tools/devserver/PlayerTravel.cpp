#include "PlayerRecords.h"
#include "gameserver/CannedReplies.h"

// The battles of trips, the tower and the contest, as the player fights them.
namespace devserver::players {
namespace {

// The canned reply of a request, its data changed by `patch` when it succeeds.
template <typename Patch>
Reply cannedWith(State& s, const RecordedRequest& r, Patch patch) {
    Reply reply = testsupport::cannedReply(s.dataDir, r);
    json envelope = json::parse(reply.body, nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object() || envelope.value("code", json()) != 200)
        return reply;
    patch(envelope["data"]);
    return Reply::json(envelope);
}

// A battle's player side has the player's knowledge.
Reply enterBattle(State& s, Player& p, const RecordedRequest& r) {
    json* detail = doc(s, p, "player/playerDetail.json");
    std::int64_t score = detail ? count(*detail, "score") : 0;
    return cannedWith(s, r, [&](json& data) {
        if (data.is_object() && data.contains("bizData") && data["bizData"].is_object() &&
            data["bizData"].contains("watchRole") && data["bizData"]["watchRole"].is_object())
            data["bizData"]["watchRole"]["score"] = score;
    });
}

// A trip's battle, once won, pays its drops.
Reply tripBout(State& s, Player& p, const RecordedRequest& r) {
    return cannedWith(s, r, [&](json& data) {
        if (data.is_object() && count(data, "combatResult") == 1) credit(p, data.value("drops", json()));
    });
}

}  // namespace

void routeTravel(const Route& route) {
    route("/player/section/enterEvent", enterBattle);
    route("/player/tower/api/enterTower", enterBattle);
    route("/app/rank/enterRank", enterBattle);
    route("/player/section/boutEvent", tripBout);
}

}  // namespace devserver::players
