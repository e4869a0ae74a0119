#include "PlayerKeeper.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "support/server/CannedReplies.h"

namespace devserver {
namespace {

using keeper::fail;
using keeper::ok;
using keeper::param;
using keeper::whole;
using nlohmann::json;
using testsupport::RecordedRequest;
using testsupport::Reply;

constexpr std::int64_t kFirstPlayer = 10001;
constexpr const char* kCoinIcon = "icon_jinbi.png";
constexpr int kPetSpecies = 1;
constexpr int kLastSpecies = 5;
constexpr int kEquipageTypes = 5;
constexpr int kPetMaxLevel = 100;
constexpr int kItemMaxLevel = 99;
constexpr int kFeedGain = 5;
constexpr int kPetEvolutionGain = 30;
constexpr int kItemEvolutionGain = 20;
constexpr int kEquipageGain = 5;
// A job: 5 % of the work and one pay unit every five minutes; a speed-up counts for thirty minutes.
constexpr std::int64_t kJobUnitSeconds = 300;
constexpr int kJobUnitPercent = 5;
constexpr int kSpeedUpUnits = 6;
constexpr int kQuestionsPerTask = 5;
constexpr int kWishes = 3;
constexpr int kNoWishLeftToday = 6033;
// What the wishes after the first win (the first wins what its file says).
constexpr int kLaterWishes[] = {120, 300};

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

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t count(const json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return 0;
    const json& v = record[key];
    if (v.is_number_float()) return static_cast<std::int64_t>(std::llround(v.get<double>()));
    // Ids and counts are whole: never through a double.
    return whole(v).value_or(0);
}

bool flag(const json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return false;
    const json& v = record[key];
    return v.is_boolean() ? v.get<bool>() : count(record, key) != 0;
}

// The entry of a list whose `key` is `id`: null when there is no list, no id or no such entry.
json* entryWith(json* list, const char* key, std::optional<std::int64_t> id) {
    if (!list || !id || !list->is_array()) return nullptr;
    for (auto& e : *list)
        if (count(e, key) == *id) return &e;
    return nullptr;
}
// A document's member list, or null.
json* listIn(json* d, const char* member) {
    return d && d->is_object() && d->contains(member) && (*d)[member].is_array() ? &(*d)[member] : nullptr;
}

std::string text(const json& record, const char* key) {
    return record.is_object() && record.contains(key) && record[key].is_string()
               ? record[key].get<std::string>()
               : std::string();
}

std::string nameOf(const std::string& code) {
    static const std::map<std::string, std::string> kNames = {{"icon_jinbi.png", "金币"},
                                                              {"icon_xin.png", "爱心"},
                                                              {"icon_book.png", "知识书"},
                                                              {"icon_food.png", "宠物粮"}};
    auto it = kNames.find(code);
    return it == kNames.end() ? std::string() : it->second;
}

json awardItem(const std::string& code, std::int64_t value) {
    return {{"code", code}, {"value", value}, {"name", nameOf(code)}};
}

// ---- The player's records --------------------------------------------------------------------

// The player's record of a canned file, read from the player's own folder first; null when neither
// holds the file (nothing is kept then, so unknown names cannot grow the state).
json* doc(State& s, Player& p, const std::string& file) {
    auto it = p.docs.find(file);
    if (it != p.docs.end()) return &it->second;
    std::string own = "players/" + std::to_string(p.id) + "/" + file;
    std::string path = isFile(s.dataDir + "/" + own) ? own : file;
    if (!isFile(s.dataDir + "/" + path)) return nullptr;
    json data = keeper::cannedData(s.dataDir, path);
    return &p.docs.emplace(file, std::move(data)).first->second;
}

// The player's record of `file` as kept, or the canned reply when the file holds none.
Reply kept(State& s, Player& p, const RecordedRequest& r, const std::string& file) {
    json* d = doc(s, p, file);
    return d ? ok(*d) : testsupport::cannedReply(s.dataDir, r);
}

Player* playerOf(State& s, const RecordedRequest& r) {
    std::optional<std::int64_t> id;
    if (auto h = r.header("playerId")) id = whole(json(*h));
    if (!id) id = param(r, "playerId");
    if (!id) id = kFirstPlayer;
    if (!s.accounts.count(*id)) return nullptr;
    auto [it, made] = s.players.try_emplace(*id);
    Player& p = it->second;
    if (made) {
        p.id = *id;
        json* detail = doc(s, p, "player/playerDetail.json");
        p.coin = detail ? count(*detail, "coin") : 0;
    }
    return &p;
}

bool isMember(State& s, Player& p) {
    json* detail = doc(s, p, "player/playerDetail.json");
    return detail && count(*detail, "isVip") > 0;
}

// Every material entry (a record with `icon` and `useNum`) shows what the player holds now.
void showHeld(const Player& p, json& v) {
    if (v.is_object()) {
        if (v.contains("useNum") && v.contains("num")) {
            std::string icon = text(v, "icon");
            if (icon == kCoinIcon)
                v["num"] = p.coin;
            else if (auto it = p.held.find(icon); it != p.held.end())
                v["num"] = it->second;
        }
        for (auto& [key, child] : v.items()) showHeld(p, child);
    } else if (v.is_array()) {
        for (auto& child : v) showHeld(p, child);
    }
}

Reply shown(const Player& p, json data) {
    showHeld(p, data);
    return ok(std::move(data));
}

bool enough(const Player& p, const json& materials) {
    if (!materials.is_array()) return false;
    for (json m : materials) {
        showHeld(p, m);
        if (count(m, "num") < count(m, "useNum")) return false;
    }
    return true;
}

void spend(Player& p, const json& materials) {
    for (json m : materials) {
        showHeld(p, m);
        std::string icon = text(m, "icon");
        std::int64_t left = count(m, "num") - count(m, "useNum");
        if (icon == kCoinIcon)
            p.coin = left;
        else if (!icon.empty())
            p.held[icon] = left;
    }
}

void credit(Player& p, const json& awards) {
    if (!awards.is_array()) return;
    for (const json& a : awards)
        if (text(a, "code") == kCoinIcon) p.coin += count(a, "value");
}

// ---- Details and accounts --------------------------------------------------------------------

Reply playerDetail(State& s, Player& p, const RecordedRequest& r) {
    json* detail = doc(s, p, "player/playerDetail.json");
    if (!detail) return testsupport::cannedReply(s.dataDir, r);
    json d = *detail;
    if (d.is_object()) d["coin"] = p.coin;
    return ok(d);
}

// A login names an account: its coins are the ones kept for it.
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

Reply saveGrade(State& s, Player& p, const RecordedRequest& r) {
    auto grade = param(r, "grade");
    // The school grades the client offers: 0 is preschool, 1 to 6 the primary years, 7 beyond.
    if (!grade || *grade < 0 || *grade > 7) return fail("年级不对");
    json* centre = doc(s, p, "player/getPlayerCenterInfo.json");
    if (centre && centre->is_object()) (*centre)["grade"] = {{"playerId", p.id}, {"grade", *grade}};
    return ok(nullptr);
}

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

// ---- Pets and collectibles -------------------------------------------------------------------

std::string listFile(std::int64_t species) {
    return species == kPetSpecies ? "player/pet/list.json"
                                  : "player/pet/list.species-" + std::to_string(species) + ".json";
}
std::string petFile(std::int64_t playerPetId) {
    return "player/pet/detail.playerPetId-" + std::to_string(playerPetId) + ".json";
}

json* listOf(State& s, Player& p, std::int64_t species) {
    json* list = doc(s, p, listFile(species));
    return list && list->is_object() && list->contains("playerPets") && (*list)["playerPets"].is_array()
               ? list
               : nullptr;
}

// The list entry of an owned record, and the list holding it.
json* entryOf(State& s, Player& p, std::int64_t playerPetId, json** list = nullptr, int* species = nullptr) {
    if (playerPetId <= 0) return nullptr;
    for (int k = kPetSpecies; k <= kLastSpecies; ++k) {
        json* l = listOf(s, p, k);
        if (json* e = entryWith(listIn(l, "playerPets"), "playerPetId", playerPetId)) {
            if (list) *list = l;
            if (species) *species = k;
            return e;
        }
    }
    return nullptr;
}

// The detail of a record the player's lists hold: a file of another account's pet is not this one's.
json* petDetail(State& s, Player& p, std::int64_t playerPetId) {
    if (playerPetId <= 0 || !entryOf(s, p, playerPetId)) return nullptr;
    json* d = doc(s, p, petFile(playerPetId));
    return d && d->is_object() ? d : nullptr;
}

// After a change of the detail, the list entry says the same, and so does a job place where the pet
// works.
void agree(State& s, Player& p, const json& detail, std::int64_t scoreGain) {
    std::int64_t id = count(detail, "playerPetId");
    json* list = nullptr;
    json* entry = entryOf(s, p, id, &list);
    if (!entry) return;
    for (auto& [key, value] : entry->items())
        if (detail.contains(key)) value = detail[key];
    if (list->contains("score")) (*list)["score"] = count(*list, "score") + scoreGain;
    if (json* places = doc(s, p, "player/hold/list.json");
        places && places->is_array() && detail.contains("icon"))
        for (auto& place : *places)
            if (place.is_object() && place.contains("pets") && place["pets"].is_array())
                for (auto& pet : place["pets"])
                    if (count(pet, "playerPetId") == id && pet.is_object()) pet["icon"] = detail["icon"];
}

bool isPet(const json& record) {
    auto kind = count(record, "petId");
    return kind >= 1 && kind <= 3;
}

// The level at which a pet of a growth form must evolve before it is fed again.
int evolveAt(std::int64_t form) {
    return form <= 1 ? 5 : form == 2 ? 20 : form == 3 ? 40 : kPetMaxLevel;
}

void markDots(const Player& p, json& d) {
    bool evolve = flag(d, "isNeedEvolution");
    bool feedable = enough(p, d.value("ingredients", json()));
    bool evolvable = enough(p, d.value("evolutionItems", json()));
    if (d.contains("upgradeRedStatus")) d["upgradeRedStatus"] = !evolve && feedable ? 1 : 0;
    if (d.contains("evolutionRedStatus")) d["evolutionRedStatus"] = evolve && evolvable ? 1 : 0;
}

Reply petList(State& s, Player& p, const RecordedRequest& r) {
    std::int64_t species = param(r, "species").value_or(kPetSpecies);
    json* list = species >= kPetSpecies && species <= kLastSpecies ? listOf(s, p, species) : nullptr;
    if (!list) return testsupport::cannedReply(s.dataDir, r);
    return shown(p, *list);
}

Reply petDetailReply(State& s, Player& p, const RecordedRequest& r) {
    auto id = param(r, "playerPetId");
    json* d = id ? petDetail(s, p, *id) : nullptr;
    if (!d) return fail("没有这只宠物");
    return shown(p, *d);
}

Reply upgradePet(State& s, Player& p, const RecordedRequest& r) {
    auto id = param(r, "playerPetId");
    json* d = id ? petDetail(s, p, *id) : nullptr;
    if (!d || count(*d, "status") < 1) return fail("没有这只宠物");
    bool pet = isPet(*d);
    if (count(*d, "level") >= (pet ? kPetMaxLevel : kItemMaxLevel)) return fail("已经满级了");
    if (flag(*d, "isNeedEvolution")) return fail(pet ? "需要先进化" : "需要先强化");
    json ingredients = d->value("ingredients", json::array());
    if (!enough(p, ingredients)) return fail(pet ? "食物不够" : "材料不够");
    spend(p, ingredients);
    std::int64_t level = count(*d, "level") + 1;
    (*d)["level"] = level;
    (*d)["score"] = count(*d, "score") + kFeedGain;
    if (pet ? level >= evolveAt(std::max<std::int64_t>(1, count(*d, "evolutionType"))) : level % 10 == 0)
        (*d)["isNeedEvolution"] = 1;
    markDots(p, *d);
    agree(s, p, *d, kFeedGain);
    if (json* detail = doc(s, p, "player/playerDetail.json"); detail && detail->is_object())
        (*detail)["score"] = count(*detail, "score") + kFeedGain;
    return ok({{"status", 1}, {"bizData", kFeedGain}, {"remind", "今天已经喂得很饱啦"}});
}

// The picture of a pet's next form: "cat1.png" becomes "cat2.png".
std::string nextFormIcon(const std::string& icon, std::int64_t form) {
    auto dot = icon.rfind(".png");
    if (dot == std::string::npos) return icon;
    auto stem = icon.substr(0, dot);
    while (!stem.empty() && stem.back() >= '0' && stem.back() <= '9') stem.pop_back();
    return stem + std::to_string(form) + ".png";
}

Reply evolvePet(State& s, Player& p, const RecordedRequest& r) {
    auto id = param(r, "playerPetId");
    json* d = id ? petDetail(s, p, *id) : nullptr;
    if (!d || count(*d, "status") < 1) return fail("没有这只宠物");
    bool pet = isPet(*d);
    if (!flag(*d, "isNeedEvolution")) return fail(pet ? "还不能进化" : "还不能强化");
    json items = d->value("evolutionItems", json::array());
    if (!enough(p, items)) return fail("材料不够");
    spend(p, items);
    std::int64_t form = std::max<std::int64_t>(1, count(*d, "evolutionType")) + 1;
    std::int64_t gain = pet ? kPetEvolutionGain : kItemEvolutionGain;
    (*d)["evolutionType"] = form;
    (*d)["isNeedEvolution"] = 0;
    (*d)["score"] = count(*d, "score") + gain;
    if (pet) (*d)["icon"] = nextFormIcon(text(*d, "icon"), form);
    markDots(p, *d);
    agree(s, p, *d, gain);
    if (json* detail = doc(s, p, "player/playerDetail.json"); detail && detail->is_object())
        (*detail)["score"] = count(*detail, "score") + gain;
    return ok({{"status", 1},
               {"playerPetId", *id},
               {"bizData", {{"evolutionType", form}, {"score", (*d)["score"]}, {"icon", (*d)["icon"]}}}});
}

Reply equipPet(State& s, Player& p, const RecordedRequest& r) {
    auto id = param(r, "playerPetId");
    json* d = id ? petDetail(s, p, *id) : nullptr;
    if (!d || count(*d, "status") < 1 || !isPet(*d)) return fail("没有这只宠物");
    p.shownPet = *id;
    return ok(nullptr);
}

// A collectible's own record id: 203 becomes 8003, 301 8101, 401 8201.
std::int64_t recordIdOf(std::int64_t catalogueId) {
    return 8000 + (catalogueId / 100 - 2) * 100 + catalogueId % 100;
}

Reply hatch(State& s, Player& p, const RecordedRequest& r) {
    auto packId = param(r, "packId");
    json* entry = nullptr;
    json* list = nullptr;
    for (int k = kPetSpecies + 1; packId && k <= kLastSpecies && !entry; ++k)
        if (json* l = listOf(s, p, k); (entry = entryWith(listIn(l, "playerPets"), "petId", packId)))
            list = l;
    if (!entry) return fail("没有这件收藏");
    if (count(*entry, "status") >= 1) return fail("已经激活过了");
    if (count(*entry, "num") < count(*entry, "useNum")) return fail("碎片不够");
    std::int64_t id = recordIdOf(*packId);
    json* d = doc(s, p, petFile(id));
    if (!d || !d->is_object() || count(*d, "petId") != *packId) {
        json made = *entry;
        made.update(
            {{"playerPetId", id},
             {"status", 1},
             {"level", 1},
             {"score", 5},
             {"redStatus", 0},
             {"ingredients",
              json::array(
                  {{{"icon", kCoinIcon}, {"num", p.coin}, {"useNum", 1000}, {"link", 3}, {"packId", 4001}}})},
             {"evolutionItems", json::array()}});
        d = &(p.docs[petFile(id)] = std::move(made));
    }
    (*d)["num"] = count(*entry, "num") - count(*entry, "useNum");
    (*d)["status"] = 1;
    for (auto& [key, value] : entry->items())
        if (d->contains(key)) value = (*d)[key];
    (*list)["score"] = count(*list, "score") + count(*d, "score");
    return ok({{"playerPetId", id}});
}

// ---- Job places ------------------------------------------------------------------------------

json* holds(State& s, Player& p) {
    json* list = doc(s, p, "player/hold/list.json");
    if (!list || !list->is_array()) return nullptr;
    for (auto& h : *list) {
        auto holdId = count(h, "holdId");
        if (count(h, "status") == 1 && !p.earnedAt.count(holdId)) p.earnedAt[holdId] = keeper::now();
    }
    return list;
}

// A working place earns a unit of pay and of progress for every five minutes since it last earned,
// and for every unit a speed-up gives, until the job is complete.
void earn(json& h, std::int64_t units) {
    std::int64_t progress = count(h, "progress");
    std::int64_t room = (100 - progress + kJobUnitPercent - 1) / kJobUnitPercent;
    units = std::clamp<std::int64_t>(units, 0, std::max<std::int64_t>(room, 0));
    if (units == 0) return;
    h["progress"] = std::min<std::int64_t>(100, progress + units * kJobUnitPercent);
    h["realized"] = count(h, "realized") + units * count(h, "unitCoin");
}

void earnSince(Player& p, json& list) {
    std::int64_t now = keeper::now();
    for (auto& h : list) {
        if (count(h, "status") != 1) continue;
        auto& at = p.earnedAt[count(h, "holdId")];
        std::int64_t units = (now - at) / kJobUnitSeconds;
        if (units <= 0) continue;
        at += units * kJobUnitSeconds;
        earn(h, units);
    }
}

json* holdOf(json& list, const char* key, std::int64_t id) {
    for (auto& h : list)
        if (count(h, key) == id && (std::string(key) == "holdId" || count(h, "status") == 1)) return &h;
    return nullptr;
}

bool isWorking(State& s, Player& p, std::int64_t playerPetId) {
    json* list = holds(s, p);
    if (!list) return false;
    for (auto& h : *list)
        if (count(h, "status") == 1 && h.value("pets", json()).is_array())
            for (auto& pet : h["pets"])
                if (count(pet, "playerPetId") == playerPetId) return true;
    return false;
}

Reply holdList(State& s, Player& p, const RecordedRequest& r) {
    json* list = holds(s, p);
    if (!list) return testsupport::cannedReply(s.dataDir, r);
    earnSince(p, *list);
    return ok(*list);
}

Reply startJob(State& s, Player& p, const RecordedRequest& r) {
    json* list = holds(s, p);
    auto holdId = param(r, "holdId");
    auto pet = param(r, "playerPetId");
    json* h = list && holdId ? holdOf(*list, "holdId", *holdId) : nullptr;
    if (!h || !pet) return fail("参数错误");
    if (count(*h, "status") == 1) return fail("这里已经有宠物在打工了");
    json* entry = entryOf(s, p, *pet);
    if (!entry || count(*entry, "status") < 1) return fail("没有这只宠物");
    if (isWorking(s, p, *pet)) return fail("宠物已经在打工了");
    (*h)["status"] = 1;
    (*h)["playerHoldId"] = p.nextHoldId++;
    (*h)["progress"] = 0;
    (*h)["realized"] = 0;
    (*h)["pets"] =
        json::array({{{"petId", (*entry)["petId"]}, {"playerPetId", *pet}, {"icon", (*entry)["icon"]}}});
    p.earnedAt[count(*h, "holdId")] = keeper::now();
    return ok(nullptr);
}

Reply speedJob(State& s, Player& p, const RecordedRequest& r) {
    json* list = holds(s, p);
    auto id = param(r, "playerHoldId");
    json* h = list && id ? holdOf(*list, "playerHoldId", *id) : nullptr;
    if (!h) return fail("这里没有宠物在打工");
    earnSince(p, *list);
    if (count(*h, "hasTime") <= 0) return fail("今天的加速次数已经用完了");
    if (count(*h, "progress") >= 100) return fail("这份工作已经完成了");
    earn(*h, kSpeedUpUnits);
    // The speed-ups are the player's, whichever place uses one.
    std::int64_t left = count(*h, "hasTime") - 1;
    for (auto& other : *list) other["hasTime"] = left;
    return ok(nullptr);
}

Reply collect(State& s, Player& p, const RecordedRequest& r, int multiple) {
    json* list = holds(s, p);
    auto id = param(r, "playerHoldId");
    json* h = list && id ? holdOf(*list, "playerHoldId", *id) : nullptr;
    if (!h) return fail("这里没有宠物在打工");
    if (multiple > 1 && !isMember(s, p)) return fail("开通会员才能多倍领取");
    earnSince(p, *list);
    p.coin += count(*h, "realized") * multiple;
    (*h)["realized"] = 0;
    return ok(nullptr);
}

Reply leave(State& s, Player& p, const RecordedRequest& r) {
    json* list = holds(s, p);
    auto id = param(r, "playerHoldId");
    json* h = list && id ? holdOf(*list, "playerHoldId", *id) : nullptr;
    if (!h) return fail("这里没有宠物在打工");
    earnSince(p, *list);
    // What was earned and not collected goes with the pet to the player.
    p.coin += count(*h, "realized");
    (*h)["status"] = 0;
    (*h)["playerHoldId"] = 0;
    (*h)["progress"] = 0;
    (*h)["realized"] = 0;
    (*h)["pets"] = json::array();
    p.earnedAt.erase(count(*h, "holdId"));
    return ok(nullptr);
}

// ---- Home furnishings ------------------------------------------------------------------------

std::string equipageListFile(std::int64_t type) {
    return "player/equipage/list.type-" + std::to_string(type) + ".json";
}
std::string equipageFile(std::int64_t id) {
    return "player/equipage/detail.equipageId-" + std::to_string(id) + ".json";
}

json* equipageEntry(State& s, Player& p, std::int64_t id) {
    for (int t = 1; t <= kEquipageTypes; ++t)
        if (json* e = entryWith(doc(s, p, equipageListFile(t)), "id", id)) return e;
    return nullptr;
}

// The detail of an owned furnishing; one unlocked in this run gets a first-level record.
json* equipageDetail(State& s, Player& p, std::int64_t id) {
    if (json* d = doc(s, p, equipageFile(id)); d && d->is_object()) return d;
    json* e = equipageEntry(s, p, id);
    if (!e || count(*e, "status") < 1) return nullptr;
    json made = {
        {"id", id},
        {"name", (*e)["name"]},
        {"icon", (*e)["icon"]},
        {"score", (*e)["score"]},
        {"status", (*e)["status"]},
        {"level", 1},
        {"isNeedEvolution", 0},
        {"link", 3},
        {"packs", json::array({{{"icon", "icon_mutou.png"}, {"num", 12}, {"useNum", 10}, {"link", 3}},
                               {{"icon", kCoinIcon}, {"num", p.coin}, {"useNum", 5000}, {"link", 4}}})}};
    return &(p.docs[equipageFile(id)] = std::move(made));
}

Reply equipageList(State& s, Player& p, const RecordedRequest& r) {
    std::int64_t type = param(r, "type").value_or(1);
    json* list = type >= 1 && type <= kEquipageTypes ? doc(s, p, equipageListFile(type)) : nullptr;
    if (!list) return testsupport::cannedReply(s.dataDir, r);
    return ok(*list);
}

Reply equipageDetailReply(State& s, Player& p, const RecordedRequest& r) {
    auto id = param(r, "equipageId");
    if (!id) {
        // Asked without an id, the server answers with the furnishing of its own detail file.
        json canned = keeper::cannedData(s.dataDir, "player/equipage/detail.json");
        if (canned.is_object()) id = count(canned, "id");
    }
    json* d = id ? equipageDetail(s, p, *id) : nullptr;
    if (!d) return fail("还没有这件装饰");
    return shown(p, *d);
}

Reply unlockEquipage(State& s, Player& p, const RecordedRequest& r) {
    auto id = param(r, "equipageId");
    json* e = id ? equipageEntry(s, p, *id) : nullptr;
    if (!e) return fail("没有这件装饰");
    if (count(*e, "status") >= 1) return fail("已经有这件装饰了");
    if (count(*e, "link") != 6) return fail("这件装饰要在别处获得");
    (*e)["status"] = 1;
    return ok(nullptr);
}

Reply fitEquipage(State& s, Player& p, const RecordedRequest& r) {
    auto id = param(r, "equipageId");
    json* e = id ? equipageEntry(s, p, *id) : nullptr;
    if (!e || count(*e, "status") < 1) return fail("还没有这件装饰");
    if (count(*e, "status") == 2) return fail("已经在使用了");
    std::int64_t type = count(*e, "type");
    if (json* l = doc(s, p, equipageListFile(type)); l && l->is_array())
        for (auto& other : *l)
            if (count(other, "status") == 2) {
                other["status"] = 1;
                if (json* d = doc(s, p, equipageFile(count(other, "id"))); d && d->is_object())
                    (*d)["status"] = 1;
            }
    (*e)["status"] = 2;
    if (json* d = equipageDetail(s, p, *id)) (*d)["status"] = 2;
    // The home draws the fitted furnishing of each slot from the player's details.
    if (json* detail = doc(s, p, "player/playerDetail.json"); detail && detail->is_object()) {
        json& fitted = (*detail)["equipages"];
        if (!fitted.is_array()) fitted = json::array();
        json record = {{"equipageId", *id},
                       {"type", type},
                       {"name", (*e)["name"]},
                       {"model", (*e)["model"]},
                       {"icon", (*e)["icon"]}};
        auto same = std::find_if(fitted.begin(), fitted.end(),
                                 [&](const json& f) { return count(f, "type") == type; });
        if (same != fitted.end())
            *same = std::move(record);
        else
            fitted.push_back(std::move(record));
    }
    return ok(nullptr);
}

Reply upgradeEquipage(State& s, Player& p, const RecordedRequest& r) {
    auto id = param(r, "equipageId");
    json* d = id ? equipageDetail(s, p, *id) : nullptr;
    if (!d) return fail("还没有这件装饰");
    if (count(*d, "level") >= kItemMaxLevel) return fail("已经满级了");
    if (flag(*d, "isNeedEvolution")) return fail("需要先强化");
    json packs = d->value("packs", json());
    if (!enough(p, packs)) return fail("材料不够");
    spend(p, packs);
    (*d)["level"] = count(*d, "level") + 1;
    (*d)["score"] = count(*d, "score") + kEquipageGain;
    if (json* e = equipageEntry(s, p, *id)) (*e)["score"] = count(*e, "score") + kEquipageGain;
    if (json* detail = doc(s, p, "player/playerDetail.json"); detail && detail->is_object())
        (*detail)["equipageScore"] = count(*detail, "equipageScore") + kEquipageGain;
    return ok({{"bizData", kEquipageGain}});
}

// ---- Activities ------------------------------------------------------------------------------

Reply signInList(State& s, Player& p, const RecordedRequest& r) {
    return kept(s, p, r, "permit/list.json");
}

Reply signIn(State& s, Player& p, const RecordedRequest& r) {
    json* prize = entryWith(listIn(doc(s, p, "permit/list.json"), "prizes"), "id", param(r, "prizeId"));
    if (!prize) return fail("没有这个奖励");
    auto status = count(*prize, "status");
    if (status == 3) return fail("已经领取过了");
    if (status != 2 && status != 4) return fail("还不能领取");
    if (count(*prize, "vip") == 1 && !isMember(s, p)) return fail("需要开通会员才能领取");
    (*prize)["status"] = 3;
    json awards = json::array({awardItem(text(*prize, "icon"), count(*prize, "num"))});
    credit(p, awards);
    return ok(awards);
}

Reply vipList(State& s, Player& p, const RecordedRequest& r) {
    return kept(s, p, r, "player/vip/drop/list.json");
}

Reply vipAward(State& s, Player& p, const RecordedRequest& r) {
    json* tier = entryWith(doc(s, p, "player/vip/drop/list.json"), "vipDropId", param(r, "vipDropId"));
    if (!tier) return fail("没有这个奖励");
    if (count(*tier, "status") == 3) return fail("已经领取过了");
    if (count(*tier, "status") != 2) return fail("会员等级还不够");
    (*tier)["status"] = 3;
    json drops = tier->value("drops", json::array());
    credit(p, drops);
    return ok(drops);
}

// An account's folder may hold a failed reply to its first read of the blind box
// (`lottery/dial.first.json`, a whole envelope): the run's first read gets it and every later read the
// box, so that a walk meets a box that could not be read and, opening it again, the box itself.
Reply dial(State& s, Player& p, const RecordedRequest& r) {
    std::string first = s.dataDir + "/players/" + std::to_string(p.id) + "/lottery/dial.first.json";
    bool firstRead = !p.dialRead;
    p.dialRead = true;
    if (firstRead && isFile(first)) {
        std::ifstream in(first, std::ios::binary);
        json envelope = json::parse(in, nullptr, false);
        if (envelope.is_object()) return Reply::json(envelope);
    }
    return kept(s, p, r, "lottery/dial.json");
}

Reply draw(State& s, Player& p, const RecordedRequest& r) {
    json* d = doc(s, p, "lottery/dial.json");
    if (!d || !d->is_object()) return fail("现在没有盲盒");
    bool ten = param(r, "type") == 2;
    if (!ten && count(*d, "costFreeNum") > 0) {
        (*d)["costFreeNum"] = count(*d, "costFreeNum") - 1;
    } else {
        std::int64_t price = count(*d, ten ? "tenGold" : "gold");
        if (p.coin < price) return fail("金币不够");
        p.coin -= price;
    }
    // Each open yields what one open in the file yields; ten opens merge theirs.
    json awards = keeper::cannedData(s.dataDir, "lottery/draw.json");
    if (!awards.is_array()) awards = json::array();
    if (ten)
        for (auto& a : awards) a["value"] = count(a, "value") * 10;
    credit(p, awards);
    return ok(awards);
}

Reply wishDetail(State& s, Player& p, const RecordedRequest& r) {
    if (p.wishesMade >= kWishes) return fail("今天的许愿次数已经用完了", kNoWishLeftToday);
    return kept(s, p, r, "wishing/detail.json");
}

Reply wish(State& s, Player& p, const RecordedRequest&) {
    if (p.wishesMade >= kWishes) return fail("今天的许愿次数已经用完了", kNoWishLeftToday);
    json* d = doc(s, p, "wishing/detail.json");
    std::int64_t stake = d ? count(*d, "input") : 0;
    if (p.coin < stake) return fail("金币不够");
    std::int64_t won = p.wishesMade == 0 ? count(keeper::cannedData(s.dataDir, "wishing/input.json"), "value")
                                         : kLaterWishes[(p.wishesMade - 1) % std::size(kLaterWishes)];
    ++p.wishesMade;
    p.coin += won - stake;
    return ok({{"value", won}});
}

// ---- Learning tasks and milestones -----------------------------------------------------------

Reply taskList(State& s, Player& p, const RecordedRequest& r) {
    return kept(s, p, r, "general/task/record/list.json");
}

Reply finishTask(State& s, Player& p, const RecordedRequest& r) {
    json* task = entryWith(doc(s, p, "general/task/record/list.json"), "id", param(r, "taskRecordId"));
    if (!task) return fail("没有这个任务");
    if (count(*task, "status") != 1) return fail("这个任务已经完成了");
    if (count(*task, "vipLevel") >= 1 && !isMember(s, p)) return fail("需要开通会员才能做这个任务");
    double ratio = 0;
    if (r.json && r.json->is_object() && (*r.json)["awardRatio"].is_number())
        ratio = std::clamp((*r.json)["awardRatio"].get<double>(), 0.0, 1.0);
    else if (auto q = r.param("awardRatio"))
        ratio = std::clamp(std::atof(q->c_str()), 0.0, 1.0);
    (*task)["status"] = 3;
    // The rewards, in the share of right answers.
    json awards = json::array();
    if (task->value("drops", json()).is_array())
        for (auto& drop : (*task)["drops"])
            awards.push_back(awardItem(text(drop, "code"),
                                       std::llround(static_cast<double>(count(drop, "value")) * ratio)));
    credit(p, awards);
    if (json* progress = doc(s, p, "general/task/record/progress.json"); progress && progress->is_object()) {
        std::int64_t done = count(*progress, "progress") + kQuestionsPerTask;
        (*progress)["progress"] = done;
        if (progress->contains("progressBOS") && (*progress)["progressBOS"].is_array())
            for (auto& m : (*progress)["progressBOS"])
                if (count(m, "status") == 1 && count(m, "level") <= done) m["status"] = 2;
    }
    return ok(awards);
}

Reply progress(State& s, Player& p, const RecordedRequest& r) {
    return kept(s, p, r, "general/task/record/progress.json");
}

Reply progressAward(State& s, Player& p, const RecordedRequest& r) {
    json* milestone = entryWith(listIn(doc(s, p, "general/task/record/progress.json"), "progressBOS"),
                                "progressId", param(r, "progressId"));
    if (!milestone) return fail("没有这个奖励");
    if (count(*milestone, "status") == 3) return fail("已经领取过了");
    if (count(*milestone, "status") != 2) return fail("做题数量还不够");
    (*milestone)["status"] = 3;
    json awards = json::array();
    if (milestone->value("drops", json()).is_array())
        for (auto& drop : (*milestone)["drops"])
            awards.push_back(awardItem(text(drop, "code"), count(drop, "value")));
    credit(p, awards);
    return ok(awards);
}

std::set<std::int64_t> accountsIn(const std::string& dataDir) {
    std::set<std::int64_t> ids = {kFirstPlayer};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir + "/players", ec))
        if (auto id = whole(json(entry.path().filename().string())); id && *id > 0 && entry.is_directory())
            ids.insert(*id);
    return ids;
}

}  // namespace

keeper::PlayerLink servePlayers(testsupport::FakeGameServer& server, const std::string& dataDir) {
    auto state = std::make_shared<State>();
    state->dataDir = dataDir;
    state->accounts = accountsIn(dataDir);

    using Answer = Reply (*)(State&, Player&, const RecordedRequest&);
    // Both methods, whichever the client uses, and in place of any script for the same path.
    auto on = [&server](const char* path, const testsupport::FakeGameServer::Handler& handler) {
        for (const char* method : {"GET", "POST"}) server.on(method, std::string("/vostrel") + path, handler);
    };
    auto route = [&on, state](const char* path, Answer answer) {
        on(path, [state, answer](const RecordedRequest& r) {
            std::printf("%s %s\n", r.method.c_str(), r.target.c_str());
            std::fflush(stdout);
            std::lock_guard<std::mutex> lock(state->mutex);
            Player* p = playerOf(*state, r);
            // Any other player is answered from the files, and nothing is kept for it.
            if (!p) return testsupport::cannedReply(state->dataDir, r);
            return answer(*state, *p, r);
        });
    };
    route("/player/playerDetail", playerDetail);
    route("/player/saveGrade", saveGrade);
    route("/player/getPlayerCenterInfo", [](State& s, Player& p, const RecordedRequest& r) {
        return kept(s, p, r, "player/getPlayerCenterInfo.json");
    });
    route("/player/section/enterEvent", enterBattle);
    route("/player/tower/api/enterTower", enterBattle);
    route("/app/rank/enterRank", enterBattle);
    route("/player/section/boutEvent", tripBout);
    route("/player/pet/list", petList);
    route("/player/pet/detail", petDetailReply);
    route("/player/pet/upgrade", upgradePet);
    route("/player/pet/evolution", evolvePet);
    route("/player/pet/equip", equipPet);
    route("/player/pet/hatch", hatch);
    route("/player/hold/list", holdList);
    // Whether the pet travels is asked before the lock: the trip keeper asks this keeper in turn.
    on("/player/hold/hold", [state](const RecordedRequest& r) {
        std::printf("%s %s\n", r.method.c_str(), r.target.c_str());
        std::fflush(stdout);
        auto pet = param(r, "playerPetId");
        bool travelling = pet && *state->link.travelling && (*state->link.travelling)(*pet);
        std::lock_guard<std::mutex> lock(state->mutex);
        Player* p = playerOf(*state, r);
        if (!p) return testsupport::cannedReply(state->dataDir, r);
        if (travelling) return fail("宠物已经在旅行了");
        return startJob(*state, *p, r);
    });
    route("/player/hold/speed", speedJob);
    route("/player/hold/award",
          [](State& s, Player& p, const RecordedRequest& r) { return collect(s, p, r, 1); });
    route("/player/hold/multipleAward",
          [](State& s, Player& p, const RecordedRequest& r) { return collect(s, p, r, 3); });
    route("/player/hold/leave", leave);
    route("/player/equipage/list", equipageList);
    route("/player/equipage/detail", equipageDetailReply);
    route("/player/equipage/unlock", unlockEquipage);
    route("/player/equipage/fit", fitEquipage);
    route("/player/equipage/upgrade", upgradeEquipage);
    route("/permit/list", signInList);
    route("/permit/draw", signIn);
    route("/player/vip/drop/list", vipList);
    route("/player/vip/drop/award", vipAward);
    route("/lottery/dial", dial);
    route("/lottery/draw", draw);
    route("/wishing/detail", wishDetail);
    route("/wishing/input", wish);
    route("/general/task/record/list", taskList);
    route("/general/task/record/finish", finishTask);
    route("/general/task/record/progress", progress);
    route("/general/task/record/progressAward", progressAward);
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
