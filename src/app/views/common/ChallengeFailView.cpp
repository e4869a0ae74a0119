/*
 * Shows the advice for a lost battle and wires the close button and the three buttons of
 * `kButtons`. Each of those resolves its module name to a factory at the tap and shows that screen
 * as a layer before the dialog goes.
 */
#include "app/views/common/ChallengeFailView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/MyApp.h"
#include "app/manager/UIHelp.h"
#include "stage/Log.h"

void ChallengeFailView::onCreate(const ViewArgs& args) {
    callback = args.callback("cb");
    loadUI();
}

std::string ChallengeFailView::suggestionLine(const Json* suggest) {
    std::string advice = "培养宠物";
    // The number 5 gives "建议:5"; an object, a list or a null keeps the default advice.
    if (suggest && (suggest->is_string() || suggest->is_number())) advice = appdf::plainText(suggest);
    return "建议:" + advice;
}

void ChallengeFailView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    addClickListener(child("bg/btn_close"), [this] {
        if (callback) callback(Json());
        removeFromParent();
    });
    for (auto [button, module] : kButtons) {
        addClickListener(child(std::string(button)), [this, module = std::string(module)] {
            openScreen(module);
            // Runs even when no screen was found, so the dialog closes either way.
            removeFromParent();
        });
    }
    setText(child("bg/txt_tip"), suggestionLine(_data.get()));
}

ViewFactory ChallengeFailView::findScreen(const std::string& module) {
    ViewFactory factory = ViewRegistry::instance().resolve(module);
    if (!factory) stage::log("ChallengeFailView: no screen " + module);
    return factory;
}

void ChallengeFailView::openScreen(const std::string& module) {
    if (ViewFactory factory = findScreen(module)) UIHelp::getInstance()->showLayer(factory, {});
}
