#pragma once
#include <memory>
#include <string>

#include "Json.h"
#include "packages/mvc/ViewBase.h"

// The three job places: a free one blinks its recruit tag, an occupied one shows its pet with the
// rate of pay rising over it. A place opens its detail. Drawn from the last fetched list and again
// on every new one.
class WorkView : public ViewBase {
public:
    static std::shared_ptr<WorkView> create(ViewArgs args = {}) { return build<WorkView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.work.WorkLayer"; }

    static constexpr int kPlaces = 3;
    // Place button i (from 1) carries this plus i.
    static constexpr int kPlaceTagBase = 200;
    // Two flashes a second: hidden, then shown, this long each.
    static constexpr float kBlinkHalf = 0.25f;
    static constexpr int kBlinkTag = 1;
    // The rate of pay rises from this height to 40 points higher, and fades in and out.
    static constexpr float kCoinX = 68, kCoinLow = 63, kCoinHigh = 103;
    static constexpr float kCoinFade = 0.1f, kCoinRise = 0.5f;

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void updateUI();
    void onMessageEvent(const std::string& msg, const Json& data) override;
    void onClicked(stage::Node* ref, int tag) override;

private:
    std::shared_ptr<const Json> list;
    stage::NodePtr btn_close;
};
