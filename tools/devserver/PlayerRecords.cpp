#include "PlayerRecords.h"

#include <sys/stat.h>

#include <cmath>

#include "gameserver/CannedReplies.h"

namespace devserver::players {
namespace {

std::string nameOf(const std::string& code) {
    static const std::map<std::string, std::string> kNames = {{"icon_jinbi.png", "金币"},
                                                              {"icon_xin.png", "爱心"},
                                                              {"icon_book.png", "知识书"},
                                                              {"icon_food.png", "宠物粮"}};
    auto it = kNames.find(code);
    return it == kNames.end() ? std::string() : it->second;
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

}  // namespace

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

json awardItem(const std::string& code, std::int64_t value) {
    return {{"code", code}, {"value", value}, {"name", nameOf(code)}};
}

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

}  // namespace devserver::players
