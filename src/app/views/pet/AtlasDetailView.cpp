/*
 * Shows one pet record and offers the step it is ready for: activate, upgrade or strengthen.
 * updateView draws from _data; on a tap, getOperationType and getLink read the same record, and
 * onClicked sends the matching request or, when materials are short, offers to go and get them. A
 * successful step normally ends in refresh, which replaces the contents of _data and draws again.
 * Only a hatch reply without a usable id does not: it sets stale, which turns the operation button
 * off.
 */
#include "app/views/pet/AtlasDetailView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/common/RowBinder.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/manager/UiMessage.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/pet/IntroView.h"
#include "app/views/pet/PlayerPet.h"
#include "stage/ui/Button.h"

void AtlasDetailView::onCreate(const ViewArgs& args) {
    cb = args.callback("cb");
    // Opened without data, the view works on an empty object, since the methods below dereference
    // _data unchecked.
    if (!_data) _data = std::make_shared<Json>(Json::object());
    btn_close = child("btn_close");
    btn_opeation = child("btn_opeation");
    btn_intro = child("btn_intro");
    for (const auto& n : {btn_close, btn_opeation, btn_intro}) addClickListener(n);
    auto materials = child("layout_material/materials");
    auto height = materials ? materials->getContentSize().height : 0;
    slots = RowBinder::create(
        materials, child("item_demo"), [](stage::Node& slot, const Json& entry, std::size_t) {
            setPicture(slot.findByName("img"), appdf::getUserDataString(entry, "icon").value_or(""), "icon");
            setText(slot.findByName("num"),
                    materialCountText(countOf(entry, "num"), countOf(entry, "useNum")));
        });
    // The first slot sits at kFirstSlotX and each further one kSlotStep to its right, at half the
    // panel's height.
    slots->placeRows({kFirstSlotX, height / 2}, {kSlotStep, 0});
    FunExternal::playOpenLayerAnimation(getRootNode());
    updateView();
}

// An owned pet is fetched again on entering. One without a valid record id has no detail to ask
// for and stays as it was handed in.
void AtlasDetailView::onEnter() {
    const Json* id = appdf::field(*_data, "playerPetId");
    if (id && isRecordId(*id)) refresh(*id);
}

void AtlasDetailView::updateView() {
    const Json& record = *_data;
    auto item = PlayerPet::read(record);
    setText(child("name_bg/txt_name"), item.name);
    // The view is drawn again after a step, so what the former state showed goes first: a pet that
    // has just reached the last level must lose its material slots.
    for (const char* n : {"txt_level", "layout_material", "lvMax"}) show(child(n), false);
    setText(child("top/title"), "学识:" + appdf::numberToString(item.score));
    setPicture(child("img"), item.icon, "icon");
    auto caption = child("btn_opeation/txt");
    auto dot = child("btn_opeation/hot");
    show(btn_opeation, true);
    if (!item.collected()) {
        show(child("layout_material"), true);
        // An uncollected pet gets a single slot, made from the record's own icon and counts
        // instead of a material list. With useNum 10, the dot shows from num 10 on and stays off
        // at 9.
        Json slot = {{"icon", item.icon}, {"num", item.num}, {"useNum", item.useNum}};
        slots->bind(std::make_shared<Json>(Json::array({std::move(slot)})));
        setText(caption, "激活");
        show(dot, item.num >= item.useNum);
    } else if (item.level >= kMaxLevel) {
        setText(child("txt_level"), "Lv." + appdf::numberToString(item.level));
        show(child("txt_level"), true);
        show(child("lvMax"), true);
        // Nothing is left to do at the last level.
        show(btn_opeation, false);
    } else {
        setText(child("txt_level"), "Lv." + appdf::numberToString(item.level));
        show(child("txt_level"), true);
        // needEvolution picks the caption and the list together: evolutionItems to strengthen,
        // ingredients to upgrade.
        setText(caption, item.needEvolution ? "强化" : "升级");
        const Json* list =
            appdf::getUserDataTable(record, item.needEvolution ? "evolutionItems" : "ingredients");
        show(child("layout_material"), true);
        slots->bind(std::make_shared<Json>(list && list->is_array() ? *list : Json::array()));
        const auto& inForce = item.materialsInForce();
        show(dot, !inForce || suffices(*inForce));
    }
    updateButton();
}

// Depends on stale alone. Short materials leave the button enabled, because the tap is what leads
// to the dialog that offers to get them.
void AtlasDetailView::updateButton() {
    if (auto w = std::dynamic_pointer_cast<stage::ui::Widget>(btn_opeation)) w->setEnabled(!stale);
}

// An uncollected pet is judged by its own counts, a collected one by its materials in force, with
// strengthening taking precedence over upgrading. The level is not looked at: updateView hides the
// button at kMaxLevel, so no tap asks then.
PetOperation AtlasDetailView::getOperationType() const {
    auto item = PlayerPet::read(*_data);
    if (!item.collected())
        return item.num >= item.useNum ? PetOperation::Activate : PetOperation::ActivationLacking;
    const auto& list = item.materialsInForce();
    // Without a list, the materials count as short, and the tap ends in the dialog instead of a
    // request.
    bool enough = list && suffices(*list);
    if (item.needEvolution) return enough ? PetOperation::Strengthen : PetOperation::StrengtheningLacking;
    return enough ? PetOperation::Upgrade : PetOperation::UpgradeLacking;
}

// An uncollected pet leads to debrisLink, or to its own link when that is null. A collected pet
// with a material list leads to the first material that is short, so with the second and third
// short it is the second one's link; if none is short the link is null and becomes 0.
Json AtlasDetailView::getLink() const {
    auto item = PlayerPet::read(*_data);
    Json link = item.link;
    if (!item.collected()) {
        if (!item.debrisLink.is_null()) link = item.debrisLink;
    } else if (const auto& list = item.materialsInForce()) {
        const Material* shortOne = firstShort(*list);
        link = shortOne ? shortOne->link : Json();
    }
    // Posted as a number, 0 when missing; the home says what a number without a screen does.
    if (link.is_null()) return 0;
    return link;
}

void AtlasDetailView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) {
        // Called before the removal, which may release the last reference to this view and cb with
        // it.
        if (cb) cb(Json());
        removeFromParent();
    } else if (ref == btn_intro.get()) {
        const Json* bio = appdf::field(*_data, "biography");
        UIHelp::getInstance()->showLayer<IntroView>(
            ViewArgs::withData(std::make_shared<Json>(bio ? *bio : Json())));
    } else if (ref == btn_opeation.get()) {
        // The record still reads as uncollected here although the pet is owned, so going on would
        // hatch it a second time.
        if (stale) return;
        auto op = getOperationType();
        Json link = getLink();
        const Json* petId = appdf::field(*_data, "petId");
        const Json* ownId = appdf::field(*_data, "playerPetId");
        // Copies, with null for a missing id, so the requests do not depend on _data, which a
        // later reply overwrites.
        Json pack = petId ? *petId : Json(), id = ownId ? *ownId : Json();
        switch (op) {
            case PetOperation::Activate:
                hatch(pack);
                break;
            case PetOperation::Upgrade:
                levelUp(pack, id);
                break;
            case PetOperation::Strengthen:
                evolutionUp(id);
                break;
            // Whichever step lacks its materials ends here; this is the only branch that uses the
            // link.
            default:
                askForMaterials(link);
                break;
        }
    }
}

void AtlasDetailView::askForMaterials(const Json& link) {
    auto dialog = buildWithOpener<CommonDialog>(this);
    dialog->setNormal("", "材料不足，是否前往获取");
    // The link is copied into the callback, so confirming needs nothing from this view.
    dialog->setConfirmCallBack([link] {
        UIHelp::getInstance()->postMessage(UiMessage::kLinkLayer, Json{{"link", link}});
    });
    addChild(dialog, 1, std::string("material_dialog"));
}

void AtlasDetailView::refresh(const Json& playerPetId) {
    // Each request takes the next number, and only the reply to the latest one is used. If request
    // 1 is answered after request 2 was sent, 1 no longer equals detailSerial and the older record
    // is dropped.
    auto serial = ++detailSerial;
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/pet/detail", Json{{"playerId", playerId()}, {"playerPetId", playerPetId}}, false,
                 [weak, serial](Json& reply) {
                     auto self = std::static_pointer_cast<AtlasDetailView>(weak.lock());
                     if (!self || serial != self->detailSerial) return;
                     const Json& data = replyData(reply);
                     // A reply that is not an object leaves the record and the screen as they are.
                     if (!data.is_object()) return;
                     *self->_data = data;
                     self->updateView();
                 });
}

void AtlasDetailView::hatch(const Json& packId) {
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/pet/hatch", Json{{"playerId", playerId()}, {"packId", packId}}, true,
                 [weak](Json& reply) {
                     auto self = std::static_pointer_cast<AtlasDetailView>(weak.lock());
                     if (!self) return;
                     self->toast("激活成功", 2);
                     // The record held here has no playerPetId yet, so the detail can be loaded
                     // only under the id the reply gives.
                     const Json* id = appdf::field(replyData(reply), "playerPetId");
                     if (id && isRecordId(*id)) {
                         self->refresh(*id);
                         return;
                     }
                     // Owned now, but under an id the reply did not give: the grid's reload on close knows
                     // it.
                     self->stale = true;
                     // No redraw follows on this path, so the button has to be switched off
                     // directly.
                     self->updateButton();
                 });
}

void AtlasDetailView::levelUp(const Json& packId, const Json& playerPetId) {
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest(
        "/player/pet/upgrade",
        Json{{"playerId", playerId()}, {"packId", packId}, {"playerPetId", playerPetId}, {"type", 1}}, true,
        [weak, playerPetId](Json& reply) {
            auto self = std::static_pointer_cast<AtlasDetailView>(weak.lock());
            if (!self) return;
            const Json* gain = appdf::field(replyData(reply), "bizData");
            // A missing, null or empty gain becomes 0, so the toast reads 学识+0 and does not end at
            // the plus sign.
            std::string shown = gain && !gain->is_null() ? appdf::plainText(gain) : "0";
            self->toast("升级成功,学识+" + (shown.empty() ? std::string("0") : shown), 2);
            // The reply is used only for the gain; the new level and the next materials come with
            // the detail loaded here.
            self->refresh(playerPetId);
        });
}

void AtlasDetailView::evolutionUp(const Json& playerPetId) {
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/pet/evolution", Json{{"playerId", playerId()}, {"playerPetId", playerPetId}}, true,
                 [weak, playerPetId](Json& reply) {
                     auto self = std::static_pointer_cast<AtlasDetailView>(weak.lock());
                     if (!self) return;
                     self->toast("强化成功", 2);
                     // An id in the reply wins over the one sent, so the view follows the record
                     // if strengthening gave it another id.
                     const Json* id = appdf::field(replyData(reply), "playerPetId");
                     // Without the reply's id, the record strengthened is this one.
                     self->refresh(id && isRecordId(*id) ? *id : playerPetId);
                 });
}
