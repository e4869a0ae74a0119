#pragma once
#include <string>

#include "packages/mvc/ViewBase.h"

class RowBinder;

// One reward per membership tier: a player whose level has reached a tier's level claims its
// reward once. The rows are rebuilt from a fresh list whenever the player's details arrive.
class LimitVipView : public ViewBase {
public:
    static std::shared_ptr<LimitVipView> create(ViewArgs args = {}) {
        return build<LimitVipView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.activity.LimitVipLayer"; }

    enum class VipDropStatus { Unmet = 1, Claimable = 2, Claimed = 3 };

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void onExit() override;
    void onListenEvent(const std::string& msg, const Json& data) override;
    void updateListView();
    // The claim gate: the level alone decides; `index` plays no part.
    void clickItemCell(const Json& data, int index);
    void refresh();
    void reward(const Json& vipDropId);

private:
    void fillRow(stage::Node& row, const Json& drop);

    std::shared_ptr<RowBinder> rows;
};
