#pragma once
#include <functional>
#include <string>

#include "packages/mvc/ViewBase.h"
#include "stage/ui/Button.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/Layout.h"
#include "stage/ui/ScrollView.h"

class RowBinder;

// Shows what the server has just granted: one block per item under the congratulation title, the
// reward sound 0.5 s after opening, and on confirm a fresh fetch of the player's details so that
// counters elsewhere catch up. `data` is the opener's own list of reward items; it is rewritten in
// place to the shown form (`icon`, `num`). Opened with UIHelp::showAward(list), or with
// showLayer<AwardView>(ViewArgs::withData(list), LayerZIndex::Dialog) to set a confirm callback.
class AwardView : public ViewBase {
public:
    static std::shared_ptr<AwardView> create(ViewArgs args = {}) { return build<AwardView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.common.AwardDialog"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    // Places one block per item: one or two on the panel, three or more in the scrolling row.
    void refreshView();
    void setConfirmCallBack(std::function<void()> cb) { confirmCb = std::move(cb); }

    // The blocks made for the items, in list order.
    const std::vector<stage::NodePtr>& itemBlocks() const;

    std::function<void()> confirmCb;
    stage::NodePtr bg;
    stage::ui::LayoutPtr itemDemo;
    stage::ui::ScrollViewPtr scrollView;
    stage::ui::ButtonPtr btn_confirm, btn_close;

private:
    void fillBlock(stage::Node& block, const Json& item, std::size_t index);

    std::shared_ptr<RowBinder> blocks;
};
