/*
 * Wires the buttons of a menu layer and turns each tap into an opened layer or a close. Loading
 * tags every family button it finds with its table row, and the click handler turns that tag back
 * into the row, so both ends must use the same offset. Two targets are looked up by registered
 * name, and a name without a factory opens nothing.
 */
#include "app/views/KnowledgeView.h"

#include <nlohmann/json.hpp>

#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/MyApp.h"
#include "app/manager/UIHelp.h"
#include "app/views/knowledge/LearnTestView.h"
#include "stage/Log.h"
#include "stage/ui/ScrollView.h"

namespace {
void openModule(std::string_view module, ViewArgs args = {}) {
    if (ViewFactory factory = KnowledgeView::findModule(module))
        UIHelp::getInstance()->showLayer(factory, std::move(args), LayerZIndex::Layer);
}
}  // namespace

ViewFactory KnowledgeView::findModule(std::string_view module) {
    ViewFactory factory = ViewRegistry::instance().resolve(std::string(module));
    if (!factory) stage::log("界面不存在 " + std::string(module));
    return factory;
}

void KnowledgeView::onCreate(const ViewArgs&) {
    loadUI();
}

void KnowledgeView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    if (auto scroll = child<stage::ui::ScrollView>("scrollView")) scroll->setScrollBarEnabled(false);
    btn_learn = child("scrollView/btn_learn");
    btn_home = child("scrollView/btn_home");
    btn_close = child("btn_close");
    for (const auto& n : {btn_learn, btn_home, btn_close}) addClickListener(n);
    for (std::size_t i = 0; i < families.size(); ++i) {
        auto button = child("scrollView/" + std::string(families[i].button));
        if (!button) continue;
        // The tag follows the row, not a count of buttons found, so a button absent from the
        // layout does not shift the others.
        button->setTag(kFamilyTagBase + static_cast<int>(i) + 1);
        addClickListener(button);
    }
}

void KnowledgeView::onClicked(stage::Node* ref, int tag) {
    // With three families the accepted tags are 201 to 203, which keeps the index below inside the
    // table: tag 202 gives 202 - 200 - 1 = 1, the row of btn_tu2.
    if (tag > kFamilyTagBase && tag <= kFamilyTagBase + static_cast<int>(families.size())) {
        ViewArgs args;
        args.values = std::make_shared<Json>(
            Json{{"specie", static_cast<int>(families[tag - kFamilyTagBase - 1].specie)}});
        openModule(kAtlasModule, std::move(args));
    } else if (ref == btn_learn.get()) {
        UIHelp::getInstance()->showLayer<LearnTestView>();
    } else if (ref == btn_home.get()) {
        openModule(kFamilyModule);
    } else if (ref == btn_close.get()) {
        // Not bound to the menu: the home redraws from the details after the menu has gone.
        HttpHelp::getPlayInfo();
        removeFromParent();
    }
}
