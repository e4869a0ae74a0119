#pragma once
#include <atomic>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "support/server/FakeGameServer.h"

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
inline testsupport::Reply fail(const std::string& message) {
    return testsupport::Reply::json({{"code", 500}, {"message", message}, {"data", nullptr}});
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

}  // namespace devserver::keeper
