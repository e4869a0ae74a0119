#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Json.h"
#include "app/views/family/Equipage.h"
#include "packages/mvc/ViewBase.h"

// One owned home item: its picture, name, level and knowledge, the materials its next step needs, and
// one button that upgrades it or, where something is lacking, offers the way to where it is earned.
class EquipDetailView : public ViewBase {
public:
    static std::shared_ptr<EquipDetailView> create(ViewArgs args = {}) {
        return build<EquipDetailView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.family.EquipDetailLayer"; }

    // Material cell i (from 1) carries this plus i; the activation cell is cell 1.
    static constexpr int kCellTagBase = 100;
    // Cell i is centred at first + step * (i - 1) from the strip's left edge, this high.
    static constexpr float kFirstCellX = 40, kCellStep = 85, kCellY = 50;

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void updateView();
    PetOperation getOperationType() const;
    Json getLink() const;
    void onClicked(stage::Node* ref, int tag) override;
    void levelUp(const Json& equipageId);
    void refresh();

private:
    // The cells of the list drawn; those beyond its end are hidden.
    void drawCells(const std::vector<Material>& list);
    void askForMaterials(const Json& link);

    std::function<void(const Json&)> callback;
    stage::NodePtr btn_close, btn_opeation, strip, item_demo;
};
