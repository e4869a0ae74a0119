/*
 * Builds place records and a server whose replies to the work requests succeed by default, with
 * place 1 occupied and places 2 and 3 free, so a test sets only the replies and records it wants
 * different.
 */
#pragma once
#include "../family/FamilyFixture.h"
#include "app/views/work/WorkDetailView.h"
#include "app/views/work/WorkView.h"

namespace worktest {

using namespace familytest;

inline json hold(int holdId, json status, json progress = 40, json hasTime = 2, json pets = nullptr) {
    json h = {{"holdId", holdId},
              {"playerHoldId", 9000 + holdId},
              {"name", "地点" + std::to_string(holdId)},
              {"status", std::move(status)},
              {"unitCoin", 10 * holdId},
              {"realized", 160},
              {"progress", std::move(progress)},
              {"hasTime", std::move(hasTime)},
              {"pets", std::move(pets)}};
    // An occupied record without pets gets one pet. The test is against the number 0, so the text
    // "1" and null count as occupied here too.
    if (h["pets"].is_null() && h["status"] != 0) h["pets"] = json::array({{{"icon", "dog2.png"}}});
    return h;
}

class WorkFixture : public FamilyFixture {
protected:
    void SetUp() override {
        FamilyFixture::SetUp();
        places = json::array({hold(1, 1), hold(2, 0), hold(3, 0)});
        on("GET", "/player/hold/list", ok(places));
        for (auto p : {"/player/hold/hold", "/player/hold/speed", "/player/hold/award",
                       "/player/hold/multipleAward", "/player/hold/leave"})
            on("GET", p, ok(nullptr));
    }
    void post(const json& list) { UIHelp::getInstance()->postMessage("player_hold_list", list); }
    // Replaces the whole of userDetail, not just isVip.
    void setVip(bool vip) { GlobalUserItem::instance().userDetail = {{"isVip", vip ? 1 : 0}}; }

    json places;
};

}  // namespace worktest
