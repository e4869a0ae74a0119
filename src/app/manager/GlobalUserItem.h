#pragma once
// The record is read by screen sources, which decode server replies and so include the JSON header
// anyway; keep this header out of other headers.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The logged-in player's identity, from the last login or account-switch reply. Absent fields are
// absent here too (std::nullopt), so a screen can tell "not sent" from 0.
struct UserInfo {
    std::int64_t playerId = 0;  // 0 until the first login
    std::optional<std::string> nickname;
    std::optional<double> sex;              // 1 boy, 2 girl
    std::optional<nlohmann::json> vipType;  // kept as sent
    std::optional<double> coin;
    std::optional<double> vim;
    std::optional<int> grade;  // school grade 0 to 7; the login never touches it
};

// The one record of the logged-in player for the whole run. Written only from successful replies;
// never stored, so every run starts empty.
class GlobalUserItem {
public:
    static GlobalUserItem& instance();
    // Back to the state of a new run.
    static void reset();

    std::optional<std::string> token;
    UserInfo userInfo;
    nlohmann::json userDetail = nlohmann::json::object();  // the last PlayerDetail, replaced whole
    // A list, or null before the first pet-list fetch; shared with the home, which shows it.
    std::shared_ptr<const nlohmann::json> playerPets;
    std::optional<nlohmann::json> workData;  // a list, or absent before the first job-place fetch

    // Takes a LoginRecord: `token`, and `id` as `playerId`, `nickname`, `sex`, `vipType`, `coin`,
    // `vim`. A field absent from `data` becomes absent here (an absent or unreadable id gives 0).
    // `grade`, `userDetail` and the cached lists stay.
    void init(const nlohmann::json& data);
    // Takes the details over: a reply's value is moved in, never copied.
    void initDetail(nlohmann::json&& data);

    bool isLogin() const { return userInfo.playerId != 0; }
    // The membership tier: `isVip` of the details read as a number; 0 when it is none.
    double vipLevel() const;
    bool isVip() const { return vipLevel() > 0; }

    // The setters keep a copy of a list, or take it over when it is moved in; anything else leaves
    // the cache absent.
    void setPlayerPets(const nlohmann::json& data);
    void setPlayerPets(nlohmann::json&& data);
    const nlohmann::json* getPlayerPets() const { return playerPets.get(); }
    std::shared_ptr<const nlohmann::json> sharedPlayerPets() const { return playerPets; }
    void setWorkData(const nlohmann::json& data);
    void setWorkData(nlohmann::json&& data);
    const nlohmann::json* getWorkData() const { return workData ? &*workData : nullptr; }
};
