/*
 * Answers a player's pet requests by reading and changing that player's kept JSON records. One
 * pet's facts stand in several of them: its detail, its entry in one of five lists with that
 * list's total, and the player's own total. Feeding and evolving therefore change the detail
 * first, work out the red dots again, and let agree copy the result to the list entry and the job
 * places. Hatching gives a collectible's list entry its detail.
 */
#include <algorithm>

#include "PlayerRecords.h"
#include "gameserver/CannedReplies.h"

// The player's pets and collectibles: feeding, evolving, the pet shown, hatching.
namespace devserver::players {
namespace {

constexpr int kPetSpecies = 1;
constexpr int kLastSpecies = 5;
constexpr int kPetMaxLevel = 100;
constexpr int kFeedGain = 5;
constexpr int kPetEvolutionGain = 30;
constexpr int kItemEvolutionGain = 20;

std::string listFile(std::int64_t species) {
    return species == kPetSpecies ? "player/pet/list.json"
                                  : "player/pet/list.species-" + std::to_string(species) + ".json";
}
std::string petFile(std::int64_t playerPetId) {
    return "player/pet/detail.playerPetId-" + std::to_string(playerPetId) + ".json";
}

// Gives the whole document, not its playerPets array, because callers also change the score beside
// the array.
json* listOf(State& s, Player& p, std::int64_t species) {
    json* list = doc(s, p, listFile(species));
    return list && list->is_object() && list->contains("playerPets") && (*list)["playerPets"].is_array()
               ? list
               : nullptr;
}

}  // namespace

// The list entry of an owned record, and the list holding it.
json* entryOf(State& s, Player& p, std::int64_t playerPetId, json** list, int* species) {
    // count gives 0 for a record without an id, so a search for 0 would match such an entry.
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

namespace {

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
    // Only keys the entry already has are overwritten, so the detail's other fields stay out of
    // the list.
    for (auto& [key, value] : entry->items())
        if (detail.contains(key)) value = detail[key];
    // The total moves by the gain alone, so scoreGain must equal what the caller added to the
    // detail's score, or the two drift apart.
    if (list->contains("score")) (*list)["score"] = count(*list, "score") + scoreGain;
    if (json* places = doc(s, p, "player/hold/list.json");
        places && places->is_array() && detail.contains("icon"))
        for (auto& place : *places)
            if (place.is_object() && place.contains("pets") && place["pets"].is_array())
                for (auto& pet : place["pets"])
                    if (count(pet, "playerPetId") == id && pet.is_object()) pet["icon"] = detail["icon"];
}

// petId 1 to 3 is a pet; a higher one, such as 203, is a collectible with its own level cap and
// evolution steps.
bool isPet(const json& record) {
    auto kind = count(record, "petId");
    return kind >= 1 && kind <= 3;
}

// The level at which a pet of a growth form must evolve before it is fed again.
int evolveAt(std::int64_t form) {
    // From form 4 on the mark is the level cap itself.
    return form <= 1 ? 5 : form == 2 ? 20 : form == 3 ? 40 : kPetMaxLevel;
}

// At most one dot is lit, since one needs isNeedEvolution set and the other needs it clear. A
// missing material list leaves its dot off, because enough refuses anything but an array.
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

// Every refusal comes before spend, so a failed feeding costs nothing and changes no record.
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
    // A form 2 pet fed from 19 to 20 gets the flag; a collectible gets it at each tenth level, as
    // from 9 to 10. Feeding is then refused until evolvePet clears it.
    if (pet ? level >= evolveAt(std::max<std::int64_t>(1, count(*d, "evolutionType"))) : level % 10 == 0)
        (*d)["isNeedEvolution"] = 1;
    // Comes after spend and the flag, which decide the dots, and before agree, which copies them
    // to the list entry.
    markDots(p, *d);
    agree(s, p, *d, kFeedGain);
    // enterBattle reads this total as the score of the player's side.
    if (json* detail = doc(s, p, "player/playerDetail.json"); detail && detail->is_object())
        (*detail)["score"] = count(*detail, "score") + kFeedGain;
    return ok({{"status", 1}, {"bizData", kFeedGain}, {"remind", "今天已经喂得很饱啦"}});
}

// The picture of a pet's next form: "cat1.png" becomes "cat2.png".
std::string nextFormIcon(const std::string& icon, std::int64_t form) {
    auto dot = icon.rfind(".png");
    if (dot == std::string::npos) return icon;
    // All digits at the end go: "cat12.png" with form 3 gives "cat3.png", and "cat.png" with form
    // 2 gives "cat2.png".
    auto stem = icon.substr(0, dot);
    while (!stem.empty() && stem.back() >= '0' && stem.back() <= '9') stem.pop_back();
    return stem + std::to_string(form) + ".png";
}

// Leaves the level alone: a form 1 pet at level 5 becomes form 2 at level 5 and can then be fed up
// to 20.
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
    // For positive ids this comes to catalogueId + 7800, so two collectibles never share a record
    // id.
    return 8000 + (catalogueId / 100 - 2) * 100 + catalogueId % 100;
}

// The request's packId is compared with petId in the entries, and the search starts at species 2,
// past the pets' own list.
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
    // A record kept under this id serves only if its petId matches; otherwise a level 1 record is
    // made from the list entry.
    if (!d || !d->is_object() || count(*d, "petId") != *packId) {
        json made = *entry;
        // Fields not named here, such as petId, come from the entry. The coin num is a snapshot;
        // enough, spend and shown put in the current one.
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
        // Inserting into a std::map leaves pointers to its other elements valid, so entry and list
        // can still be used below.
        d = &(p.docs[petFile(id)] = std::move(made));
    }
    (*d)["num"] = count(*entry, "num") - count(*entry, "useNum");
    (*d)["status"] = 1;
    // Must follow the sum above, as it overwrites the entry's num: 12 held and 10 needed leave 2.
    // playerPetId is copied only where the entry has that key, by which entryOf finds the record
    // later.
    for (auto& [key, value] : entry->items())
        if (d->contains(key)) value = (*d)[key];
    (*list)["score"] = count(*list, "score") + count(*d, "score");
    return ok({{"playerPetId", id}});
}

}  // namespace

void routePets(const Route& route) {
    route("/player/pet/list", petList);
    route("/player/pet/detail", petDetailReply);
    route("/player/pet/upgrade", upgradePet);
    route("/player/pet/evolution", evolvePet);
    route("/player/pet/equip", equipPet);
    route("/player/pet/hatch", hatch);
}

}  // namespace devserver::players
