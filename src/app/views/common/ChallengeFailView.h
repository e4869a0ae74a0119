#pragma once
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

private:
    void openScreen(const std::string& module);

    std::function<void(const Json&)> callback;
};
