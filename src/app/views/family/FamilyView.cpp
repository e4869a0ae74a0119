/*
 * Draws the fitted equipment and the knowledge score from the player details held by
 * GlobalUserItem, and sends no request itself. loadUI finds the slot nodes and tags the buttons
 * before updatefamily first draws into them. After that, a kRefreshUserInfo message draws them
 * again; the listener is set in onEnter and removed in onExit. A tap on a slot button opens
 * FamilyDetailView with the slot number worked out from the tag.
 */
#include "app/views/family/FamilyView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/manager/UiMessage.h"
#include "app/views/family/FamilyDetailView.h"

namespace {
std::string scoreTitle(const Json& detail) {
    return "学识:" + appdf::numberToString(appdf::tonumber(detail, "equipageScore").value_or(0));
}
}  // namespace

void FamilyView::onCreate(const ViewArgs&) {
    loadUI();
}

void FamilyView::loadUI() {
    btn_close = child("panel/btn_close");
    addClickListener(btn_close);
    for (int k = 1; k <= kEquipageTypes; ++k) {
        auto n = std::to_string(k);
        slots[static_cast<std::size_t>(k - 1)] = child("panel/sp" + n);
        auto button = child("panel/btn" + n);
        if (!button) continue;
        button->setTag(kSlotTagBase + k);
        addClickListener(button);
        // The slots carry no red dots.
        show(button->findByName("hot"), false);
    }
    updatefamily();
}

void FamilyView::updatefamily() {
    const Json& detail = GlobalUserItem::instance().userDetail;
    setText(child("panel/top/title"), scoreTitle(detail));
    drawFurnishings(slots, detail);
}

void FamilyView::onEnter() {
    UIHelp::getInstance()->setListener(shared_from_this());
}

void FamilyView::onExit() {
    UIHelp::getInstance()->removeListener(this);
}

void FamilyView::onListenEvent(const std::string& msg, const Json&) {
    if (msg == UiMessage::kRefreshUserInfo) updatefamily();
}

void FamilyView::onClicked(stage::Node* ref, int tag) {
    if (ref == btn_close.get()) {
        removeFromParent();
        return;
    }
    // Tags from 501 to 500 + kEquipageTypes belong to slot buttons, so tag 503 opens index 3. A
    // tag outside that range does nothing.
    if (tag > kSlotTagBase && tag <= kSlotTagBase + kEquipageTypes) {
        ViewArgs args;
        args.values = std::make_shared<Json>(Json{{"index", tag - kSlotTagBase}});
        UIHelp::getInstance()->showLayer<FamilyDetailView>(std::move(args));
    }
}
