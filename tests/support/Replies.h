#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace testsupport {

// The game server's reply envelopes, for scripts on the fake server.
inline nlohmann::json ok(nlohmann::json data) {
    return {{"code", 200}, {"message", "成功"}, {"data", std::move(data)}};
}
inline nlohmann::json failed(const std::string& message, int code = 500) {
    return {{"code", code}, {"message", message}};
}

}  // namespace testsupport
