/*
 * Keeps two sets of records per player: the places where pets earn coins, and the furnishings of
 * the home. Pay is not driven by a timer: each job request first calls holds, which makes sure a
 * working place has a clock, and then, where pay or progress matters, earnSince, which turns the
 * elapsed time into whole units. Furnishings live in one list per type plus a detail record each,
 * and fitting or upgrading one has to keep the list, the detail and the player's own details in
 * step. The caller is expected to hold the lock on State.
 */
#include <algorithm>

#include "PlayerRecords.h"
#include "gameserver/CannedReplies.h"

// The job places where pets work for coins, and the family home's furnishings.
namespace devserver::players {
namespace {

// Types run from 1 to this number, each with its own list file.
constexpr int kEquipageTypes = 5;
constexpr int kEquipageGain = 5;
// A job: 5 % of the work and one pay unit every five minutes; a speed-up counts for thirty minutes.
constexpr std::int64_t kJobUnitSeconds = 300;
constexpr int kJobUnitPercent = 5;
// Six units of five minutes, so one speed-up adds up to 30 points of progress and six units of
// pay.
constexpr int kSpeedUpUnits = 6;

// ---- Job places --------------------------------------------------------------------------------

json* holds(State& s, Player& p) {
    // Besides fetching the list, this starts a clock for a place that is already working but has
    // none, as one loaded from the file. Time before that first look earns nothing.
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
    // The units still missing, rounded up so that the last one may be partial. At progress 92 the
    // room is (8 + 4) / 5 = 2, so six units are cut to 2: progress stops at 100 and both units are
    // paid in full. At 100 the room is 0 and nothing is earned.
    std::int64_t room = (100 - progress + kJobUnitPercent - 1) / kJobUnitPercent;
    units = std::clamp<std::int64_t>(units, 0, std::max<std::int64_t>(room, 0));
    if (units == 0) return;
    h["progress"] = std::min<std::int64_t>(100, progress + units * kJobUnitPercent);
    h["realized"] = count(h, "realized") + units * count(h, "unitCoin");
}

// Needs holds to have run on the same list: without a clock, the lookup below would create one at
// 0 and a new job would look as old as the epoch.
void earnSince(Player& p, json& list) {
    std::int64_t now = keeper::now();
    for (auto& h : list) {
        if (count(h, "status") != 1) continue;
        auto& at = p.earnedAt[count(h, "holdId")];
        std::int64_t units = (now - at) / kJobUnitSeconds;
        if (units <= 0) continue;
        // The clock moves by the units counted, not to the present, so the remainder is kept:
        // after 780 seconds two units are paid and 180 seconds go towards the next.
        at += units * kJobUnitSeconds;
        earn(h, units);
    }
}

// A holdId finds its place in any status, but a playerHoldId only a working one. Idle places left
// by a pet all carry playerHoldId 0, which a request for 0 would otherwise match.
json* holdOf(json& list, const char* key, std::int64_t id) {
    for (auto& h : list)
        if (count(h, key) == id && (std::string(key) == "holdId" || count(h, "status") == 1)) return &h;
    return nullptr;
}

}  // namespace

// A pet whose job has reached 100 still counts as working, because only leave clears the status
// and the pets of a place.
bool isWorking(State& s, Player& p, std::int64_t playerPetId) {
    json* list = holds(s, p);
    if (!list) return false;
    for (auto& h : *list)
        if (count(h, "status") == 1 && h.value("pets", json()).is_array())
            for (auto& pet : h["pets"])
                if (count(pet, "playerPetId") == playerPetId) return true;
    return false;
}

namespace {

Reply holdList(State& s, Player& p, const RecordedRequest& r) {
    json* list = holds(s, p);
    if (!list) return testsupport::cannedReply(s.dataDir, r);
    earnSince(p, *list);
    return ok(*list);
}

}  // namespace

// Left outside the unnamed namespace because servePlayers calls it from a handler of its own,
// after asking whether the pet is travelling. The checks all come before the first write, so a
// refused request leaves the place as it was.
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
    // Overwrites whatever clock the place had, so that a new job starts with no time earned.
    p.earnedAt[count(*h, "holdId")] = keeper::now();
    return ok(nullptr);
}

namespace {

// The working place the request names by its playerHoldId.
json* workingAsked(json* list, const RecordedRequest& r) {
    auto id = param(r, "playerHoldId");
    return list && id ? holdOf(*list, "playerHoldId", *id) : nullptr;
}

Reply speedJob(State& s, Player& p, const RecordedRequest& r) {
    json* list = holds(s, p);
    json* h = workingAsked(list, r);
    if (!h) return fail("这里没有宠物在打工");
    // Elapsed time is counted before the checks, so a job that time alone has completed is refused
    // without using up a speed-up.
    earnSince(p, *list);
    if (count(*h, "hasTime") <= 0) return fail("今天的加速次数已经用完了");
    if (count(*h, "progress") >= 100) return fail("这份工作已经完成了");
    earn(*h, kSpeedUpUnits);
    // The speed-ups are the player's, whichever place uses one.
    std::int64_t left = count(*h, "hasTime") - 1;
    for (auto& other : *list) other["hasTime"] = left;
    return ok(nullptr);
}

// Pays out what has been earned so far, times the multiple, and leaves progress and clock alone,
// so the job goes on. Only a multiple above 1 needs membership.
Reply collect(State& s, Player& p, const RecordedRequest& r, int multiple) {
    json* list = holds(s, p);
    json* h = workingAsked(list, r);
    if (!h) return fail("这里没有宠物在打工");
    if (multiple > 1 && !isMember(s, p)) return fail("开通会员才能多倍领取");
    earnSince(p, *list);
    p.coin += count(*h, "realized") * multiple;
    (*h)["realized"] = 0;
    return ok(nullptr);
}

Reply leave(State& s, Player& p, const RecordedRequest& r) {
    json* list = holds(s, p);
    json* h = workingAsked(list, r);
    if (!h) return fail("这里没有宠物在打工");
    earnSince(p, *list);
    // What was earned and not collected goes with the pet to the player.
    p.coin += count(*h, "realized");
    (*h)["status"] = 0;
    (*h)["playerHoldId"] = 0;
    (*h)["progress"] = 0;
    (*h)["realized"] = 0;
    (*h)["pets"] = json::array();
    // The clock goes with the job; holds gives a clock only to working places, so the idle one
    // stays without.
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

// The request names only an id, so the lists of all types are searched in order and the first
// match wins.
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
    // Stored under the name its detail file would have, and returned as a pointer into p.docs, so
    // that a caller's change to level or status stays in the kept record.
    return &(p.docs[equipageFile(id)] = std::move(made));
}

Reply equipageList(State& s, Player& p, const RecordedRequest& r) {
    // No type means type 1. A type outside 1 to 5, or one without a list, gets the canned reply.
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
    // In the lists, status 0 is locked, 1 owned and 2 in use. Unlocking changes only the list
    // entry; the detail is made when equipageDetail is first asked for it.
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
    // One furnishing per type can be in use, so the one in use goes back to owned before the new
    // one is set. Its detail is changed only if there is one already; a detail made later copies
    // the status from the list.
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
        // The player's details hold one record per type: the new one replaces the record of the
        // same type, or is added if that slot was empty.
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
    // All the materials are checked before any are spent, so a refused upgrade costs nothing.
    if (!enough(p, packs)) return fail("材料不够");
    spend(p, packs);
    (*d)["level"] = count(*d, "level") + 1;
    (*d)["score"] = count(*d, "score") + kEquipageGain;
    // The gain is added in three places, the detail, the list entry and the player's total, each
    // of which is read by a different request. An upgrade from score 20 shows 25 in the first two
    // and raises the total by 5.
    if (json* e = equipageEntry(s, p, *id)) (*e)["score"] = count(*e, "score") + kEquipageGain;
    if (json* detail = doc(s, p, "player/playerDetail.json"); detail && detail->is_object())
        (*detail)["equipageScore"] = count(*detail, "equipageScore") + kEquipageGain;
    return ok({{"bizData", kEquipageGain}});
}

}  // namespace

void routeHouse(const Route& route) {
    route("/player/hold/list", holdList);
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
}

}  // namespace devserver::players
