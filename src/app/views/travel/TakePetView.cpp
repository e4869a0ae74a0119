/*
 * Builds a pet chooser from two sources: the player's cached pets fill the slots when the view is
 * made, and a mission list fetched on entering tells which of them can be chosen. The kind
 * remembered for a slot joins the two. A tap moves the selection and redraws the slots from the
 * stored list, and the buttons below then hand the selected pet to the callback and remove the
 * view. Slot taps do nothing until the list has arrived.
 */
#include "app/views/travel/TakePetView.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/pet/PlayerPet.h"
#include "app/views/travel/TripRecords.h"
#include "stage/FileUtils.h"
#include "stage/ui/ImageView.h"

namespace {
constexpr const char* kMissionList = "/player/pet/listWithMissionStatus";
constexpr int kSpeciesPets = 1;
constexpr int kBusy = 2;

// Kinds compare as numbers: the two lists may send the same kind as 1 and "1".
bool sameKind(const Json* a, const Json& b) {
    // Both sides must read as numbers, so two missing or unreadable kinds do not count as a match.
    auto x = appdf::tonumber(a), y = appdf::tonumber(b);
    return x && y && *x == *y;
}

// An empty `part` gives the slot's own node: slot 2 with "icon" looks up "pet2/icon", with "" just
// "pet2".
stage::NodePtr slotNode(const ViewBase& view, int slot, const std::string& part) {
    return view.child("pet" + std::to_string(slot) + (part.empty() ? "" : "/" + part));
}
}  // namespace

// An entry whose status is absent or unreadable reads as 0 and so counts as not working.
bool PetMissionStatus::isWorking(const Json& entry) {
    return appdf::getUserDataValue(entry, "holdStatus").value_or(0) == kBusy;
}

bool PetMissionStatus::isTravelling(const Json& entry) {
    return appdf::getUserDataValue(entry, "vostrelStatus").value_or(0) == kBusy;
}

void TakePetView::onCreate(const ViewArgs& args) {
    const Json* type = args.value("type");
    // Anything but the travel value, a missing "type" included, opens the view in work mode.
    _type = appdf::getUserDataValue(type).value_or(0) == TYPE_TRAVEL ? TYPE_TRAVEL : TYPE_WORK;
    _callback = args.callback("callback");
    loadUI();
}

void TakePetView::loadUI() {
    _selectIndex = 0;
    FunExternal::playOpenLayerAnimation(getRootNode());
    show(child("bottom_work"), false);
    show(child("bottom_travel"), false);
    addClickListener(child("bg/btn_close"));
    addClickListener(child("bottom_work/btn_confirm"));
    addClickListener(child("bottom_travel/btn_walk"));
    addClickListener(child("bottom_travel/btn_car"));
    if (_type == TYPE_TRAVEL && _data) {
        setText(child("bottom_travel/txt_walk_coin"), trip::textField(*_data, "walk"));
        setText(child("bottom_travel/txt_car_coin"), trip::textField(*_data, "riding"));
    }
    const Json* pets = GlobalUserItem::instance().getPlayerPets();
    for (int i = 1; i <= kSlots; ++i) {
        const Json* record = appdf::element(pets, static_cast<std::size_t>(i - 1));
        // Slots count from 1 and the list from 0. With two cached pets the loop ends at slot 3,
        // whose kind stays unset, and that is how later passes know to skip it.
        if (!record) break;
        // Its kind pairs it with its mission entry.
        auto pet = PlayerPet::read(*record);
        slotKinds[i - 1] = std::make_shared<Json>(pet.petId);
        show(slotNode(*this, i, ""), true);
        // Without an icon name, or when the join yields no path, the picture from the layout
        // stays.
        auto file = pet.icon.empty() ? std::nullopt : stage::FileUtils::safeJoin("npc", pet.icon);
        if (auto icon = child<stage::ui::ImageView>("pet" + std::to_string(i) + "/icon"); icon && file)
            icon->loadTexture(*file);
        show(slotNode(*this, i, "status"), false);
        show(slotNode(*this, i, "txt_noactive"), false);
        show(slotNode(*this, i, "btn_select/right"), false);
        if (auto btn = slotNode(*this, i, "btn")) {
            // Slot buttons get tags 1001 to 1003, from which the click handler gets the slot back
            // by subtraction.
            btn->setTag(kSlotTag + i);
            addClickListener(btn);
        }
    }
}

void TakePetView::onEnter() {
    getPetStatus();
}

void TakePetView::getPetStatus() {
    Json params = {{"playerId", playerId()}, {"species", kSpeciesPets}};
    onPostRequest(kMissionList, params, true, [this](Json& reply) {
        // A reply without a `playerPets` array still leaves an empty list rather than null, so the
        // filled slots are drawn as having no entry.
        Json list = Json::array();
        if (auto* d = appdf::getUserDataTable(replyData(reply)); d && d->is_object()) {
            auto it = d->find("playerPets");
            if (it != d->end() && it->is_array()) list = std::move(*it);
        }
        playerPets = std::make_shared<Json>(std::move(list));
        updateWithType();
    });
}

// Both bottom panels stay hidden from loading until this runs, so the confirm buttons appear only
// together with the pets' statuses.
void TakePetView::updateWithType() {
    show(child("bottom_work"), _type == TYPE_WORK);
    show(child("bottom_travel"), _type == TYPE_TRAVEL);
    updatePetWithIndex();
}

// The result points into `playerPets` and is valid only until the next reply replaces that list.
// If a kind occurs twice, the first entry wins.
const Json* TakePetView::getSelectPetData(int index) const {
    if (!playerPets || index < 1 || index > kSlots || !slotKinds[index - 1]) return nullptr;
    const Json& kind = *slotKinds[index - 1];
    for (const Json& entry : *playerPets)
        if (sameKind(appdf::field(entry, "petId"), kind)) return &entry;
    return nullptr;
}

void TakePetView::updatePetWithIndex() {
    for (int i = 1; i <= kSlots; ++i) {
        if (!slotKinds[i - 1]) continue;
        auto status = child<stage::ui::ImageView>("pet" + std::to_string(i) + "/status");
        auto setLabel = [&status](const char* frame) {
            if (!status) return;
            status->loadTexture(frame, stage::ui::TextureResType::Plist);
            status->setVisible(true);
        };
        const Json* entry = getSelectPetData(i);
        show(slotNode(*this, i, "txt_noactive"), entry == nullptr);
        // Hidden first, so that a free pet that is not selected ends up without a label.
        show(status, false);
        show(slotNode(*this, i, "btn_select/right"), entry && i == _selectIndex);
        if (!entry) continue;
        // The order sets the priority: a busy status loaded below replaces the selected label, for
        // instance when a fresh list shows the chosen pet at work.
        if (i == _selectIndex) setLabel("txt_yixuanze.png");
        if (PetMissionStatus::isWorking(*entry))
            setLabel("txt_dagongzhong.png");
        else if (PetMissionStatus::isTravelling(*entry))
            setLabel("txt_lvxingzhong.png");
    }
}

void TakePetView::onClicked(stage::Node* ref, int tag) {
    if (tag > kSlotTag && tag <= kSlotTag + kSlots) {
        tapSlot(tag - kSlotTag);
        return;
    }
    const std::string& name = ref->getName();
    if (name == "btn_close") {
        removeFromParent();
    } else if (name == "btn_confirm") {
        // The mode is not used in work mode, where `choose` leaves it out of the answer.
        choose(0);
    } else if (name == "btn_walk") {
        choose(static_cast<int>(trip::TravelMode::Walk));
    } else if (name == "btn_car") {
        choose(static_cast<int>(trip::TravelMode::Ride));
    }
}

void TakePetView::tapSlot(int slot) {
    if (!playerPets) return;
    const Json* entry = getSelectPetData(slot);
    if (!entry) return;
    // Tapping a busy pet also drops an earlier choice: with slot 1 selected, a tap on a working
    // pet in slot 2 sets the index to 0, and the redraw removes the tick from slot 1.
    if (PetMissionStatus::isWorking(*entry)) {
        toast("宠物已经在打工了", 2);
        _selectIndex = 0;
    } else if (PetMissionStatus::isTravelling(*entry)) {
        toast("宠物已经在旅行了", 2);
        _selectIndex = 0;
    } else {
        _selectIndex = slot;
    }
    updatePetWithIndex();
}

void TakePetView::choose(int mode) {
    const Json* entry = getSelectPetData(_selectIndex);
    if (_selectIndex == 0 || !entry) {
        toast("请选择宠物", 2);
        return;
    }
    if (mode == static_cast<int>(trip::TravelMode::Ride) && !GlobalUserItem::instance().isVip()) return;
    // What the opener needs is copied out of the entry before the callback runs, so nothing below
    // depends on the list.
    Json choice = {{"playerPetId", trip::idOf(*entry, "playerPetId")}};
    if (_type == TYPE_TRAVEL) choice["mode"] = mode;
    // The callback may release the last outside reference to this view; `keep` holds it alive
    // until `removeFromParent` has returned.
    auto keep = shared_from_this();
    // The member is emptied before the call, so a second choice made while the callback runs
    // cannot report twice.
    auto cb = std::exchange(_callback, nullptr);
    if (cb) cb(choice);
    removeFromParent();
}
