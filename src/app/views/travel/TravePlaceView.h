#pragma once
#include <optional>

#include "app/common/RequestGate.h"
#include "packages/mvc/ViewBase.h"

// One trip under way at one place: five event marks, the progress bar with the travelling pet and
// the speed-ups left. Each drawing that finds an event due fetches it and runs it through the event
// question or the pre-battle dialog and the battle, reports it finished, shows the award or the
// failure dialog and re-reads the place. The drawing that finds the trip complete closes the screen.
// It never polls: drawing happens on opening and after each successful re-read.
class TravePlaceView : public ViewBase {
public:
    // How long a sent speed-up refuses the next one.
    static constexpr float kSpeedGuardSeconds = 2;

    static std::shared_ptr<TravePlaceView> create(ViewArgs args = {}) {
        return build<TravePlaceView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.travel.TravePlaceLayer"; }

    // `data` the place's CustomsEntry, `detail` (a value) its CustomsDetail, "cb" run on closing.
    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void updateWithStatus(const Json& d);
    void CloseView();
    void GetPlaceDetail();
    void AddSpeed();
    void GetEvent();
    // `result`: the battle's outcome; none for a question.
    void completeTraveEvent(const Json& eventId, const Json& playerCustomsId, std::optional<Json> result);

    // An event is fetched, presented, being finished or its award or failure dialog is open.
    bool eventInHand() const;
    bool isSpeedGuardOn() const { return speedGuard; }

private:
    void openBattle(const Json& eventId);
    // The event stays in hand while `node` is shown.
    void holdWhileShown(const std::shared_ptr<ViewBase>& node);

    JsonPtr detail;
    std::function<void(const Json&)> callback;
    bool creating = false;
    bool closed = false;
    bool speedGuard = false;
    RequestGate eventRequest;  // getEvent or finishEvent under way
    std::weak_ptr<ViewBase> eventHolder;
};
