#include "app/views/common/ChallengeFailView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/MyApp.h"
#include "app/manager/UIHelp.h"
#include "stage/Log.h"
#include "stage/ui/Text.h"

void ChallengeFailView::onCreate(const ViewArgs& args) {
    callback = args.callback("cb");
    loadUI();
}

std::string ChallengeFailView::suggestionLine(const Json* suggest) {
    std::string advice = "培养宠物";
    if (auto text = appdf::getUserDataString(suggest)) {
        advice = *text;
    } else if (suggest && suggest->is_number()) {
        advice = appdf::numberToString(suggest->get<double>());
    }
    return "建议:" + advice;
}

void ChallengeFailView::loadUI() {
    auto root = getRootNode();
    FunExternal::playOpenLayerAnimation(root);
    auto bg = root->findByName("bg");
    auto panel = bg ? bg->findByName("Panel_1") : nullptr;
    btnClose = bg ? bg->findByName("btn_close") : nullptr;
    btnPet = panel ? panel->findByName("btn_pet") : nullptr;
    btnBook = panel ? panel->findByName("btn_book") : nullptr;
    btnHome = panel ? panel->findByName("btn_home") : nullptr;
    for (auto& b : {btnClose, btnPet, btnBook, btnHome})
        if (b) addClickListener(b);
    if (auto tip = std::dynamic_pointer_cast<stage::ui::Text>(bg ? bg->findByName("txt_tip") : nullptr))
        tip->setString(suggestionLine(_data.get()));
}

void ChallengeFailView::openScreen(const std::string& module) {
    // The pet, knowledge and home screens belong to other areas; they are found by module name.
    const auto* loader = ViewRegistry::instance().find(module);
    ViewFactory factory = loader ? (*loader)() : ViewFactory{};
    if (!factory) {
        stage::log("ChallengeFailView: no screen " + module);
        return;
    }
    UIHelp::getInstance()->showLayer(factory, {});
}

void ChallengeFailView::onClicked(stage::Node* ref, int) {
    auto keep = shared_from_this();
    if (ref == btnClose.get()) {
        if (callback) callback(Json());
    } else if (ref == btnPet.get()) {
        openScreen("src.app.views.pet.PetView");
    } else if (ref == btnBook.get()) {
        openScreen("src.app.views.KnowledgeView");
    } else if (ref == btnHome.get()) {
        openScreen("src.app.views.family.FamilyView");
    } else {
        return;
    }
    removeFromParent();
}
