#pragma once
// What the areas of the player keeper share: the state kept per account, the readers of its records,
// the player's purse, and the few answers one area asks of another. Each area (PlayerAccount.cpp,
// PlayerPets.cpp, PlayerTravel.cpp, PlayerHouse.cpp, PlayerActivities.cpp, PlayerLearning.cpp) routes
// its own paths; PlayerKeeper.cpp wires them to the server under one lock.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "KeeperReplies.h"
#include "gameserver/FakeGameServer.h"

namespace devserver::players {

using keeper::fail;
using keeper::ok;
using keeper::param;
using keeper::whole;
using nlohmann::json;
using testsupport::RecordedRequest;
using testsupport::Reply;

constexpr std::int64_t kFirstPlayer = 10001;
constexpr const char* kCoinIcon = "icon_jinbi.png";
constexpr int kItemMaxLevel = 99;

struct Player {
    std::int64_t id = 0;
    std::int64_t coin = 0;
    // The canned records of this player by file, each read on first use and changed by actions.
    std::map<std::string, json> docs;
    // Material counts that an action has changed, by picture: from then on every record that names
    // the material shows this count. Coins are not among them: they are `coin`.
    std::map<std::string, std::int64_t> held;
    // When each working job place last earned, by holdId.
    std::map<std::int64_t, std::int64_t> earnedAt;
    std::optional<std::int64_t> shownPet;
    std::int64_t nextHoldId = 9101;
    int wishesMade = 0;
    bool dialRead = false;
};

struct State {
    std::mutex mutex;
    std::string dataDir;
    std::set<std::int64_t> accounts;
    std::map<std::int64_t, Player> players;
    keeper::PlayerLink link;
};

// ---- Reading records ---------------------------------------------------------------------------

bool isFile(const std::string& path);
// A whole count of a record, 0 when it has none.
std::int64_t count(const json& record, const char* key);
bool flag(const json& record, const char* key);
// The entry of a list whose `key` is `id`: null when there is no list, no id or no such entry.
json* entryWith(json* list, const char* key, std::optional<std::int64_t> id);
// A document's member list, or null.
json* listIn(json* d, const char* member);
std::string text(const json& record, const char* key);
// An award record of `value` pieces of the material with picture `code`.
json awardItem(const std::string& code, std::int64_t value);

// ---- The player's records ----------------------------------------------------------------------

// The player's record of a canned file, read from the player's own folder first; null when neither
// holds the file (nothing is kept then, so unknown names cannot grow the state).
json* doc(State& s, Player& p, const std::string& file);
// The player's record of `file` as kept, or the canned reply when the file holds none.
Reply kept(State& s, Player& p, const RecordedRequest& r, const std::string& file);
// The player a request is made as; null for an account the state does not keep.
Player* playerOf(State& s, const RecordedRequest& r);
bool isMember(State& s, Player& p);
// A record answered with every material entry showing what the player holds now.
Reply shown(const Player& p, json data);
bool enough(const Player& p, const json& materials);
void spend(Player& p, const json& materials);
void credit(Player& p, const json& awards);

// ---- What one area asks of another -------------------------------------------------------------

// The pet list entry of an owned record, and the list holding it (PlayerPets.cpp).
json* entryOf(State& s, Player& p, std::int64_t playerPetId, json** list = nullptr, int* species = nullptr);
// Whether the pet works at a job place (PlayerHouse.cpp).
bool isWorking(State& s, Player& p, std::int64_t playerPetId);
// A pet sent to a job place; the trip keeper is asked first whether it travels (PlayerHouse.cpp).
Reply startJob(State& s, Player& p, const RecordedRequest& r);
// A login's record with the account's kept coins; a switch checked against the transfer code
// (PlayerAccount.cpp).
Reply loginRecord(State& s, const RecordedRequest& r);
// Every account the data has: the first player and each folder below players/ (PlayerAccount.cpp).
std::set<std::int64_t> accountsIn(const std::string& dataDir);

// ---- Routes ------------------------------------------------------------------------------------

// An area's answer to a request made as a kept player, called under the state's lock.
using Answer = Reply (*)(State&, Player&, const RecordedRequest&);
// Serves a path below /vostrel by both methods with an answer.
using Route = std::function<void(const char* path, Answer)>;

void routeAccount(const Route& route);
void routePets(const Route& route);
void routeTravel(const Route& route);
void routeHouse(const Route& route);
void routeActivities(const Route& route);
void routeLearning(const Route& route);

}  // namespace devserver::players
