#pragma once
#include <cstdint>
#include <string>

#include "Json.h"

// What the travel screens read of the server's trip records. The records stay the JSON the server
// sent (a place of the list, the player's state at a place, the event due on a trip); these readers
// are the one way the screens look into them, so a field that is missing, null or of the wrong kind
// reads the same everywhere. Ids are handed back as the very JSON values the server gave.
namespace trip {

// How a pet travels; sent as `level` when a trip starts.
enum class TravelMode { Walk = 1, Ride = 2 };

// What an event of a trip asks of the player.
enum class EventType { Story = 1, Question = 2, Battle = 3, Unknown = 0 };

// A trip is complete after this many finished events.
inline constexpr int kEventsPerTrip = 5;
inline constexpr std::int64_t kSecondsPerEvent = 3600;

// The request paths below the server's base address.
inline constexpr const char* kCustomsList = "/player/section/customs/list";
inline constexpr const char* kCustomsDetail = "/player/section/customs/detail";
inline constexpr const char* kStart = "/player/section/start";
inline constexpr const char* kSpeed = "/player/section/speed";
inline constexpr const char* kGetEvent = "/player/section/getEvent";
inline constexpr const char* kFinishEvent = "/player/section/finishEvent";

// The value of `key` exactly as sent (null when absent), for sending back.
Json idOf(const Json& record, const char* key);

// The travelling pet's record of a place or a detail, or null when `pet` is absent, null or no record.
const Json* petOf(const Json& record);
// A text field as text (a number in its digits); empty when absent.
std::string textField(const Json& record, const char* key);

// One place of the list.
struct CustomsEntry {
    // `lock` 1 is locked; every other value, absent included, is open.
    static bool isLocked(const Json& entry);
};

// The player's state at one place.
struct CustomsDetail {
    // `status` 2 with a pet: a trip is under way there.
    static bool holdsTrip(const Json& detail);
    // Finished events, read leniently and held to 0 to kEventsPerTrip.
    static int eventNum(const Json& detail);
    static bool isComplete(const Json& detail);
    // floor(eventNum / 5 x 100): 0, 20, ... 100.
    static int progressPercent(const Json& detail);
    static int speedTimes(const Json& detail);
    // Seconds since the epoch of `startTime`, or -1 when it has no readable date.
    static std::int64_t startOf(const Json& detail);
    // Whether the next event has fallen due at `now` (whole seconds since the epoch): one more full
    // hour has passed since the start than events are finished. A start that cannot be read leaves
    // the decision to the server: the event is asked for. A clock behind the start makes nothing due.
    static bool eventDue(const Json& detail, std::int64_t now);
};

// The event due on a trip.
struct TravelEvent {
    static EventType eventType(const Json& event);
};

}  // namespace trip
