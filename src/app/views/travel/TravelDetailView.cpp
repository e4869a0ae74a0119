/*
 * Lists the travel places and leads from a tap to either the trip screen or the pet picker.
 * refresh loads the list into places, and the table rows are filled from places by index, not from
 * the data bound to them. A tap goes through clickItemCell to GetPlaceDetail, where the detail
 * decides: a trip under way opens TravePlaceView, anything else opens TakePetView, whose choice
 * goes to doTravel and back to GetPlaceDetail. Both requests of that path share the gate asking,
 * while refresh runs outside it.
 */
#include "app/views/travel/TravelDetailView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/common/RowBinder.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/travel/TakePetView.h"
#include "app/views/travel/TravePlaceView.h"
#include "app/views/travel/TripRecords.h"
#include "stage/FileUtils.h"
#include "stage/Log.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/TableView.h"

namespace {
constexpr int kSection = 1;
constexpr std::size_t kPerRow = 2;

}  // namespace

void TravelDetailView::onCreate(const ViewArgs&) {
    // Set before anything else, since placeCount and clickItemCell dereference places even when no
    // list has arrived yet.
    places = std::make_shared<Json>(Json::array());
    loadUI();
}

void TravelDetailView::loadUI() {
    std::weak_ptr<ViewBase> weak = std::static_pointer_cast<ViewBase>(shared_from_this());
    // Loaded once the slide-in has ended.
    FunExternal::playOpenLayerAnimation(getRootNode(), [weak] {
        if (auto self = std::static_pointer_cast<TravelDetailView>(weak.lock())) self->refresh();
    });
    addCloseButton(child("bg/btn_close"));
}

std::size_t TravelDetailView::placeCount() const {
    return places->size();
}

void TravelDetailView::refresh() {
    onPostRequest(trip::kCustomsList, {{"playerId", playerId()}, {"sectionId", kSection}}, true,
                  [this](Json& reply) {
                      // A reply without a customsList array leaves this list empty, so the table
                      // is then bound to no rows and does not keep the earlier places.
                      Json list = Json::array();
                      if (Json& d = replyData(reply); d.is_object())
                          if (auto it = d.find("customsList"); it != d.end() && it->is_array())
                              list = std::move(*it);
                      // A new list each load: a trip screen opened from the old one keeps its place.
                      places = std::make_shared<Json>(std::move(list));
                      auto firsts = std::make_shared<Json>(Json::array());
                      // One entry for each row, holding the row number. Five places give i = 0, 2,
                      // 4 and so the rows 0, 1, 2; the last has a place only in its first slot.
                      for (std::size_t i = 0; i < places->size(); i += kPerRow)
                          firsts->push_back(i / kPerRow);
                      // The table and its binder are built on the first reply and reused
                      // afterwards. places must already be replaced when bind is called, because
                      // fillRow reads it.
                      if (!tableView) {
                          tableView = RowBinder::tableIn(child("bg/panel"));
                          rows = RowBinder::create(
                              tableView, child("bg/item_demo"),
                              [this](stage::Node& row, const Json&, std::size_t r) { fillRow(row, r); });
                      }
                      rows->bind(firsts);
                  });
}

void TravelDetailView::fillRow(stage::Node& row, std::size_t rowIndex) {
    for (std::size_t k = 0; k < kPerRow; ++k) {
        // Row 2 covers the indexes 4 and 5, in item1 and item2. With five places, index 5 has no
        // element, so fillSlot receives null and hides item2.
        std::size_t index = rowIndex * kPerRow + k;
        fillSlot(row.findByName("item" + std::to_string(k + 1)), appdf::element(*places, index), index);
    }
}

void TravelDetailView::fillSlot(const stage::NodePtr& slot, const Json* entry, std::size_t index) {
    show(slot, entry != nullptr);
    if (!slot || !entry) return;
    if (auto img = std::dynamic_pointer_cast<stage::ui::ImageView>(slot->findByName("img"))) {
        auto icon = appdf::getUserDataString(*entry, "icon").value_or("");
        auto file = stage::FileUtils::safeJoin("place", icon);
        if (!file || !stage::FileUtils::instance().isFileExist(*file)) stage::log("place缺少资源" + icon);
        if (file) img->loadTexture(*file);
    }
    setText(slot->findByName("name"), trip::textField(*entry, "name"));
    bool locked = trip::CustomsEntry::isLocked(*entry);
    auto gray = slot->findByName("gray");
    show(gray, locked);
    // The text is written for open places as well, so a slot filled again after an unlock does not
    // keep the old condition.
    if (gray) setText(gray->findByName("txt"), locked ? trip::textField(*entry, "suggest") : "");
    const Json* pet = trip::petOf(*entry);
    auto pao = slot->findByName("pao");
    // Set both ways on each fill, so the bubble disappears when a refreshed list no longer has a
    // pet at this place.
    show(pao, pet != nullptr);
    if (pet && pao)
        setPicture(pao->findByName("icon"), appdf::getUserDataString(*pet, "icon").value_or(""), "npc");
    wireSlotButton(slot->findByName("btn"), index);
}

void TravelDetailView::wireSlotButton(const stage::NodePtr& node, std::size_t index) {
    if (auto btn = std::dynamic_pointer_cast<stage::ui::Widget>(node)) {
        // Shared with the table, so that a drag over a place scrolls; the widget's end rule is the
        // table's tap rule. No sound and no cool-down: these are list items.
        btn->setSwallowTouches(false);
        std::weak_ptr<ViewBase> weak = std::static_pointer_cast<ViewBase>(shared_from_this());
        // Only the index is captured, not the place, so a tap opens whatever stands at that
        // position in the current list.
        btn->addTouchEventListener([weak, index](stage::ui::Widget* w, stage::ui::TouchEventType type) {
            using stage::ui::TouchEventType;
            if (type == TouchEventType::Began) {
                w->setScale(0.95f);
                return;
            }
            if (type == TouchEventType::Moved) return;
            // Reached by every touch type except Began and Moved, so a touch that does not finish
            // as a tap also gives the button its full size back.
            w->setScale(1);
            if (type != TouchEventType::Ended) return;
            if (auto self = std::static_pointer_cast<TravelDetailView>(weak.lock()))
                self->clickItemCell(static_cast<int>(index) + 1);
        });
    }
}

void TravelDetailView::clickItemCell(int index) {
    // The list may have become shorter since the button was wired, so the index is checked against
    // the present one. Indexes count from 1: 3 means element 2.
    if (index < 1 || static_cast<std::size_t>(index) > places->size()) return;
    // The pointer aims at one element but shares ownership of the whole array. A refresh while a
    // request or picker is open replaces places, and entry still points at a living record.
    std::shared_ptr<const Json> entry(places, &(*places)[static_cast<std::size_t>(index - 1)]);
    if (trip::CustomsEntry::isLocked(*entry)) {
        toast("完成上一个旅行和\n" + trip::textField(*entry, "suggest") + "才能开始", 2);
        return;
    }
    GetPlaceDetail(std::move(entry));
}

void TravelDetailView::GetPlaceDetail(std::shared_ptr<const Json> entry) {
    Json params = {{"customsId", trip::idOf(*entry, "customsId")}, {"playerId", playerId()}};
    asking.send(*this, "post", trip::kCustomsDetail, params, false, [this, entry](Json& reply) {
        Json& d = replyData(reply);
        if (!d.is_object()) return;
        std::weak_ptr<ViewBase> weak = std::static_pointer_cast<ViewBase>(shared_from_this());
        // status 2 together with a pet opens the trip. Any other record goes to the picker,
        // including one with status 2 but no pet.
        if (trip::CustomsDetail::holdsTrip(d)) {
            ViewArgs args;
            // ViewArgs takes a non-const pointer, hence the cast. The list's own element is handed
            // over, and the trip screen only reads customsId from it.
            args.data = std::const_pointer_cast<Json>(entry);
            args.values = std::make_shared<Json>(Json{{"detail", std::move(d)}});
            args.callbacks["cb"] = [weak](const Json&) {
                auto self = std::static_pointer_cast<TravelDetailView>(weak.lock());
                // Closing the trip reloads the list, so locks and pet bubbles follow what happened
                // on it. The reload is skipped if this screen has left the tree.
                if (self && self->isRunning()) self->refresh();
            };
            UIHelp::getInstance()->showLayer<TravePlaceView>(std::move(args));
            return;
        }
        ViewArgs args = ViewArgs::withData(std::make_shared<Json>(std::move(d)));
        args.values = std::make_shared<Json>(Json{{"type", TakePetView::TYPE_TRAVEL}});
        args.callbacks["callback"] = [weak, entry](const Json& choice) {
            auto self = std::static_pointer_cast<TravelDetailView>(weak.lock());
            if (!self || !self->isRunning()) return;
            // The picker's mode is sent as the level of the start request. Both values are passed
            // on as the JSON they came in, and a missing one goes out as null.
            self->doTravel(entry, trip::idOf(choice, "mode"), trip::idOf(choice, "playerPetId"));
        };
        UIHelp::getInstance()->showLayer<TakePetView>(std::move(args));
    });
}

void TravelDetailView::doTravel(std::shared_ptr<const Json> entry, const Json& level,
                                const Json& playerPetId) {
    Json params = {{"customsId", trip::idOf(*entry, "customsId")},
                   {"level", level},
                   {"playerId", playerId()},
                   {"playerPetId", playerPetId}};
    // The start reply is not read. The detail is asked for again, and if it now holds the trip the
    // same branch as for a tap opens it. This sends through the same gate from within a reply
    // handler, so it relies on the gate being free again by then.
    asking.send(*this, "post", trip::kStart, params, false, [this, entry](Json&) { GetPlaceDetail(entry); });
}
