/*
 * Serves three small games over HTTP routes that share one State, which serveOutings fills from
 * canned JSON and the handlers then change in place. Each request holds the State's mutex while it
 * is answered, so the handlers do no locking of their own. An action handler checks the kept
 * status, level or count first, then updates the documents and hands what was won to
 * keeper::credit. The detail and list routes return those same documents, so the next read shows
 * the change.
 */
#include "OutingKeeper.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "KeeperReplies.h"

namespace devserver {
namespace {

using keeper::cannedData;
using keeper::fail;
using keeper::ok;
using keeper::param;
using keeper::whole;
using nlohmann::json;
using testsupport::RecordedRequest;
using testsupport::Reply;

constexpr int kTrackEnd = 17;
// The rolls the die gives in turn.
constexpr int kRolls[] = {3, 5, 2, 4, 6, 1};

// Nothing here is keyed by player: whoever asks meets the same board, tower, ranks and titles. The
// request itself goes only to keeper::credit.
struct State {
    std::mutex mutex;
    std::string dataDir;
    json chess;   // the board: level, chessGrids, pets
    json tower;   // the tower's detail
    json ranks;   // the contest's ranks
    json titles;  // the title rewards
    // Counts the rolls of all pets together; the remainder by the size of kRolls picks the roll,
    // so the seventh is 3 again.
    int rolls = 0;
    int matches = 0;
    keeper::PlayerLink link;
};

// A record that is not an object, a missing key or a value that whole() does not accept reads as
// 0, so callers can compare statuses without checking for the key first.
int number(const json& record, const char* key) {
    auto v = record.is_object() && record.contains(key) ? whole(record[key]) : std::nullopt;
    return v ? static_cast<int>(*v) : 0;
}

// ---- Museum --------------------------------------------------------------------------------------

Reply walk(State& s, const RecordedRequest& r) {
    auto pet = param(r, "playerPetId");
    json* mover = nullptr;
    for (auto& p : s.chess["pets"])
        if (pet && whole(p.value("playerPetId", json())) == *pet) mover = &p;
    if (!mover) return fail("没有这只宠物");
    if (number(*mover, "status") != 1) return fail("这只宠物今天已经走过了");
    int level = number(s.chess, "level");
    if (level >= kTrackEnd) return fail("今天的旅程已经完成了");
    // The last step is cut to end exactly on kTrackEnd: from level 15 a roll of 5 becomes 2. The
    // level check above keeps the step at 1 or more.
    int step = std::min(kRolls[s.rolls++ % std::size(kRolls)], kTrackEnd - level);
    (*mover)["status"] = 3;
    (*mover)["score"] = step;
    s.chess["level"] = level + step;
    // The prizes of the squares walked over.
    json prizes = json::array();
    const json& grids = s.chess["chessGrids"];
    // Squares count from 1 and the array from 0, so a step of 3 from level 4 takes squares 5, 6
    // and 7 at indexes 4, 5 and 6. Squares past the end of the array, or without prizes, give
    // nothing.
    for (int k = level + 1; k <= level + step; ++k)
        if (grids.is_array() && static_cast<std::size_t>(k) <= grids.size()) {
            const json& first = grids[static_cast<std::size_t>(k - 1)].value("prizes", json::array());
            if (first.is_array() && !first.empty()) prizes.push_back(first[0]);
        }
    keeper::credit(s.link, r, prizes);
    return ok({{"step", step}, {"prizes", prizes}});
}

// ---- Tower ---------------------------------------------------------------------------------------

Reply dayAword(State& s, const RecordedRequest& r) {
    if (number(s.tower, "awordStatus") == 2) return fail("今天已经领取过了");
    if (!s.tower["dayDrops"].is_array() || s.tower["dayDrops"].empty()) return fail("还没有每日奖励");
    // The drops stay in dayDrops after the claim; this status alone refuses a second one, even
    // when a later floor replaces the drops.
    s.tower["awordStatus"] = 2;
    keeper::credit(s.link, r, s.tower["dayDrops"]);
    return ok(nullptr);
}

Reply boutTower(State& s, const RecordedRequest& r) {
    // A right answer wins the floor, a wrong one loses it.
    bool right = r.json && r.json->is_object() && r.json->value("watchFirst", json(false)) == json(true);
    json bout = cannedData(
        s.dataDir, right ? "player/tower/api/boutTower.json" : "player/tower/api/boutTower.lost.json");
    if (right) {
        // The reward is replaced, not appended to, and its value is the floor just passed: winning
        // at level 1 moves to level 2 and leaves 1 book, the next win leaves 2.
        int level = number(s.tower, "level") + 1;
        s.tower["level"] = level;
        // Each floor passed adds to the day's reward.
        s.tower["dayDrops"] =
            json::array({{{"code", "icon_book.png"}, {"value", level - 1}, {"name", "知识书"}}});
        if (bout.is_object()) keeper::credit(s.link, r, bout.value("drops", json::array()));
    }
    return ok(bout);
}

// ---- Contest -------------------------------------------------------------------------------------

Reply boutChallenge(State& s, const RecordedRequest& r) {
    json* current = nullptr;
    std::size_t at = 0;
    // Status 2 marks the current rank. Its index is kept as well as its pointer, because finishing
    // it has to reach the entry after it.
    for (std::size_t i = 0; i < s.ranks.size(); ++i)
        if (number(s.ranks[i], "status") == 2) current = &s.ranks[i], at = i;
    if (!current || number(*current, "time") <= 0) return fail("今天的挑战次数已经用完了");
    // Won with prizes, won without, lost, in turn.
    static const char* kFiles[] = {"app/rank/boutChallenge.wonDrops.json", "app/rank/boutChallenge.won.json",
                                   "app/rank/boutChallenge.json"};
    // The turn advances only for a match that is really played, since the refusal above returns
    // first. Turns 0 and 1 are wins, 2 is a loss.
    int turn = s.matches++ % 3;
    json bout = cannedData(s.dataDir, kFiles[turn]);
    if (bout.is_object()) keeper::credit(s.link, r, bout.value("showDrops", json::array()));
    // A match costs one challenge whether won or lost.
    int time = number(*current, "time") - 1;
    (*current)["time"] = time;
    if (turn < 2) {
        // The unclamped count decides whether the rank is finished, while the stored one stops at
        // 5. The last rank has no successor, so it stays current with 5 stars and can still be
        // played while challenges are left.
        int stars = number(*current, "currentStar") + 1;
        (*current)["currentStar"] = std::min(stars, 5);
        if (stars >= 5 && at + 1 < s.ranks.size()) {
            // The rank is finished: the next one becomes current with the challenges left.
            (*current)["status"] = 1;
            s.ranks[at + 1]["status"] = 2;
            s.ranks[at + 1]["time"] = time;
        }
    }
    return ok(bout);
}

// A title goes from status 2, claimable, to 3, claimed, so a repeated request is refused by the
// same check that refuses a title not yet reached.
Reply award(State& s, const RecordedRequest& r) {
    auto rank = param(r, "rank");
    for (auto& t : s.titles) {
        if (!rank || whole(t.value("rank", json())) != *rank) continue;
        if (number(t, "status") != 2) return fail("这个称号的奖励还不能领取");
        t["status"] = 3;
        json drops = t.value("drops", json::array());
        keeper::credit(s.link, r, drops);
        return ok(drops);
    }
    return fail("没有这个称号");
}

}  // namespace

void serveOutings(testsupport::FakeGameServer& server, const std::string& dataDir, keeper::PlayerLink link) {
    // Each handler holds a shared pointer to the state, which keeps it alive after this function
    // returns.
    auto state = std::make_shared<State>();
    state->dataDir = dataDir;
    state->link = std::move(link);
    state->chess = cannedData(dataDir, "chess/api/detail.json");
    // The handlers index these documents without checking their outer type, so a file that does
    // not give the expected object or array is replaced here by an empty or starting one.
    if (!state->chess.is_object())
        state->chess = {{"level", 0}, {"chessGrids", json::array()}, {"pets", json::array()}};
    if (!state->chess["pets"].is_array()) state->chess["pets"] = json::array();
    state->tower = cannedData(dataDir, "player/tower/api/detail.json");
    if (!state->tower.is_object()) state->tower = {{"level", 1}, {"awordStatus", 1}, {"dayDrops", nullptr}};
    state->ranks = cannedData(dataDir, "app/rank/list.json");
    if (!state->ranks.is_array()) state->ranks = json::array();
    state->titles = cannedData(dataDir, "app/rank/viweList.json");
    if (!state->titles.is_array()) state->titles = json::array();

    auto route = [&server, state](const char* method, const char* path,
                                  std::function<Reply(State&, const RecordedRequest&)> answer) {
        server.on(method, std::string("/vostrel") + path, [state, answer, method](const RecordedRequest& r) {
            std::printf("%s %s\n", method, r.target.c_str());
            std::fflush(stdout);
            std::lock_guard<std::mutex> lock(state->mutex);
            return answer(*state, r);
        });
    };
    route("GET", "/chess/api/detail", [](State& s, const RecordedRequest&) { return ok(s.chess); });
    route("GET", "/chess/api/walk", walk);
    route("GET", "/player/tower/api/detail", [](State& s, const RecordedRequest&) { return ok(s.tower); });
    route("GET", "/player/tower/api/dayAword", dayAword);
    route("POST", "/player/tower/api/boutTower", boutTower);
    route("GET", "/app/rank/list", [](State& s, const RecordedRequest&) { return ok(s.ranks); });
    route("POST", "/app/rank/boutChallenge", boutChallenge);
    route("GET", "/app/rank/viweList", [](State& s, const RecordedRequest&) { return ok(s.titles); });
    route("GET", "/app/rank/award", award);
}

}  // namespace devserver
