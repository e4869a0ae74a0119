#pragma once
#include "packages/mvc/ViewBase.h"

class RowBinder;

// The pre-battle dialog: the opponents and the rewards of a fight, a button that starts it and one
// that steps back. It keeps nothing of its own and answers only through the opener's callbacks.
class ChallengeView : public ViewBase {
public:
    static std::shared_ptr<ChallengeView> create(ViewArgs args = {}) {
        return build<ChallengeView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.common.ChallengeLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void updateView();
    void updateListView();

    std::function<void(const Json&)> callback;
    std::function<void(const Json&)> closecb;

private:
    std::shared_ptr<RowBinder> npcs, drops;
};
