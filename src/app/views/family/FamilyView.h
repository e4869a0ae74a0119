#pragma once
#include <array>
#include <memory>
#include <string>

#include "app/views/family/Equipage.h"
#include "packages/mvc/ViewBase.h"

// The pet's home: the fitted equipment of the five slots over the home's background, the home's
// knowledge score, and a button per slot into that slot's equipment pages. Drawn again whenever the
// player's details arrive anew.
class FamilyView : public ViewBase {
public:
    static std::shared_ptr<FamilyView> create(ViewArgs args = {}) {
        return build<FamilyView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.family.FamilyLayer"; }

    // Slot button k carries this plus k, its EquipageType.
    static constexpr int kSlotTagBase = 500;

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void updatefamily();
    void onEnter() override;
    void onExit() override;
    void onListenEvent(const std::string& msg, const Json& data) override;
    void onClicked(stage::Node* ref, int tag) override;

private:
    std::array<stage::NodePtr, kEquipageTypes> slots;
    stage::NodePtr btn_close;
};
