#pragma once
#include <memory>
#include <string>

#include "packages/mvc/ViewBase.h"

// Announces an evolution the server has made: the new form's picture and its knowledge score.
class PetEvolutionView : public ViewBase {
public:
    static std::shared_ptr<PetEvolutionView> create(ViewArgs args = {}) {
        return build<PetEvolutionView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.pet.PetEvolutionLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onClicked(stage::Node* ref, int tag) override;

private:
    stage::NodePtr btn_close;
};
