#pragma once
#include <functional>
#include <string>

#include "packages/mvc/ViewBase.h"
#include "stage/ui/Button.h"

// Offers a reward that is ready but not yet collected, one-fold or, for members, three-fold. It claims
// nothing itself: it hands the chosen multiple to the opener's `cb` (Json 1 or 3), which sends the
// claim, then fetches the player's details and closes. Opened with
//     ViewArgs args = ViewArgs::withData(list);        // the opener's own reward items
//     args.values = std::make_shared<Json>(Json{{"type", AwardThreeView::TYPE_COINS}});
//     args.callbacks["cb"] = [](const Json& takeNumber) { ... };
//     UIHelp::getInstance()->showLayer<AwardThreeView>(std::move(args), LayerZIndex::Dialog);
class AwardThreeView : public ViewBase {
public:
    static constexpr int TYPE_COINS = 1;
    static constexpr int TYPE_GOODS = 2;

    static std::shared_ptr<AwardThreeView> create(ViewArgs args = {}) {
        return build<AwardThreeView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.common.AwardThreeDialog"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();

    // 1 shows the coin panel; anything else, an absent or unreadable type included, the goods panel.
    int _type = TYPE_GOODS;
    std::function<void(const Json&)> _callback;
    stage::ui::ButtonPtr btn_close, btn_one, btn_three;

private:
    void take(int multiple);
};
