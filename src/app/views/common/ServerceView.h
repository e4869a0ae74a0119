#pragma once
#include "packages/mvc/ViewBase.h"

// The customer-service picture under the title "客服"; the shipped picture stays until the remote
// one is there, and whenever it cannot be fetched.
class ServerceView : public ViewBase {
public:
    static std::shared_ptr<ServerceView> create(ViewArgs args = {}) {
        return build<ServerceView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.common.ServerceViewLayer"; }
    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onClicked(stage::Node* ref, int tag) override;

private:
    stage::NodePtr btn_close, img;
};
