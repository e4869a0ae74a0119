/*
 * Draws one equipment record and carries out its next step. Drawing, the choice of operation and
 * the link lookup each parse `_data` afresh, so that record is the state to change, followed by
 * updateView. A click on the action button becomes an operation code, which leads to an upgrade
 * request or to a dialog offering a link. A successful upgrade calls refresh, which replaces the
 * record and redraws.
 */
#include "app/views/family/EquipDetailView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/manager/UiMessage.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/pet/PlayerPet.h"

void EquipDetailView::onCreate(const ViewArgs& args) {
    callback = args.callback("cb");
    // The reads below dereference `_data` without a check, so a view opened without a record gets
    // an empty object.
    if (!_data) _data = std::make_shared<Json>(Json::object());
    loadUI();
}

void EquipDetailView::loadUI() {
    btn_close = child("bg/btn_close");
    btn_opeation = child("bg/panel/bottom/btn_opeation");
    strip = child("bg/panel/bottom/panel");
    item_demo = child("bg/item_demo");
    for (const auto& n : {btn_close, btn_opeation}) addClickListener(n);
    updateView();
}

void EquipDetailView::updateView() {
    auto item = EquipageDetail::read(*_data);
    setText(child("bg/panel/name_bg/name"), item.name);
    auto level = child("bg/panel/txt_level"), lvMax = child("bg/panel/bottom/lvMax");
    // updateView runs again on the same nodes after an upgrade, so all three are hidden first and
    // each branch shows only what its state needs.
    for (const auto& n : {level, strip, lvMax}) show(n, false);
    setText(child("bg/top/title"), "学识:" + std::to_string(item.score));
    setPicture(child("bg/panel/item/img"), item.icon, "icon");
    auto label = child("bg/panel/bottom/btn_opeation/txt");
    auto dot = child("bg/panel/bottom/btn_opeation/hot");
    show(btn_opeation, true);
    setText(level, "Lv." + appdf::plainText(item.levelShown));
    if (!item.owned) {
        show(strip, true);
        setText(label, "激活");
        show(dot, item.num >= item.useNum);
        // The item's own pieces form a one-entry list, so activation shares the cell drawing. With
        // num 3 and useNum 10 the dot stays hidden; from 10 on it shows.
        Material own;
        own.icon = item.icon;
        own.num = item.num;
        own.useNum = item.useNum;
        drawCells({own});
    } else if (item.atMaxLevel()) {
        show(level, true);
        show(lvMax, true);
        // Nothing is left to take at the last level.
        show(btn_opeation, false);
    } else {
        show(strip, true);
        show(level, true);
        setText(label, item.needEvolution ? "强化" : "升级");
        const auto& list = item.materialsInForce();
        // An absent list is drawn as an empty one, which hides the cells left from an earlier
        // draw.
        drawCells(list ? *list : std::vector<Material>{});
        // Without a list the button cannot act, so it is not marked as ready.
        show(dot, list && suffices(*list));
    }
}

void EquipDetailView::drawCells(const std::vector<Material>& list) {
    if (!strip || !item_demo) return;
    // The row runs off the dialog to the right: cells that start past what may be seen never show,
    // however the dialog slides or pops in, so none is made for them.
    float farRight = strip->nearScreenBox().maxX();
    // How far a cell reaches to the left of its position, which is where its anchor sits.
    float halfCell = item_demo->getContentSize().width * item_demo->getAnchorPoint().x;
    // Counts the cells whose left edge is not past farRight. With farRight 400 and halfCell 35,
    // 395 / 85 is 4.6, so 4 + 1 = 5 cells: the fifth starts at 345, a sixth would start at 430.
    double reach = std::floor((farRight + halfCell - kFirstCellX) / kCellStep) + 1;
    // Clamped before the cast, because converting a negative double to an unsigned type is
    // undefined.
    std::size_t shown = std::min(list.size(), static_cast<std::size_t>(std::max(0.0, reach)));
    for (std::size_t i = 0; i < shown; ++i) {
        int tag = kCellTagBase + static_cast<int>(i) + 1;
        // Cells are found again by tag, the first being 101, so a redraw refills them instead of
        // stacking new ones on top.
        auto cell = strip->getChildByTag(tag);
        if (!cell) {
            cell = item_demo->clone();
            cell->setTag(tag);
            strip->addChild(cell);
        }
        cell->setVisible(true);
        cell->setPosition(kFirstCellX + kCellStep * static_cast<float>(i), kCellY);
        setPicture(cell->findByName("img"), list[i].icon, "icon");
        setText(cell->findByName("num"), materialCountText(list[i].num, list[i].useNum));
    }
    // Surplus cells are hidden and kept for a longer list: with 2 shown, tags from 103 up
    // disappear.
    for (const auto& cell : strip->getChildren())
        if (cell->getTag() > kCellTagBase + static_cast<int>(shown)) cell->setVisible(false);
}

PetOperation EquipDetailView::getOperationType() const {
    return EquipageDetail::read(*_data).operation();
}

Json EquipDetailView::getLink() const {
    return EquipageDetail::read(*_data).lackingLink();
}

void EquipDetailView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) {
        // The opener is told before the view goes; the family pages use this to read their list
        // again.
        if (callback) callback(Json());
        removeFromParent();
        return;
    }
    if (ref != btn_opeation.get()) return;
    auto op = getOperationType();
    Json link = getLink();
    switch (op) {
        case PetOperation::Upgrade:
            levelUp(EquipageDetail::read(*_data).id);
            break;
        case PetOperation::ActivationLacking:
        case PetOperation::StrengtheningLacking:
        case PetOperation::UpgradeLacking:
            askForMaterials(link);
            break;
        case PetOperation::Activate:
        case PetOperation::Strengthen:
            // This screen has no request for these codes: equipment is unlocked on its page.
            break;
    }
}

void EquipDetailView::askForMaterials(const Json& link) {
    auto dialog = buildWithOpener<CommonDialog>(this);
    dialog->setNormal("", "材料不足，是否前往获取");
    // The link is captured by value, since the dialog is answered long after this call has
    // returned.
    dialog->setConfirmCallBack([link] {
        UIHelp::getInstance()->postMessage(UiMessage::kLinkLayer, Json{{"link", link}});
    });
    addChild(dialog, 1, std::string("material_dialog"));
}

void EquipDetailView::levelUp(const Json& equipageId) {
    // The reply can come after the view was closed; the weak pointer lets the handler drop out
    // without keeping the view alive.
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/equipage/upgrade", Json{{"playerId", playerId()}, {"equipageId", equipageId}}, true,
                 [weak](Json& reply) {
                     auto self = std::static_pointer_cast<EquipDetailView>(weak.lock());
                     if (!self) return;
                     self->toast(
                         "升级成功,学识+" + appdf::plainText(appdf::field(replyData(reply), "bizData")), 2);
                     // The reply is used only for the gained score in the toast; the new level and
                     // materials come from reading the record again.
                     self->refresh();
                 });
}

void EquipDetailView::refresh() {
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/equipage/detail",
                 Json{{"playerId", playerId()}, {"equipageId", EquipageDetail::read(*_data).id}}, true,
                 [weak](Json& reply) {
                     auto self = std::static_pointer_cast<EquipDetailView>(weak.lock());
                     if (!self) return;
                     // A reference into the reply, so that the record can be moved out of it
                     // rather than copied.
                     Json& data = replyData(reply);
                     // A re-read without the record keeps the one drawn.
                     if (!data.is_object()) return;
                     *self->_data = std::move(data);
                     self->updateView();
                 });
}
