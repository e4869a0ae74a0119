#pragma once
#include <string>

#include "packages/mvc/ViewBase.h"

// A story scene's frame: two portraits over a speech box, or a narration in the middle, on a dimmed
// backdrop. It fills nothing in; a story screen sets the texts and pictures it needs.
class StoryView : public ViewBase {
public:
    static std::shared_ptr<StoryView> create(ViewArgs args = {}) { return build<StoryView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.common.StoryDialog"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    // Closes on the dialog's close button, should a story layout carry one.
    void onClicked(stage::Node* ref, int tag) override;

    stage::NodePtr bg;
    stage::NodePtr btn_close;
};
