#include <filesystem>

#include "PlayerRecords.h"
#include "gameserver/CannedReplies.h"

// The player's details and centre, the school grade, and the logins that name an account.
namespace devserver::players {
namespace {

Reply playerDetail(State& s, Player& p, const RecordedRequest& r) {
    json* detail = doc(s, p, "player/playerDetail.json");
    if (!detail) return testsupport::cannedReply(s.dataDir, r);
    json d = *detail;
    if (d.is_object()) d["coin"] = p.coin;
    return ok(d);
}

// The transfer code of an account, as its own "/login/getCode" gives it.
std::string transferCode(State& s, std::int64_t account) {
    RecordedRequest as;
    as.method = "GET";
    as.path = "/vostrel/login/getCode";
    as.headers.emplace_back("playerId", std::to_string(account));
    json envelope = json::parse(testsupport::cannedReply(s.dataDir, as).body, nullptr, false);
    if (!envelope.is_object() || !envelope["data"].is_object()) return {};
    return text(envelope["data"], "authCode");
}

Reply saveGrade(State& s, Player& p, const RecordedRequest& r) {
    auto grade = param(r, "grade");
    // The school grades the client offers: 0 is preschool, 1 to 6 the primary years, 7 beyond.
    if (!grade || *grade < 0 || *grade > 7) return fail("年级不对");
    json* centre = doc(s, p, "player/getPlayerCenterInfo.json");
    if (centre && centre->is_object()) (*centre)["grade"] = {{"playerId", p.id}, {"grade", *grade}};
    return ok(nullptr);
}

}  // namespace

// A login names an account: its coins are the ones kept for it.
Reply loginRecord(State& s, const RecordedRequest& r) {
    Reply reply = testsupport::cannedReply(s.dataDir, r);
    json envelope = json::parse(reply.body, nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object() || !envelope["data"].is_object()) return reply;
    json& record = envelope["data"];
    auto id = whole(record.value("id", json()));
    if (!id || !s.accounts.count(*id)) return reply;
    // A switch moves an account here from another watch: the typed ID must be the account the
    // switch leads to, with that account's own transfer code.
    if (r.path.ends_with("/login/codeLogin")) {
        json body = r.json && r.json->is_object() ? *r.json : json::object();
        auto typed = whole(body.value("authPlayerId", json()));
        std::string code =
            body.value("authCode", json()).is_string() ? body["authCode"].get<std::string>() : "";
        if (!typed || *typed != *id || code.empty() || code != transferCode(s, *id))
            return fail("账号或密码错误");
    }
    RecordedRequest as;
    as.headers.emplace_back("playerId", std::to_string(*id));
    if (Player* p = playerOf(s, as)) record["coin"] = p->coin;
    return Reply::json(envelope);
}

std::set<std::int64_t> accountsIn(const std::string& dataDir) {
    std::set<std::int64_t> ids = {kFirstPlayer};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir + "/players", ec))
        if (auto id = whole(json(entry.path().filename().string())); id && *id > 0 && entry.is_directory())
            ids.insert(*id);
    return ids;
}

void routeAccount(const Route& route) {
    route("/player/playerDetail", playerDetail);
    route("/player/saveGrade", saveGrade);
    route("/player/getPlayerCenterInfo", [](State& s, Player& p, const RecordedRequest& r) {
        return kept(s, p, r, "player/getPlayerCenterInfo.json");
    });
}

}  // namespace devserver::players
