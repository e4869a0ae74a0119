/*
 * Shows one job place and sends the player's actions on it. The record in _data decides which
 * buttons and animations appear: updateWithStatus reads it afresh, and petRunning and petCoin
 * animate a working place. The action replies ask for the list of places again; the resulting
 * message reaches onMessageEvent, which overwrites the record and redraws. Callbacks that need the
 * screen hold it weakly, as it may close before a choice or a reply arrives.
 */
#include "app/views/work/WorkDetailView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/manager/UiMessage.h"
#include "app/views/common/AwardThreeView.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/travel/TakePetView.h"
#include "app/views/work/PlayerHold.h"
#include "extensions/UIImageViewEx.h"
#include "stage/Action.h"
#include "stage/ui/LoadingBar.h"

namespace {
// One coin entry in the item list form that both award screens receive; the amount is converted to
// a whole number.
JsonPtr coinItems(double coins) {
    return std::make_shared<Json>(
        Json::array({{{"icon", WorkDetailView::kCoinIcon}, {"num", appdf::toInt64(coins)}}}));
}

Json fieldOf(const Json& record, std::string_view key) {
    const Json* v = appdf::field(record, key);
    return v ? *v : Json();
}
}  // namespace

void WorkDetailView::onCreate(const ViewArgs& args) {
    // The index counts places from 1. A missing or non-numeric value gives 0, which onMessageEvent
    // matches to no list entry.
    auto i = appdf::tonumber(args.value("index"));
    index = i ? static_cast<int>(appdf::toInt64(*i)) : 0;
    // The methods below dereference _data without a check, so it must never be null. An empty
    // record reads as a free place.
    if (!_data) _data = std::make_shared<Json>(Json::object());
    loadUI();
}

void WorkDetailView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    // Place 3 uses the title picture txt_waimai3.png.
    UIImageViewEx::setSpriteFrameEx(child("bg/title"), "txt_waimai" + std::to_string(index) + ".png");
    btn_close = child("bg/btn_close");
    btn_about = child("bg/btn_about");
    btn_add = child("bg/btn_add");
    btn_quick = child("bg/btn_quick");
    btn_tomorrow = child("bg/btn_tomorrow");
    btn_take_end = child("bg/place/btn_take_end");
    btn_collect = child("bg/place/Panel_4/btn_collect");
    bar = child("bg/place/bar");
    panel = child("bg/place/Panel_4");
    icon = child("bg/place/bar/icon");
    coin = child("bg/place/bar/icon/coin");
    for (const auto& n : {btn_close, btn_add, btn_quick, btn_tomorrow, btn_about, btn_take_end, btn_collect})
        addClickListener(n);
    updateWithStatus();
    if (PlayerHold::read(*_data).working()) {
        petRunning();
        petCoin();
    }
}

void WorkDetailView::updateWithStatus() {
    auto hold = PlayerHold::read(*_data);
    // This runs again for each new record, so the four buttons are hidden first and each case
    // below shows just its own. Otherwise a button from the previous state would remain.
    for (const auto& n : {btn_take_end, btn_add, btn_quick, btn_tomorrow}) show(n, false);
    if (!hold.occupied) {
        show(bar, false);
        show(panel, false);
        show(btn_add, true);
        return;
    }
    for (const auto& n : {bar, panel, btn_take_end}) show(n, true);
    // The bar stops at 100: a progress of 130 fills it, and finished() still sees the full value.
    if (auto fill = child<stage::ui::LoadingBar>("bg/place/bar/progressBar"))
        fill->setPercent(static_cast<float>(std::min(hold.progress, PlayerHold::kComplete)));
    if (hold.petIcon) setPicture(icon, *hold.petIcon, "npc");
    setText(child("bg/place/Panel_4/txt_coin"), appdf::numberToString(hold.realized));
    // The order of the cases matters. A finished job shows btn_tomorrow even with speed-ups left;
    // an unfinished one with hasTime 3 shows btn_quick labelled "(3)次"; with none left,
    // btn_tomorrow appears for a VIP alone.
    if (hold.finished()) {
        show(btn_tomorrow, true);
    } else if (hold.hasTime > 0) {
        show(btn_quick, true);
        setText(child("bg/btn_quick/txt_num"), "(" + appdf::numberToString(hold.hasTime) + ")次");
    } else {
        show(btn_tomorrow, GlobalUserItem::instance().isVip());
    }
}

void WorkDetailView::petRunning() {
    // A new list record calls this again; the tag check lets a walk in progress go on instead of
    // adding a second one that would also move the icon.
    if (!icon || icon->getActionByTag(kWalkTag)) return;
    // The near turning point is half the icon's width: an icon 60 wide walks between x = 30 and x
    // = 268.
    float back = icon->getContentSize().width / 2;
    auto walk = stage::RepeatForever::create(
        stage::Sequence::create({stage::MoveTo::create(kWalkLeg, {kWalkEnd, kWalkY}),
                                 stage::MoveTo::create(kWalkLeg, {back, kWalkY})}));
    walk->setTag(kWalkTag);
    icon->runAction(walk);
}

void WorkDetailView::petCoin() {
    if (!coin) return;
    coin->setVisible(true);
    // Ends an earlier loop or burst first, so that two sequences never drive the coin at once.
    // Place moves the coin back down after the fade-out, while it can't be seen.
    coin->stopAllActions();
    coin->runAction(stage::RepeatForever::create(stage::Sequence::create(
        {stage::FadeIn::create(kCoinFade), stage::MoveTo::create(kCoinRise, {kCoinX, kCoinHigh}),
         stage::FadeOut::create(kCoinFade), stage::Place::create({kCoinX, kCoinLow})})));
}

void WorkDetailView::petSpeedCoin() {
    if (!coin || !PlayerHold::read(*_data).working()) return;
    coin->setVisible(true);
    coin->stopAllActions();
    // One round takes 0.1 + 0.1 + 0.1 = 0.3 seconds, so ten take the 3 seconds of kBurstSeconds,
    // after which the slow loop is started again. A change to the fade, the burst rise or the
    // number of rounds needs a matching change to that delay.
    coin->runAction(stage::Repeat::create(
        stage::Sequence::create({stage::FadeIn::create(kCoinFade),
                                 stage::MoveTo::create(kCoinBurstRise, {kCoinX, kCoinBurstHigh}),
                                 stage::FadeOut::create(kCoinFade),
                                 stage::Place::create({kCoinX, kCoinLow})}),
        kBurstTimes));
    std::weak_ptr<stage::Node> weak = weak_from_this();
    scheduleOnce(
        [weak](float) {
            if (auto self = std::static_pointer_cast<WorkDetailView>(weak.lock())) self->petCoin();
        },
        kBurstSeconds);
}

void WorkDetailView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) {
        removeFromParent();
    } else if (ref == btn_about.get()) {
        openAbout();
    } else if (ref == btn_add.get()) {
        ViewArgs args;
        args.values = std::make_shared<Json>(Json{{"type", TakePetView::TYPE_WORK}});
        std::weak_ptr<stage::Node> weak = weak_from_this();
        // The picker calls this with the chosen pet. If this screen has closed or is not running
        // by then, nothing is assigned.
        args.callbacks["callback"] = [weak](const Json& choice) {
            auto self = std::static_pointer_cast<WorkDetailView>(weak.lock());
            if (!self || !self->isRunning()) return;
            // The place as it is held now, which a list may have brought since the picker opened.
            self->doWork(fieldOf(*self->_data, "holdId"), fieldOf(choice, "playerPetId"));
        };
        UIHelp::getInstance()->showLayer<TakePetView>(std::move(args));
    } else if (ref == btn_quick.get()) {
        speedQuick(fieldOf(*_data, "playerHoldId"));
    } else if (ref == btn_take_end.get()) {
        doLeave(fieldOf(*_data, "playerHoldId"));
    } else if (ref == btn_collect.get()) {
        collect();
    }
}

void WorkDetailView::openAbout() {
    auto dialog = buildWithOpener<CommonDialog>(this);
    dialog->setScrollText("打工", kAboutText);
    addChild(dialog, 1, std::string("about_dialog"));
}

void WorkDetailView::collect() {
    // The amount is read once, so the award picker and the final award start from the same number
    // even if a new list arrives in between. The job id is read when the choice is made.
    double coins = PlayerHold::read(*_data).realized;
    ViewArgs args = ViewArgs::withData(coinItems(coins));
    args.values = std::make_shared<Json>(Json{{"type", AwardThreeView::TYPE_COINS}});
    std::weak_ptr<stage::Node> weak = weak_from_this();
    args.callbacks["cb"] = [weak, coins](const Json& takeNumber) {
        auto self = std::static_pointer_cast<WorkDetailView>(weak.lock());
        if (!self || !self->isRunning()) return;
        // A choice that is not a number, or is 1 or less, counts as one-fold.
        auto n = appdf::tonumber(takeNumber).value_or(1);
        self->award(fieldOf(*self->_data, "playerHoldId"), coins, n > 1 ? static_cast<int>(n) : 1);
    };
    UIHelp::getInstance()->showLayer<AwardThreeView>(std::move(args), LayerZIndex::Dialog);
}

void WorkDetailView::onMessageEvent(const std::string& msg, const Json& data) {
    if (msg != UiMessage::kPlayerHoldList) return;
    // Places count from 1 and list entries from 0. The test for index >= 1 comes first, because 0
    // - 1 cast to size_t would be a huge position. Without an entry the screen keeps its present
    // record.
    const Json* entry =
        index >= 1 && data.is_array() ? appdf::element(data, static_cast<std::size_t>(index - 1)) : nullptr;
    if (!entry) return;
    *_data = *entry;
    updateWithStatus();
    if (PlayerHold::read(*_data).working()) {
        petRunning();
        petCoin();
    }
}

void WorkDetailView::doWork(const Json& holdId, const Json& playerPetId) {
    // The callback captures nothing of the screen, so the list is fetched even if the screen has
    // closed.
    onGetRequest("/player/hold/hold",
                 Json{{"playerId", playerId()}, {"holdId", holdId}, {"playerPetId", playerPetId}}, false,
                 [](Json&) { HttpHelp::getPlayHoldList(); });
}

void WorkDetailView::speedQuick(const Json& playerHoldId) {
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/hold/speed", Json{{"playerId", playerId()}, {"playerHoldId", playerHoldId}}, false,
                 [weak](Json&) {
                     auto self = std::static_pointer_cast<WorkDetailView>(weak.lock());
                     // With the screen gone, the toast, the list request and the burst are all
                     // skipped.
                     if (!self) return;
                     self->toast("加速成功", 2);
                     HttpHelp::getPlayHoldList();
                     self->petSpeedCoin();
                 });
}

void WorkDetailView::award(const Json& playerHoldId, double coinNumber, int takeNumber) {
    // The multiple is never sent: the path tells the server.
    const char* path = takeNumber > 1 ? "/player/hold/multipleAward" : "/player/hold/award";
    // Only plain numbers are captured, so the award appears whether or not this screen is still
    // open. With 40 coins and a three-fold choice it shows 120, worked out here and not taken from
    // the reply. The list and the play info are fetched to bring in the server's own figures.
    onGetRequest(path, Json{{"playerId", playerId()}, {"playerHoldId", playerHoldId}}, false,
                 [coinNumber, takeNumber](Json&) {
                     HttpHelp::getPlayHoldList();
                     UIHelp::getInstance()->showLayer<AwardView>(
                         ViewArgs::withData(coinItems(coinNumber * takeNumber)), LayerZIndex::Dialog);
                     HttpHelp::getPlayInfo();
                 });
}

void WorkDetailView::doLeave(const Json& playerHoldId) {
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/hold/leave", Json{{"playerId", playerId()}, {"playerHoldId", playerHoldId}}, false,
                 [weak](Json&) {
                     // The list is fetched before the screen is checked, so other views learn of
                     // the freed place even if this one has closed.
                     HttpHelp::getPlayHoldList();
                     if (auto self = weak.lock()) self->removeFromParent();
                 });
}
