#pragma once
#include <memory>
#include <string>

#include "packages/mvc/ViewBase.h"

// The biography of an atlas item, in a scrolling area under a fixed title.
class IntroView : public ViewBase {
public:
    static std::shared_ptr<IntroView> create(ViewArgs args = {}) { return build<IntroView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.common.IntroViewLayer"; }

    void onCreate(const ViewArgs& args) override;
    void onClicked(stage::Node* ref, int tag) override;

private:
    stage::NodePtr btn_close;
};
