/*
 * Turns loosely typed trip records into the numbers and decisions the travel screens use. Counts
 * and kinds go through wholeField, and completeness, percentage and due time are all derived from
 * the clamped eventNum, so they agree with each other.
 */
#include "app/views/travel/TripRecords.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "Appdf.h"

namespace trip {
namespace {
// Rounds down and limits to a million either way, so 2.7 reads as 2. A missing or non-finite value
// gives 0, and the check comes before the conversion to an integer.
int wholeField(const Json& record, const char* key) {
    double v = appdf::getUserDataValue(record, key).value_or(0);
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp<std::int64_t>(appdf::toInt64(std::floor(v)), -1'000'000, 1'000'000));
}

// Floor division, so that a clock behind the start gives negative hours.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // C++ division rounds toward zero: -1800 / 3600 gives 0, and the correction makes it -1.
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

Json idOf(const Json& record, const char* key) {
    const Json* v = appdf::field(record, key);
    return v ? *v : Json();
}

bool CustomsEntry::isLocked(const Json& entry) {
    return appdf::getUserDataValue(entry, "lock").value_or(0) == 1;
}

const Json* petOf(const Json& record) {
    const Json* pet = appdf::field(record, "pet");
    return pet && pet->is_object() ? pet : nullptr;
}

std::string textField(const Json& record, const char* key) {
    return appdf::plainText(appdf::field(record, key));
}

bool CustomsDetail::holdsTrip(const Json& detail) {
    return wholeField(detail, "status") == 2 && petOf(detail) != nullptr;
}

int CustomsDetail::eventNum(const Json& detail) {
    return std::clamp(wholeField(detail, "eventNum"), 0, kEventsPerTrip);
}

bool CustomsDetail::isComplete(const Json& detail) {
    return eventNum(detail) >= kEventsPerTrip;
}

int CustomsDetail::progressPercent(const Json& detail) {
    return eventNum(detail) * 100 / kEventsPerTrip;
}

int CustomsDetail::speedTimes(const Json& detail) {
    return std::max(0, wholeField(detail, "speedTimes"));
}

std::int64_t CustomsDetail::startOf(const Json& detail) {
    return appdf::dataToTimeStamp(detail, "startTime");
}

bool CustomsDetail::eventDue(const Json& detail, std::int64_t now) {
    if (isComplete(detail)) return false;
    std::int64_t start = startOf(detail);
    if (start < 0) return true;
    // With 2 events finished, 7200 seconds after the start gives 2 > 2, not due; 10800 seconds
    // gives 3 > 2, due.
    return floorDiv(now - start, kSecondsPerEvent) > eventNum(detail);
}

EventType TravelEvent::eventType(const Json& event) {
    // A missing type reads as 0 and so becomes Unknown, like any number not listed.
    switch (wholeField(event, "type")) {
        case 1:
            return EventType::Story;
        case 2:
            return EventType::Question;
        case 3:
            return EventType::Battle;
        default:
            return EventType::Unknown;
    }
}

}  // namespace trip
