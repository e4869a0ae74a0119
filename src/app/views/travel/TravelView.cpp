/*
 * Opens the area screens from a menu and blinks the recruit tag on the work row. The tag starts
 * hidden, and each hold list message decides afresh in onMessageEvent whether it blinks.
 */
#include "app/views/travel/TravelView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/manager/UiMessage.h"
#include "app/views/MainScene.h"
#include "stage/Action.h"
#include "stage/ui/ScrollView.h"

void TravelView::onCreate(const ViewArgs&) {
    loadUI();
}

void TravelView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    if (auto list = child<stage::ui::ScrollView>("ScrollView")) list->setScrollBarEnabled(false);
    addCloseButton(child("bg/btn_close"));
    for (auto [button, view] : kButtons) {
        // view is copied into the lambda by name because C++17 does not let a lambda capture a
        // structured binding directly. It views a string literal, so it stays valid after the
        // loop.
        addClickListener(child("ScrollView/" + std::string(button)),
                         [this, view = view] { MainScene::openViewNamed(view, _app); });
    }
    show(child("ScrollView/btn_work/tip"), false);
}

void TravelView::onEnter() {
    HttpHelp::getPlayHoldList();
}

int TravelView::freePlaces(const Json& holds) {
    if (!holds.is_array()) return 0;
    int n = 0;
    for (const Json& hold : holds)
        if (appdf::getUserDataValue(hold, "status") == 0.0) ++n;
    return n;
}

void TravelView::onMessageEvent(const std::string& msg, const Json& data) {
    if (msg != UiMessage::kPlayerHoldList) return;
    auto tip = child("ScrollView/btn_work/tip");
    if (!tip) return;
    // Stopped first, so that blinks never stack.
    tip->stopActionByTag(kBlinkTag);
    if (freePlaces(data) != kRecruitFreePlaces) {
        // The stopped blink may have left the tag in either state, so it is hidden explicitly.
        tip->setVisible(false);
        return;
    }
    tip->setVisible(true);
    auto blink = stage::RepeatForever::create(
        stage::Sequence::create({stage::Hide::create(), stage::DelayTime::create(kBlinkHalf),
                                 stage::Show::create(), stage::DelayTime::create(kBlinkHalf)}));
    blink->setTag(kBlinkTag);
    tip->runAction(blink);
}
