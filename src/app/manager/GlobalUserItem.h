#pragma once
// The record is read by screen sources, which decode server replies and so include the JSON header
// anyway; keep this header out of other headers.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Appdf.h"

// The logged-in player's identity, from the last login or account-switch reply. Absent fields are
// absent here too (std::nullopt), so a screen can tell "not sent" from 0.
struct UserInfo {
    appdf::Id playerId;  // 0 until the first login; sent back exactly as the server gave it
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
    // The id is read exactly (appdf::getUserDataId), never through a double.
    // `grade`, `userDetail` and the cached lists stay.
    void init(const nlohmann::json& data);
    // Whether a LoginRecord names a player to log in as: a record with an id above 0 and a token
    // text that is not empty. Anything less would leave a logged-in screen that no request can serve.
    static bool isUsableLogin(const nlohmann::json& data);
    // Takes the details over: a reply's value is moved in, never copied.
    void initDetail(nlohmann::json&& data);
    // Another account moves in on this watch: its login record with its exact id, no grade, and none
    // of the previous account's job places or pets. Replies to requests made before this are dropped.
    void switchAccount(const nlohmann::json& record, std::int64_t id);
    // Changes with every switch; a request remembers it, so its reply can tell whose it is.
    std::uint64_t accountEpoch = 0;

    bool isLogin() const { return !userInfo.playerId.isZero(); }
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
