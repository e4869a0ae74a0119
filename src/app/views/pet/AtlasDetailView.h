#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Json.h"
#include "packages/mvc/ViewBase.h"

class RowBinder;

// The step an atlas item's operation button takes, worked out from the item's record.
enum class PetOperation : int {
    Activate = 1,
    Upgrade = 2,
    Strengthen = 3,
    ActivationLacking = 4,
    StrengtheningLacking = 5,
    UpgradeLacking = 6,
};

// One collectible of the atlas: its picture, name, level and score, and the fragments or materials of
// its next step, offered on one button; where materials are lacking, a way to where they are earned.
class AtlasDetailView : public ViewBase {
public:
    static std::shared_ptr<AtlasDetailView> create(ViewArgs args = {}) {
        return build<AtlasDetailView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.knowledge.AtlasDetailLayer"; }

    // Atlas items end here; pets at 100.
    static constexpr double kMaxLevel = 99;
    // Slot i (from 1) is centred this far from the row's left edge: first + step * (i - 1).
    static constexpr float kFirstSlotX = 40, kSlotStep = 85;

    void onCreate(const ViewArgs& args) override;
    void onEnter() override;
    void onClicked(stage::Node* ref, int tag) override;
    void updateView();
    PetOperation getOperationType() const;
    Json getLink() const;
    // Only the reply of the latest detail request is drawn.
    void refresh(const Json& playerPetId);
    void hatch(const Json& packId);
    void levelUp(const Json& packId, const Json& playerPetId);
    void evolutionUp(const Json& playerPetId);

    // An activation came back without the new record's id: nothing more can be done here.
    bool stale = false;

private:
    void askForMaterials(const Json& link);
    void updateButton();

    std::function<void(const Json&)> cb;
    std::shared_ptr<RowBinder> slots;
    stage::NodePtr btn_opeation, btn_intro, btn_close;
    std::uint64_t detailSerial = 0;
};
