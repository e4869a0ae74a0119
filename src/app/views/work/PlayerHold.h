#pragma once
// One job place as the server sends it; the client shows these values and never advances them. The
// screens that read it decode replies anyway, so the full JSON header comes along.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Json.h"

struct PlayerHold {
    static constexpr double kComplete = 100;

    Json holdId;        // as sent: the place, for an assignment
    Json playerHoldId;  // as sent: the job under way, to speed up, collect and leave
    std::string name;
    double status = 0;
    bool occupied = false;               // any status but 0
    std::optional<std::string> petIcon;  // the first pet's picture under "npc/"
    Json unitCoin;                       // as sent, shown after "+"
    double realized = 0;
    double progress = 0;
    double hasTime = 0;

    static PlayerHold read(const Json& record);
    // A job at or past its end: nothing is left to speed up.
    bool finished() const { return progress >= kComplete; }
    // The one status whose pet walks and earns.
    bool working() const { return status == 1; }
};
