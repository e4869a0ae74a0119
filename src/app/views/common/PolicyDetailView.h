#pragma once
#include "packages/mvc/ViewBase.h"

// Reading one of the two policy texts after the login: `type` "user" is the user agreement, anything
// else the privacy policy.
class PolicyDetailView : public ViewBase {
public:
    static std::shared_ptr<PolicyDetailView> create(ViewArgs args = {}) {
        return build<PolicyDetailView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.common.PolicyDetailDialog"; }
    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onClicked(stage::Node* ref, int tag) override;

    const std::string& getType() const { return type; }

private:
    std::string type;
    stage::NodePtr btn_close;
};
