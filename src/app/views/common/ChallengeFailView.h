#pragma once
#include <array>
#include <string_view>
#include <utility>

#include "app/manager/UIHelp.h"
#include "packages/mvc/ViewBase.h"

// Tells the player a battle was lost, with the server's advice, and offers three ways to improve.
// Every accepted tap closes it; only the close button calls the opener back.
class ChallengeFailView : public ViewBase {
public:
    static std::shared_ptr<ChallengeFailView> create(ViewArgs args = {}) {
        return build<ChallengeFailView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.common.ChallengeFailDialog"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();

    // The advice line for what the opener passed: a text, a number, or anything else (the fallback).
    static std::string suggestionLine(const Json* suggest);

    // The three ways to improve and the module each opens: the pet, knowledge and home screens
    // belong to other areas and are found by module name.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kButtons{{
        {"bg/Panel_1/btn_pet", "src.app.views.pet.PetView"},
        {"bg/Panel_1/btn_book", "src.app.views.KnowledgeView"},
        {"bg/Panel_1/btn_home", "src.app.views.family.FamilyView"},
    }};
    // The factory a button opens with; empty (and "no screen" logged) when it is not registered.
    static ViewFactory findScreen(const std::string& module);

private:
    void openScreen(const std::string& module);

    std::function<void(const Json&)> callback;
};
