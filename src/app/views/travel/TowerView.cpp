/*
 * Draws the player's standing in the tower from one server detail and leads on to claiming or
 * fighting. Entering, a claim and a fight's callback all end in the same fetch, which replaces the
 * stored detail and redraws the view from it. Static helpers work out the level, drops and button
 * state from a detail alone, without touching the view. The layers opened from here get copies of
 * the data, and their ways back hold the view weakly.
 */
#include "app/views/travel/TowerView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/CombatView.h"
#include "app/views/common/AwardThreeView.h"
#include "app/views/common/ChallengeView.h"
#include "app/views/common/CommonDialog.h"
#include "stage/ui/Button.h"

namespace {
constexpr const char* kDetail = "/player/tower/api/detail";
constexpr const char* kDayAword = "/player/tower/api/dayAword";

}  // namespace

void TowerView::onCreate(const ViewArgs&) {
    loadUI();
}

void TowerView::loadUI() {
    addClickListener(child("bg/btn_close"), [this] { removeFromParent(); });
    addClickListener(child("bg/btn_about"), [this] { openAbout(); });
    addClickListener(child("bg/btn_opeation"), [this] { openClaim(); });
    addClickListener(child("bg/panel/btn"), [this] { openChallenge(); });
    // Hidden until the first detail decides its state.
    show(child("bg/btn_opeation"), false);
    FunExternal::playOpenLayerAnimation(getRootNode());
}

void TowerView::onEnter() {
    ViewBase::onEnter();
    refresh();
}

void TowerView::refresh() {
    onGetRequest(kDetail, {{"playerId", playerId()}}, true, [this](Json& reply) {
        detail = std::make_shared<Json>(std::move(replyData(reply)));
        updateView();
    });
}

TowerView::Floor TowerView::levelOf(const Json& d) {
    const Json* given = appdf::field(d, "level");
    Floor level = 0;
    // Unsigned has to be tested first, because the JSON library also counts unsigned values as
    // integers: 2^64 - 1 would not survive being read as a signed 64-bit number. A missing level
    // ends in the last branch as 1.
    if (given && given->is_number_unsigned())
        level = given->get<std::uint64_t>();
    else if (given && given->is_number_integer())
        level = given->get<std::int64_t>();
    else
        level = appdf::toInt64(appdf::getUserDataValue(given).value_or(1));
    // Floor 0 or below would draw a floor 0 and a passed floor -1.
    return level < 1 ? 1 : level;
}

// Builds the digits by hand because `std::to_string` has no overload for a 128-bit integer.
std::string TowerView::floorText(Floor floor) {
    bool negative = floor < 0;
    std::string digits;
    // The body runs at least once, so 0 gives "0" and not an empty string.
    do {
        int digit = static_cast<int>(floor % 10);
        // The remainder of a negative number is negative or zero, so each digit is negated rather
        // than the whole number, whose lowest value has no positive counterpart. For -12 the
        // digits 2 and 1 are put in front in turn, giving "-12".
        digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
        floor /= 10;
    } while (floor != 0);
    return negative ? "-" + digits : digits;
}

// The pointer leads into `d` and is valid only as long as that detail is.
const Json* TowerView::dayDropsOf(const Json& d) {
    const Json* drops = appdf::field(d, "dayDrops");
    return drops && drops->is_array() && !drops->empty() ? drops : nullptr;
}

TowerView::ClaimButton TowerView::claimButtonFor(const Json& d) {
    bool claimed = appdf::getUserDataValue(d, "awordStatus") == double(kAwordClaimed);
    // The claimed state is tested before the drops, so drops listed in a claimed detail do not
    // offer a second claim. Claimed at level 1 hides the button, claimed at level 5 shows it for
    // tomorrow. A missing status counts as not claimed.
    if (claimed) return levelOf(d) == 1 ? ClaimButton::Hidden : ClaimButton::Tomorrow;
    return dayDropsOf(d) ? ClaimButton::Claim : ClaimButton::Hidden;
}

void TowerView::updateView() {
    if (!detail) return;
    const Json& d = *detail;
    Floor level = levelOf(d);
    // From level 2 the lowest slot is the floor passed last.
    Floor lowest = level == 1 ? 1 : level - 1;
    // Level 1 fills the slots with floors 1 to 4, level 5 with floors 4 to 7. The floor to fight
    // is therefore in slot 1 at level 1 and in slot 2 from then on.
    for (int slot = 1; slot <= kFloorSlots; ++slot)
        setText(child("bg/panel/Text_" + std::to_string(slot)), floorText(lowest + slot - 1) + "层");
    show(child("bg/panel/Image_1"), level == 1);
    show(child("bg/panel/Image_2"), level > 1);
    show(child("bg/panel/Node_1"), level > 1);
    // The level is the floor still to be fought, so level 1 reads as 0 floors passed.
    setText(child("bg/tip"), "已通过" + floorText(level - 1) + "层");

    const Json* drops = dayDropsOf(d);
    // The heading shares its name with the claim button's label: found as a child of bg itself.
    auto bg = child("bg");
    show(bg ? bg->getChildByName("txt") : nullptr, drops != nullptr);
    show(child("bg/item"), drops != nullptr);
    if (drops) {
        // Only the first drop is drawn here; the claim layer receives the full list.
        const Json& first = drops->front();
        if (auto code = appdf::getUserDataString(first, "code"))
            setPicture(child("bg/item/content/img"), *code, "icon");
        setText(child("bg/item/content/num"), appdf::plainText(appdf::field(first, "value")));
        setText(child("bg/item/name"), appdf::plainText(appdf::field(first, "name")));
    }

    show(child("bg/panel/btn"), true);

    auto button = child<stage::ui::Button>("bg/btn_opeation");
    ClaimButton state = claimButtonFor(d);
    // Set before the early return, because `openClaim` relies on this flag and not on how the
    // button looks.
    claimable = state == ClaimButton::Claim;
    if (!button) return;
    button->setVisible(state != ClaimButton::Hidden);
    button->setTouchEnabled(claimable);
    setText(button->getChildByName("txt"), claimable ? "领取" : "明日再来");
    // The same button is reused by each redraw, so the grey must also be taken off when the state
    // changes back.
    if (state == ClaimButton::Tomorrow)
        FunExternal::setGray(button);
    else
        FunExternal::removeGray(button);
}

void TowerView::openClaim() {
    if (!claimable || !detail) return;
    const Json* drops = dayDropsOf(*detail);
    if (!drops) return;
    // The layer gets its own copy of the drops, so a later refresh cannot change them while it is
    // open.
    ViewArgs args = ViewArgs::withData(std::make_shared<Json>(*drops));
    args.values = std::make_shared<Json>(Json{{"type", AwardThreeView::TYPE_GOODS}});
    // A strong pointer in the callback would keep this view alive for as long as the layer holds
    // the callback.
    std::weak_ptr<ViewBase> weak = std::static_pointer_cast<ViewBase>(shared_from_this());
    args.callbacks["cb"] = [weak](const Json& takeNumber) {
        auto self = std::static_pointer_cast<TowerView>(weak.lock());
        // The claim is sent only if this view still exists and is running. An unreadable number
        // counts as 1.
        if (self && self->isRunning())
            self->award(static_cast<int>(appdf::toInt64(appdf::getUserDataValue(takeNumber).value_or(1))));
    };
    UIHelp::getInstance()->showLayer<AwardThreeView>(std::move(args), LayerZIndex::Dialog);
}

void TowerView::award(int takeNumber) {
    // The content of the reply is not used; the new state comes from reading the detail again.
    onGetRequest(kDayAword, {{"playerId", playerId()}, {"type", takeNumber}}, true,
                 [this](Json&) { refresh(); });
}

void TowerView::openChallenge() {
    if (!detail) return;
    ViewArgs args = ViewArgs::withData(std::make_shared<Json>(*detail));
    std::weak_ptr<ViewBase> weak = std::static_pointer_cast<ViewBase>(shared_from_this());
    // Two callbacks are chained: the challenge layer's opens the fight, and the fight's refreshes
    // this view. The outer one does not need the view itself and just passes the weak pointer on;
    // the check comes after the fight, by which time the view may have been closed.
    args.callbacks["cb"] = [weak](const Json&) {
        ViewArgs fight;
        fight.values = std::make_shared<Json>(Json{{"fromPage", CombatView::FIGHT_TYPE_TOWER}});
        fight.callbacks["cb"] = [weak](const Json&) {
            auto self = std::static_pointer_cast<TowerView>(weak.lock());
            if (self && self->isRunning()) self->refresh();
        };
        UIHelp::getInstance()->showLayer<CombatView>(std::move(fight));
    };
    UIHelp::getInstance()->showLayer<ChallengeView>(std::move(args));
}

void TowerView::openAbout() {
    auto dialog = buildWithOpener<CommonDialog>(this);
    dialog->setScrollText(
        "学识之塔", "每过一层就可以获得奖励，层数越高每日奖励越多，每日奖励具有随机性，一天只能领取一次");
    // The dialog becomes a named child of this view, unlike the other layers, which are shown
    // through `UIHelp`.
    addChild(dialog, 1, std::string("about_dialog"));
}
