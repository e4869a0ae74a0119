#pragma once
#include "packages/mvc/ViewBase.h"

// The question of a trip event: its text and up to two answers. Either answer lets the opener report
// the event finished (the choice is not judged); closing steps out of the trip.
class TravelStoryView : public ViewBase {
public:
    static std::shared_ptr<TravelStoryView> create(ViewArgs args = {}) {
        return build<TravelStoryView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.travel.TravelStoryLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    // Shows what the question has: a missing text or option leaves its place empty, and the first
    // answer is always offered, so that the event can be finished whatever the server sent.
    void updateView(const Json* question);

    std::function<void(const Json&)> callback;
    std::function<void(const Json&)> closecb;
};
