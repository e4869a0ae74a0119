#pragma once
#include <array>
#include <string_view>
#include <utility>

#include "packages/mvc/ViewBase.h"

// The outings menu: trips, job places, museum, tower and contest, each opening its area's screen
// above the menu. The recruit tag on the work row blinks while exactly three job places stand free.
class TravelView : public ViewBase {
public:
    // The blink of the recruit tag: hidden, then shown, this long each.
    static constexpr float kBlinkHalf = 0.25f;
    static constexpr int kBlinkTag = 7001;
    static constexpr int kRecruitFreePlaces = 3;
    // Each row's button below "ScrollView" and the screen class it opens, found as the home finds its
    // screens, so that each opens once its area registers it.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kButtons{{
        {"btn_travel", "TravelDetailView"},
        {"btn_work", "WorkView"},
        {"btn_museum", "MuseumView"},
        {"btn_tower", "TowerView"},
        {"btn_match", "MatchView"},
    }};

    static std::shared_ptr<TravelView> create(ViewArgs args = {}) {
        return build<TravelView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.TravelLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void onMessageEvent(const std::string& msg, const Json& data) override;

    // Job places whose `status` is 0; 0 for anything but a list.
    static int freePlaces(const Json& holds);
};
