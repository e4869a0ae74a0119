/*
 * Draws the list of job places and opens the detail screen for a tapped one. On entering, it uses
 * the cached list if there is one and otherwise requests it; a later list message replaces the
 * whole list and redraws. Place buttons are matched to list entries by position, button 1 to entry
 * 0, both when drawing and when tapped.
 */
#include "app/views/work/WorkView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/manager/UiMessage.h"
#include "app/views/work/PlayerHold.h"
#include "app/views/work/WorkDetailView.h"
#include "stage/Action.h"

void WorkView::onCreate(const ViewArgs&) {
    loadUI();
}

void WorkView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    btn_close = child("bg/btn_close");
    addClickListener(btn_close);
    for (int i = 1; i <= kPlaces; ++i) {
        auto place = child("bg/btn" + std::to_string(i));
        if (!place) continue;
        // Places stay hidden until updateUI finds an entry for them, so none can be tapped before
        // a list is there.
        show(place, false);
        place->setTag(kPlaceTagBase + i);
        addClickListener(place);
    }
}

void WorkView::onEnter() {
    if (const Json* cached = GlobalUserItem::instance().getWorkData()) {
        // A private copy, so the drawn list doesn't change when the cache does. It is replaced as
        // a whole and never edited.
        list = std::make_shared<const Json>(*cached);
        updateUI();
        return;
    }
    HttpHelp::getPlayHoldList();
}

void WorkView::updateUI() {
    if (!list || !list->is_array()) return;
    for (int i = 1; i <= kPlaces; ++i) {
        auto place = child("bg/btn" + std::to_string(i));
        if (!place) continue;
        const Json* entry = appdf::element(*list, static_cast<std::size_t>(i - 1));
        // A place the list no longer holds is neither drawn nor opened.
        show(place, entry != nullptr);
        if (!entry) continue;
        auto hold = PlayerHold::read(*entry);
        setText(place->findPath("img/name"), hold.name);
        auto tag = place->findByName("tag"), icon = place->findByName("icon");
        auto coin = place->findByName("txt_coin");
        // The blink must stop before the tag is hidden, since its next Show step would bring the
        // tag back on a place that is now occupied.
        if (tag) tag->stopAllActions();
        for (const auto& n : {tag, icon, coin}) show(n, false);
        if (!hold.occupied) {
            if (!tag) continue;
            tag->setVisible(true);
            auto blink = stage::RepeatForever::create(
                stage::Sequence::create({stage::Hide::create(), stage::DelayTime::create(kBlinkHalf),
                                         stage::Show::create(), stage::DelayTime::create(kBlinkHalf)}));
            blink->setTag(kBlinkTag);
            tag->runAction(blink);
            continue;
        }
        // Without a picture the icon stays hidden, and the coin below is still shown.
        if (hold.petIcon) {
            show(icon, true);
            setPicture(icon, *hold.petIcon, "npc");
        }
        if (!coin) continue;
        // A redraw can catch the coin halfway up, so the old loop is ended and the coin put back
        // at its low point before the new loop starts.
        coin->stopAllActions();
        coin->setPosition(kCoinX, kCoinLow);
        setText(coin, "+" + appdf::plainText(hold.unitCoin));
        coin->setVisible(true);
        coin->runAction(stage::RepeatForever::create(stage::Sequence::create(
            {stage::FadeIn::create(kCoinFade), stage::MoveTo::create(kCoinRise, {kCoinX, kCoinHigh}),
             stage::FadeOut::create(kCoinFade), stage::Place::create({kCoinX, kCoinLow})})));
    }
}

void WorkView::onMessageEvent(const std::string& msg, const Json& data) {
    if (msg != UiMessage::kPlayerHoldList || !data.is_array()) return;
    list = std::make_shared<const Json>(data);
    updateUI();
}

void WorkView::onClicked(stage::Node* ref, int tag) {
    if (ref == btn_close.get()) {
        removeFromParent();
        return;
    }
    int i = tag - kPlaceTagBase;
    // Tags outside the range of places are ignored, as are taps before a list has arrived.
    if (i < 1 || i > kPlaces || !list) return;
    const Json* entry = appdf::element(*list, static_cast<std::size_t>(i - 1));
    if (!entry) return;
    // The detail screen overwrites its record in place when a new list comes, so it is given its
    // own copy of the entry. The index passed with it is the place number from 1, which the screen
    // uses to find its entry in later lists.
    ViewArgs args = ViewArgs::withData(std::make_shared<Json>(*entry));
    args.values = std::make_shared<Json>(Json{{"index", i}});
    UIHelp::getInstance()->showLayer<WorkDetailView>(std::move(args));
}
