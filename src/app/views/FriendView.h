#pragma once
#include "packages/mvc/ViewBase.h"

// A friend's home as a still picture. None of its controls is wired yet, the close button included;
// no button of the client opens it.
class FriendView : public ViewBase {
public:
    static std::shared_ptr<FriendView> create(ViewArgs args = {}) {
        return build<FriendView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.FriendLayer"; }
    void onCreate(const ViewArgs& args) override;
};
