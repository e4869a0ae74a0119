#pragma once
#include <atomic>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "gameserver/FakeGameServer.h"

// What the keepers of the development server's state share: the canned files they start from, the
// reply envelopes they answer with and the ids they read from requests.
namespace devserver::keeper {

// The server's present, in seconds since the epoch: the machine's clock, or the moment given with
// `--clock`, held there for the run (so that a walk through the client shows the same times each run).
inline std::atomic<std::int64_t>& heldClock() {
    static std::atomic<std::int64_t> held{0};
    return held;
}
inline std::int64_t now() {
    std::int64_t held = heldClock().load();
    return held > 0 ? held : static_cast<std::int64_t>(std::time(nullptr));
}

// The `data` of a canned reply file below `dataDir`; null when it cannot be read.
inline nlohmann::json cannedData(const std::string& dataDir, const std::string& file) {
    std::ifstream in(dataDir + "/" + file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json envelope = nlohmann::json::parse(text.str(), nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object() || !envelope.contains("data")) return nullptr;
    return envelope["data"];
}

inline testsupport::Reply ok(nlohmann::json data) {
    return testsupport::Reply::json({{"code", 200}, {"message", "成功"}, {"data", std::move(data)}});
}
inline testsupport::Reply fail(const std::string& message, int code = 500) {
    return testsupport::Reply::json({{"code", code}, {"message", message}, {"data", nullptr}});
}

// A whole number sent as a JSON integer or as a text of digits.
inline std::optional<std::int64_t> whole(const nlohmann::json& v) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_string()) {
        try {
            std::size_t used = 0;
            auto n = std::stoll(v.get<std::string>(), &used);
            if (used == v.get<std::string>().size()) return n;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// A parameter from the JSON body (POST) or the query (GET).
inline std::optional<std::int64_t> param(const testsupport::RecordedRequest& r, const char* key) {
    if (r.json && r.json->is_object() && r.json->contains(key)) return whole((*r.json)[key]);
    if (auto q = r.param(key)) return whole(nlohmann::json(*q));
    return std::nullopt;
}

// What the trip and outing keepers tell the keeper of the player's own state, and ask it: the awards
// they hand out (coins among them) are the player's, and a pet at a job place cannot go on a trip.
// Either may be empty (the keepers then keep their own state only). Called with the caller's own lock
// held: the player keeper never calls back into them while it holds its own. The trip keeper fills
// `travelling` in, which the player keeper asks before it takes its lock.
struct PlayerLink {
    std::function<void(const testsupport::RecordedRequest&, const nlohmann::json& awards)> credit;
    std::function<bool(const testsupport::RecordedRequest&, std::int64_t playerPetId)> working;
    // The picture of the player's pet as it is now (an evolution changes it); "" when not known.
    std::function<std::string(const testsupport::RecordedRequest&, std::int64_t playerPetId)> petIcon;
    std::shared_ptr<std::function<bool(std::int64_t playerPetId)>> travelling =
        std::make_shared<std::function<bool(std::int64_t)>>();
};

inline void credit(const PlayerLink& link, const testsupport::RecordedRequest& r,
                   const nlohmann::json& awards) {
    if (link.credit && awards.is_array()) link.credit(r, awards);
}
inline bool working(const PlayerLink& link, const testsupport::RecordedRequest& r, std::int64_t playerPetId) {
    return link.working && link.working(r, playerPetId);
}

}  // namespace devserver::keeper
