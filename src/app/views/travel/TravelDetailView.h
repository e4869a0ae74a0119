#pragma once
#include "app/common/RequestGate.h"
#include "packages/mvc/ViewBase.h"

class RowBinder;
namespace stage::ui {
class TableView;
}

// The travel places, two to a row: their pictures and names, the locked ones under their unlock
// condition, the ones with a travelling pet under its bubble. A tap on an open place asks the server
// for the player's state there and opens the trip under way, or the pet picker and then starts a
// trip. One place tap or start is asked at a time.
class TravelDetailView : public ViewBase {
public:
    static std::shared_ptr<TravelDetailView> create(ViewArgs args = {}) {
        return build<TravelDetailView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.travel.TravelDetailLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void refresh();
    // `index` from 1.
    void clickItemCell(int index);
    void GetPlaceDetail(std::shared_ptr<const Json> entry);
    void doTravel(std::shared_ptr<const Json> entry, const Json& level, const Json& playerPetId);

    std::size_t placeCount() const;
    bool isAsking() const { return asking.busy(); }
    std::shared_ptr<stage::ui::TableView> tableView;

private:
    void fillRow(stage::Node& row, std::size_t rowIndex);
    void fillSlot(const stage::NodePtr& slot, const Json* entry, std::size_t index);
    // A tap on the slot's button opens its place.
    void wireSlotButton(const stage::NodePtr& node, std::size_t index);

    JsonPtr places;  // the last list received, replaced whole on each load
    std::shared_ptr<RowBinder> rows;
    // A place's detail or a start is under way. The place buttons have no cool-down and the detail
    // shows no wait indicator, so without it a double tap would open two trip screens (or pickers)
    // over each other for one place, each fetching and finishing the same events.
    RequestGate asking;
};
