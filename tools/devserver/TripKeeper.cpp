/*
 * Keeps the trips of pets in memory, at most one per place, and answers the requests that start,
 * hurry and play them. A started trip yields its events one at a time as hours pass; getEvent
 * hands out the next one and finishEvent counts it. After the fifth, reading the list of places
 * removes the trip and opens the next place. All requests share one State under one mutex,
 * whichever player they come from, and the link joins the trips to the players' records.
 */
#include "TripKeeper.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "KeeperReplies.h"

namespace devserver {
namespace {

using keeper::fail;
using keeper::ok;
using keeper::param;
using keeper::whole;
using nlohmann::json;
using testsupport::RecordedRequest;
using testsupport::Reply;

constexpr std::int64_t kHour = 3600;
constexpr int kEventsPerTrip = 5;
constexpr int kSpeedUps = 3;

struct Trip {
    std::int64_t playerCustomsId = 0;
    std::int64_t playerPetId = 0;
    std::string petIcon;
    // Events finished so far, 0 to kEventsPerTrip; it is also the zero-based number of the next
    // event.
    int eventNum = 0;
    // In seconds. A speed-up moves it back, so it can be earlier than the real departure.
    std::int64_t start = 0;
    int speedTimes = kSpeedUps;
};

struct State {
    std::mutex mutex;
    std::string dataDir;
    std::map<std::int64_t, Trip> trips;  // by customsId
    // Places opened by finished trips, by customsId. They overrule the lock in the data file,
    // which stays as it is.
    std::set<std::int64_t> unlocked;
    std::int64_t nextTripId = 70001;
    keeper::PlayerLink link;
};

std::string localText(std::int64_t t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

json cannedData(const State& s, const std::string& file) {
    return keeper::cannedData(s.dataDir, file);
}

json places(const State& s) {
    json d = cannedData(s, "player/section/customs/list.json");
    return d.is_object() && d.contains("customsList") && d["customsList"].is_array() ? d["customsList"]
                                                                                     : json::array();
}

// Gives a JSON null when the place is unknown, so callers test is_object before they use it.
json placeOf(const State& s, std::int64_t customsId) {
    for (auto& p : places(s))
        if (p.is_object() && whole(p.value("customsId", json())) == customsId) return p;
    return nullptr;
}

// Only lock 1 closes a place; a place without the field counts as open.
bool isLocked(const State& s, const json& place) {
    auto id = whole(place.value("customsId", json()));
    return place.value("lock", json(2)) == json(1) && !(id && s.unlocked.count(*id));
}

// Requests name a trip by its own id while the map is keyed by place, hence the search. The
// pointer holds until customsList erases the trip.
Trip* tripById(State& s, std::int64_t playerCustomsId, std::int64_t* customsId = nullptr) {
    for (auto& [place, trip] : s.trips) {
        if (trip.playerCustomsId != playerCustomsId) continue;
        if (customsId) *customsId = place;
        return &trip;
    }
    return nullptr;
}

// Reads the canned list, not the player's records, so it serves as the fallback kept in the trip;
// empty when the pet is not listed.
std::string petIconOf(const State& s, std::int64_t playerPetId) {
    json d = cannedData(s, "player/pet/list.json");
    if (d.is_object() && d.contains("playerPets") && d["playerPets"].is_array())
        for (auto& p : d["playerPets"])
            if (p.is_object() && whole(p.value("playerPetId", json())) == playerPetId)
                return p.value("icon", std::string());
    return {};
}

// The travelling pet's picture as the player's records have it now, else the one it set out with.
std::string iconOf(const State& s, const RecordedRequest& r, const Trip& t) {
    // The link may have no petIcon, or may answer with an empty name; both lead to the stored
    // picture.
    if (s.link.petIcon)
        if (auto icon = s.link.petIcon(r, t.playerPetId); !icon.empty()) return icon;
    return t.petIcon;
}

Reply customsList(State& s, const RecordedRequest& r) {
    json list = places(s);
    // Two passes are needed: finishing place 3 opens place 4, which may stand earlier in the list
    // and have been passed already.
    for (auto& p : list) {
        if (!p.is_object()) continue;
        auto id = whole(p.value("customsId", json()));
        if (!id) continue;
        if (isLocked(s, p)) continue;
        p["lock"] = 2;
        auto it = s.trips.find(*id);
        if (it != s.trips.end() && it->second.eventNum >= kEventsPerTrip) {
            // A finished trip is cleared once the list is read again, and opens the next place.
            s.trips.erase(it);
            s.unlocked.insert(*id + 1);
            // The erase made the iterator invalid, and it is compared again just below.
            it = s.trips.end();
        }
        if (it != s.trips.end()) p["pet"] = {{"icon", iconOf(s, r, it->second)}};
    }
    // The places opened by a finished trip.
    for (auto& p : list)
        if (p.is_object() && !isLocked(s, p)) p["lock"] = 2;
    return ok({{"customsList", list}});
}

Reply customsDetail(State& s, const RecordedRequest& r) {
    auto id = param(r, "customsId");
    json place = id ? placeOf(s, *id) : json();
    if (!place.is_object()) return fail("没有这个地点");
    json d = {{"walk", place.value("walk", json(100))}, {"riding", place.value("riding", json(200))}};
    auto it = s.trips.find(*id);
    if (it == s.trips.end()) {
        d["status"] = 1;
        d["pet"] = nullptr;
        return ok(d);
    }
    const Trip& t = it->second;
    // A finished trip still shows here with status 2 and eventNum 5 until the list is read.
    d.update({{"status", 2},
              {"pet", {{"icon", iconOf(s, r, t)}}},
              {"playerCustomsId", t.playerCustomsId},
              {"speedTimes", t.speedTimes},
              {"eventNum", t.eventNum},
              {"startTime", localText(t.start)}});
    return ok(d);
}

Reply start(State& s, const RecordedRequest& r) {
    auto id = param(r, "customsId");
    auto pet = param(r, "playerPetId");
    json place = id ? placeOf(s, *id) : json();
    if (!place.is_object() || !pet) return fail("参数错误");
    if (isLocked(s, place)) return fail("这个地点还没有开放");
    // A finished trip also blocks its place and its pet until customsList has cleared it.
    if (s.trips.count(*id)) return fail("这里已经有宠物在旅行了");
    for (auto& [other, trip] : s.trips)
        if (trip.playerPetId == *pet) return fail("宠物已经在旅行了");
    if (keeper::working(s.link, r, *pet)) return fail("宠物已经在打工了");
    Trip t;
    // Taken only after every check, so a refused start uses up no trip id.
    t.playerCustomsId = s.nextTripId++;
    t.playerPetId = *pet;
    t.petIcon = petIconOf(s, *pet);
    t.start = keeper::now();
    s.trips[*id] = t;
    return ok(nullptr);
}

// With no event done and 20 minutes gone, nothing is due; one speed-up makes it 80 minutes, a full
// hour, and the first event is ready.
Reply speed(State& s, const RecordedRequest& r) {
    auto id = param(r, "playerCustomsId");
    Trip* t = id ? tripById(s, *id) : nullptr;
    if (!t) return fail("没有这次旅行");
    if (t->speedTimes <= 0) return fail("这次旅行的加速次数已经用完了");
    --t->speedTimes;
    t->start -= kHour;
    return ok(nullptr);
}

// Trip 70001 with two events done gives 700013. The last digit stays below 10, so ids of different
// trips never meet.
std::int64_t eventIdOf(const Trip& t) {
    return t.playerCustomsId * 10 + t.eventNum + 1;
}

Reply getEvent(State& s, const RecordedRequest& r) {
    auto id = param(r, "playerCustomsId");
    Trip* t = id ? tripById(s, *id) : nullptr;
    if (!t || t->eventNum >= kEventsPerTrip) return fail("没有可以进行的事件");
    // Whole hours must exceed the events done: after two events, the third is due at three hours.
    // Asking does not advance the trip, so a repeated request gets the same event.
    if ((keeper::now() - t->start) / kHour <= t->eventNum) return fail("下一个事件还没有到");
    json events = cannedData(s, "player/section/events.json");
    if (!events.is_array() || events.empty()) return fail("没有可以进行的事件");
    // A file with fewer than five events is reused from its start: with three, the fifth event is
    // number 1 counted from zero.
    json e = events[static_cast<std::size_t>(t->eventNum) % events.size()];
    e["eventId"] = eventIdOf(*t);
    return ok(e);
}

Reply finishEvent(State& s, const RecordedRequest& r) {
    auto id = param(r, "playerCustomsId");
    auto eventId = param(r, "eventId");
    Trip* t = id ? tripById(s, *id) : nullptr;
    if (!t || !eventId || t->eventNum >= kEventsPerTrip || *eventId != eventIdOf(*t))
        return fail("这个事件已经完成了");
    // This changes the id eventIdOf expects, so a repeated request is refused and the awards are
    // credited once.
    ++t->eventNum;
    json awards = cannedData(s, "player/section/finishEvent.json");
    if (!awards.is_array()) awards = json::array();
    keeper::credit(s.link, r, awards);
    return ok(awards);
}

Reply missions(State& s, const RecordedRequest& r) {
    json d = cannedData(s, "player/pet/listWithMissionStatus.json");
    if (!d.is_object() || !d.contains("playerPets") || !d["playerPets"].is_array()) return ok(d);
    for (auto& p : d["playerPets"]) {
        if (!p.is_object()) continue;
        auto pet = whole(p.value("playerPetId", json()));
        bool travelling = false;
        // A record without a usable id never counts as travelling.
        for (auto& [place, trip] : s.trips) travelling = travelling || (pet && trip.playerPetId == *pet);
        p["vostrelStatus"] = travelling ? 2 : 1;
        // Without a keeper of the job places, the file's word on who works stands.
        if (pet && s.link.working) p["holdStatus"] = keeper::working(s.link, r, *pet) ? 2 : 1;
    }
    return ok(d);
}

}  // namespace

void serveTrips(testsupport::FakeGameServer& server, const std::string& dataDir, keeper::PlayerLink link) {
    auto state = std::make_shared<State>();
    state->dataDir = dataDir;
    state->link = link;
    // Fills the slot through which others ask whether a pet travels. The weak pointer keeps the
    // slot from holding the state alive. The call takes the trip mutex, so code that already holds
    // it must not make the call.
    if (link.travelling)
        *link.travelling = [weak = std::weak_ptr<State>(state)](std::int64_t playerPetId) {
            auto s = weak.lock();
            if (!s) return false;
            std::lock_guard<std::mutex> lock(s->mutex);
            for (auto& [place, trip] : s->trips)
                if (trip.playerPetId == playerPetId) return true;
            return false;
        };
    // Under way since six hours and a little: all five events are due.
    Trip first;
    first.playerCustomsId = state->nextTripId++;
    first.playerPetId = 5002;
    first.petIcon = petIconOf(*state, first.playerPetId);
    first.start = keeper::now() - 6 * kHour - 120;
    // Stands at place 1 before any route is registered, so no lock is needed yet.
    state->trips[1] = first;

    // Each handler shares ownership of the state, which outlives this function that way. method is
    // kept as a bare pointer, so pass a string literal.
    auto route = [&server, state](const char* method, const char* path,
                                  Reply (*answer)(State&, const RecordedRequest&)) {
        server.on(method, std::string("/vostrel") + path, [state, answer, method](const RecordedRequest& r) {
            std::printf("%s %s\n", method, r.target.c_str());
            std::fflush(stdout);
            // Held for the whole answer, so the handlers take no lock of their own.
            std::lock_guard<std::mutex> lock(state->mutex);
            return answer(*state, r);
        });
    };
    route("POST", "/player/section/customs/list",
          [](State& s, const RecordedRequest& r) { return customsList(s, r); });
    route("POST", "/player/section/customs/detail", customsDetail);
    route("POST", "/player/section/start", start);
    route("GET", "/player/section/speed", speed);
    route("GET", "/player/section/getEvent", getEvent);
    route("GET", "/player/section/finishEvent", finishEvent);
    route("POST", "/player/pet/listWithMissionStatus",
          [](State& s, const RecordedRequest& r) { return missions(s, r); });
}

}  // namespace devserver
