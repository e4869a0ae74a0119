#pragma once
#include "packages/mvc/ViewBase.h"

// The list of messages; nothing fills it yet, and no button of the client opens it.
class MessageView : public ViewBase {
public:
    static std::shared_ptr<MessageView> create(ViewArgs args = {}) {
        return build<MessageView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.common.MessageLayer"; }
    void onCreate(const ViewArgs& args) override;
    void onClicked(stage::Node* ref, int tag) override;

private:
    stage::NodePtr btn_close;
};
