#pragma once
#include "packages/mvc/ViewBase.h"

// The first screen, alone in the one scene; every other screen opens above it.
class MainScene : public ViewBase {
public:
    static std::shared_ptr<MainScene> create(ViewArgs args = {}) { return build<MainScene>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.MainLayer"; }
    void onCreate(const ViewArgs& args) override;
};
