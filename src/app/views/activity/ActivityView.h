#pragma once
#include <array>
#include <string>
#include <string_view>

#include "app/manager/UIHelp.h"
#include "packages/mvc/ViewBase.h"

// The way into the four activities. The sign-in, the wishing pool and the tier rewards get their
// record fetched here first; the blind box loads its own. Every tap fetches anew.
class ActivityView : public ViewBase {
public:
    static std::shared_ptr<ActivityView> create(ViewArgs args = {}) {
        return build<ActivityView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.ActivityLayer"; }

    // The wishing fetch's codes for "no wish left": the pool then opens without a record.
    static constexpr int kNoWishLeft = 6047;
    static constexpr int kNoWishLeftToday = 6033;

    // The activities' screen classes, found by name in the activity folder as the home finds its
    // screens.
    static constexpr std::string_view kSignView = "SignView", kDrawView = "DrawView", kWishView = "WishView",
                                      kLimitVipView = "LimitVipView";
    static constexpr std::array<std::string_view, 4> kScreens{kSignView, kDrawView, kWishView, kLimitVipView};
    // The factory an activity opens with; empty (and "界面不存在" logged) when it is not registered.
    static ViewFactory findScreen(std::string_view view);

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onClicked(stage::Node* ref, int tag) override;
    void onSign();
    void onDraw();
    void onWish();
    void onLimit();

private:
    stage::NodePtr btn_close, btn_sign, btn_draw, btn_wish, btn_vip;
};
