/*
 * Walks the activity screen and four screens opened from it, claiming prizes and taking pictures
 * on the way. tourActivities opens ActivityView from the home and runs the walks in a fixed order;
 * each has to close its own screen so that the next finds its button on top. Claims go through
 * takePrizes, which confirms the prize list and checks that the claiming screen is back. The first
 * failure ends the tour.
 */
#include <string>

#include "stage/ui/Widget.h"
#include "tour/Areas.h"
#include "tour/TopScreen.h"

namespace tour {
namespace {

// The prize list a claim brings, confirmed; then the screen that claimed it, photographed as `state`.
bool takePrizes(Walker& w, const std::string& awardState, const std::string& screen,
                const std::string& state) {
    // The claim must already have been tapped. The list is pictured before it is confirmed, as
    // confirming closes it.
    if (!w.expect("AwardView") || !w.shotTop(awardState)) return false;
    if (!closeBy(w, "bg/btn_confirm", "AwardView")) return false;
    return w.expect(screen) && w.shotTop(state);
}

bool walkSignIn(Walker& w) {
    if (!openBy(w, "bg/btn_sign", "SignView")) return false;
    if (!w.shotTop()) return false;
    // A day that may be claimed carries the "take" mark.
    auto marks = shownNamed(topNode(w), "img_got");
    if (marks.empty()) return w.fail("could not reach AwardView: no sign-in prize to claim on SignView");
    // The tap goes to the cell around the first mark in tree order, not to the mark.
    auto cell = marks.front()->getParentPtr();
    if (!cell || !w.tapNode(cell, "the sign-in prize")) return false;
    if (!takePrizes(w, "sign", "SignView", "signed")) return false;
    return closeBy(w, "bg/btn_close", "SignView");
}

bool walkDraw(Walker& w) {
    if (!openBy(w, "bg/btn_draw", "DrawView")) return false;
    if (!w.shotTop()) return false;
    if (!tapTop(w, "bg/btn_about", "CommonDialog")) return false;
    if (!w.settle() || !w.shot("CommonDialog", "draw")) return false;
    // The dialog is found as about_dialog below the top screen, so it is closed by path and no
    // wait for a CommonDialog on top is made.
    if (!tapTop(w, "about_dialog/bg/btn_close", "CommonDialog")) return false;
    if (!tapTop(w, "bg/btn1", "AwardView")) return false;
    if (!takePrizes(w, "draw", "DrawView", "drawn")) return false;
    return closeBy(w, "bg/btn_close", "DrawView");
}

bool walkWish(Walker& w) {
    if (!openBy(w, "bg/btn_wish", "WishView")) return false;
    if (!w.shotTop()) return false;
    if (!shownInTop(w, "bg/btn1")) return w.fail("could not reach the wish: no wish is left on WishView");
    if (!tapTop(w, "bg/btn1", "WishView")) return false;
    // The reels turning, at a fixed moment of the ride.
    if (!w.until([&] { return shownInTop(w, "wishPanel"); }))
        return w.fail("could not reach the wish's reels on WishView");
    // Counted from the moment the panel shows, not from the tap, so a slow reply does not shift
    // the picture.
    w.pass(1);
    if (!w.shot("WishView", "spinning")) return false;
    if (!takePrizes(w, "wish", "WishView", "wished")) return false;
    return closeBy(w, "bg/btn_close", "WishView");
}

bool walkMembersPrizes(Walker& w) {
    if (!openBy(w, "bg/btn_vip", "LimitVipView")) return false;
    if (!w.shotTop()) return false;
    for (const auto& button : shownNamed(topNode(w), "btn")) {
        auto widget = std::dynamic_pointer_cast<stage::ui::Widget>(button);
        // Only a button that takes touches and whose first non-empty text is exactly this label is
        // tried.
        if (!widget || !widget->isTouchEnabled() || textIn(button) != "领取") continue;
        if (!w.tapNode(button, "a members' prize")) return false;
        if (!w.settle(0)) return false;
        if (w.topName() != "AwardView") continue;  // a tier above the player's
        // One claim is enough, and the loop ends with it. If no button brings a prize list the
        // walk still succeeds, unlike the sign-in, which fails without a prize.
        if (!takePrizes(w, "members", "LimitVipView", "claimed")) return false;
        break;
    }
    return closeBy(w, "bg/btn_close", "LimitVipView");
}

}  // namespace

bool tourActivities(Walker& w) {
    if (!w.tap("MainScene/btn_activity") || !w.expect("ActivityView")) return false;
    if (!w.shotTop()) return false;
    // The check after each walk makes sure the next one starts from ActivityView.
    for (auto walk : {walkSignIn, walkDraw, walkWish, walkMembersPrizes})
        if (!walk(w) || !w.expect("ActivityView")) return false;
    return closeBy(w, "bg/btn_close", "ActivityView");
}

}  // namespace tour
