/*
 * Fills a dialog with a fight's opponents and drops and answers through two callbacks. `loadUI`
 * creates the two binders with their fillers before `updateView` and `updateListView` bind the
 * arrays `npcs` and `drops` from `_data`. The binders must exist by then, since both methods use
 * them.
 */
#include "app/views/common/ChallengeView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/common/RowBinder.h"
#include "stage/ui/ListView.h"

namespace {
// Points into the record, so the result is valid while `data` keeps that record; null for a
// missing field or one that is no array.
const Json* listField(const JsonPtr& data, const char* key) {
    const Json* v = appdf::field(data.get(), key);
    return v && v->is_array() ? v : nullptr;
}
}  // namespace

void ChallengeView::onCreate(const ViewArgs& args) {
    callback = args.callback("cb");
    closecb = args.callback("closecb");
    loadUI();
}

void ChallengeView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    addClickListener(child("bg/btn_close"), [this] {
        if (closecb) closecb(Json());
        removeFromParent();
    });
    addClickListener(child("bg/btn_challenge"), [this] {
        // Without a callback the tap does nothing and the dialog stays; the close button closes it
        // in either case.
        if (!callback) return;
        callback(Json());
        removeFromParent();
    });
    auto panelNpc = child("bg/panel_npc");
    npcs = RowBinder::create(
        panelNpc, child("bg/item_npc"), [this, panelNpc](stage::Node& item, const Json& npc, std::size_t i) {
            // Evenly spread over the panel.
            auto size = panelNpc->getContentSize();
            float n = static_cast<float>(npcs->size());
            item.setAnchorPoint({0.5f, 0.5f});
            // Each item is centred in an equal share of the width: with 300 and three opponents
            // the centres are 50, 150 and 250.
            item.setPosition((static_cast<float>(i) + 0.5f) * size.width / n, size.height / 2);
            if (auto name = appdf::getUserDataString(npc, "icon"))
                setPicture(item.findByName("icon"), *name, "npc");
            setText(item.findPath("Image_2/txt"), "学识" + appdf::plainText(appdf::field(npc, "score")));
        });
    drops = RowBinder::create(
        child("bg/listview"), child("bg/item_demo"), [](stage::Node& item, const Json& drop, std::size_t) {
            if (auto code = appdf::getUserDataString(drop, "code"))
                setPicture(item.findByName("img"), *code, "icon");
            setText(item.findByName("num"), appdf::plainText(appdf::field(drop, "value")));
            setText(item.findByName("name"), appdf::plainText(appdf::field(drop, "name")));
        });
    updateView();
    updateListView();
}

void ChallengeView::updateView() {
    const Json* list = listField(_data, "npcs");
    if (!list || !child("bg/panel_npc") || !child("bg/item_npc")) return;
    // Shared with the record the opener handed over: no copy.
    npcs->bind(std::shared_ptr<const Json>(_data, list));
}

void ChallengeView::updateListView() {
    auto list = child<stage::ui::ListView>("bg/listview");
    if (!list) return;
    const Json* entries = listField(_data, "drops");
    // The pointer addresses the inner array but shares ownership of all of `_data`.
    drops->bind(entries ? std::shared_ptr<const Json>(_data, entries) : nullptr);
    std::size_t count = child("bg/item_demo") ? drops->size() : 0;
    list->setItemsMargin(10);
    // No drops give 0, one gives 80, two give 180.
    float width = count == 1 ? 80.0f : 90.0f * static_cast<float>(count);
    list->setContentSize({width, 115});
}
