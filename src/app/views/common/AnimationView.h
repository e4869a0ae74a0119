#pragma once
#include <memory>
#include <string>

#include "packages/mvc/ViewBase.h"

// The home picture of an item not owned yet, large and alone, before the player earns it.
class AnimationView : public ViewBase {
public:
    static std::shared_ptr<AnimationView> create(ViewArgs args = {}) {
        return build<AnimationView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.common.AnimationViewLayer"; }

    // The picture fills this square whatever its own proportions, centred here in the design area.
    static constexpr float kSide = 280, kCentreX = 160, kCentreY = 160;

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onClicked(stage::Node* ref, int tag) override;

private:
    stage::NodePtr btn_close;
};
