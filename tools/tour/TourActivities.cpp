#include <string>

#include "stage/ui/Widget.h"
#include "tour/Areas.h"
#include "tour/TopScreen.h"

namespace tour {
namespace {

bool walkSignIn(Walker& w) {
    if (!openBy(w, "bg/btn_sign", "SignView")) return false;
    if (!w.shotTop()) return false;
    // A day that may be claimed carries the "take" mark.
    auto marks = shownNamed(w.topView(), "img_got");
    if (marks.empty()) return w.fail("could not reach AwardView: no sign-in prize to claim on SignView");
    auto cell = marks.front()->getParentPtr();
    if (!cell || !w.tapNode(cell, "the sign-in prize")) return false;
    if (!takeAward(w, "sign", "SignView") || !w.shotTop("signed")) return false;
    return closeBy(w, "bg/btn_close", "SignView");
}

bool walkDraw(Walker& w) {
    if (!openBy(w, "bg/btn_draw", "DrawView")) return false;
    if (!w.shotTop()) return false;
    if (!commonDialog(w, "bg/btn_about", "draw")) return false;
    if (!tapTop(w, "bg/btn1", "AwardView")) return false;
    if (!takeAward(w, "draw", "DrawView") || !w.shotTop("drawn")) return false;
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
    w.pass(1);
    if (!w.shot("WishView", "spinning")) return false;
    if (!takeAward(w, "wish", "WishView") || !w.shotTop("wished")) return false;
    // The wishes left today, until the pool has no record to show.
    for (int wishes = 1; shownInTop(w, "bg/btn1"); ++wishes) {
        if (wishes >= 3) return w.fail("could not reach WishView without a record: the wishes never ran out");
        if (!tapTop(w, "bg/btn1", "WishView") || !takeAward(w, "wish", "WishView")) return false;
    }
    if (!w.shotTop("empty")) return false;
    return closeBy(w, "bg/btn_close", "WishView");
}

bool walkMembersPrizes(Walker& w) {
    if (!openBy(w, "bg/btn_vip", "LimitVipView")) return false;
    if (!w.shotTop()) return false;
    for (const auto& button : shownNamed(w.topView(), "btn")) {
        auto widget = std::dynamic_pointer_cast<stage::ui::Widget>(button);
        if (!widget || !widget->isTouchEnabled() || textIn(button) != "领取") continue;
        if (!w.tapNode(button, "a members' prize")) return false;
        if (!w.settle(0)) return false;
        if (w.topName() != "AwardView") continue;  // a tier above the player's
        if (!takeAward(w, "members", "LimitVipView") || !w.shotTop("claimed")) return false;
        break;
    }
    return closeBy(w, "bg/btn_close", "LimitVipView");
}

// The second account is no member: the members' prizes of the sign-in and the tiers are not its to
// take, and the blind box offers it the members' free opens once its own are spent. Its first read
// of the blind box fails (the development server answers it so): the box opened again reads.
bool walkAsNonMember(Walker& w) {
    if (!switchFromHome(w, "10002", "270914")) return false;
    if (!openFromHome(w, "btn_activity", "ActivityView")) return false;
    if (!openBy(w, "bg/btn_sign", "SignView") || !w.shotTop("nonmember")) return false;
    if (!closeBy(w, "bg/btn_close", "SignView") || !w.expect("ActivityView")) return false;

    if (!openBy(w, "bg/btn_draw", "DrawView") || !w.shotTop("failed")) return false;
    if (!closeBy(w, "bg/btn_close", "DrawView") || !w.expect("ActivityView")) return false;
    if (!openBy(w, "bg/btn_draw", "DrawView")) return false;
    if (!tapTop(w, "bg/btn1", "AwardView") || !takeAward(w, "draw", "DrawView")) return false;
    if (!w.shotTop("nonmember")) return false;
    if (!closeBy(w, "bg/btn_close", "DrawView") || !w.expect("ActivityView")) return false;

    if (!openBy(w, "bg/btn_vip", "LimitVipView") || !w.shotTop("nonmember")) return false;
    if (!closeBy(w, "bg/btn_close", "LimitVipView") || !w.expect("ActivityView")) return false;
    if (!closeBy(w, "bg/btn_close", "ActivityView")) return false;
    return switchFromHome(w, "10001", "583027");
}

}  // namespace

bool tourActivities(Walker& w) {
    if (!openFromHome(w, "btn_activity", "ActivityView")) return false;
    if (!w.shotTop()) return false;
    for (auto walk : {walkSignIn, walkDraw, walkWish, walkMembersPrizes})
        if (!walk(w) || !w.expect("ActivityView")) return false;
    if (!closeBy(w, "bg/btn_close", "ActivityView")) return false;
    return walkAsNonMember(w);
}

}  // namespace tour
