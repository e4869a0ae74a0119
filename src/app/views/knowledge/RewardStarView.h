#pragma once
#include <functional>
#include <utility>

#include "packages/mvc/ViewBase.h"

// The star card of a won contest match: one gold star pops, and the confirm button hands control back
// to the contest through `cb` before the card closes. It reads nothing of the match.
class RewardStarView : public ViewBase {
public:
    // The star's pop: a wait, up to twice its laid-out scale, and back.
    static constexpr float kPopWait = 0.3f;
    static constexpr float kPopUp = 0.2f;
    static constexpr float kPopDown = 0.1f;
    static constexpr float kStarScale = 2;

    static std::shared_ptr<RewardStarView> create(ViewArgs args = {}) {
        return build<RewardStarView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.knowledge.RewardStarLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();

    std::function<void(const Json&)> callback;
};
