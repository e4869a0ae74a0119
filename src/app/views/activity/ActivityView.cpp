/*
 * Opens one of four activity screens from a menu layer. Three of the taps first send a request and
 * hand the data of its reply to the new screen; the draw screen opens at once with no arguments.
 * Screens are found by class name, and one that is not registered is logged and not opened.
 */
#include "app/views/activity/ActivityView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "packages/mvc/AppBase.h"
#include "stage/Log.h"

namespace {

void open(std::string_view view, ViewArgs args = {}) {
    if (auto factory = ActivityView::findScreen(view))
        UIHelp::getInstance()->showLayer(factory, std::move(args), LayerZIndex::Layer);
}

}  // namespace

ViewFactory ActivityView::findScreen(std::string_view view) {
    // SignView becomes src.app.views.activity.SignView; no other folder is tried.
    auto factory = ViewRegistry::instance().resolve("src.app.views.activity." + std::string(view));
    if (!factory) stage::log("界面不存在 " + std::string(view));
    return factory;
}

void ActivityView::onCreate(const ViewArgs&) {
    loadUI();
}

void ActivityView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    auto bg = child("bg");
    if (!bg) return;
    btn_close = bg->findByName("btn_close");
    btn_sign = bg->findByName("btn_sign");
    btn_draw = bg->findByName("btn_draw");
    btn_wish = bg->findByName("btn_wish");
    btn_vip = bg->findByName("btn_vip");
    for (auto& b : {btn_close, btn_sign, btn_draw, btn_wish, btn_vip})
        if (b) addClickListener(b);
}

void ActivityView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get())
        removeFromParent();
    else if (ref == btn_sign.get())
        onSign();
    else if (ref == btn_draw.get())
        onDraw();
    else if (ref == btn_wish.get())
        onWish();
    else if (ref == btn_vip.get())
        onLimit();
}

void ActivityView::onSign() {
    // The callback captures nothing of this view, so it can open the screen even if the menu has
    // closed meanwhile. The data is moved out of the reply, which must not be read for it
    // afterwards.
    onGetRequest("/permit/list", {{"playerId", playerId()}}, true, [](Json& reply) {
        open(kSignView, ViewArgs::withData(std::make_shared<Json>(std::move(replyData(reply)))));
    });
}

void ActivityView::onDraw() {
    open(kDrawView);
}

void ActivityView::onWish() {
    onGetRequest(
        "/wishing/detail", {{"playerId", playerId()}, {"bizType", 1}}, true,
        [](Json& reply) {
            open(kWishView, ViewArgs::withData(std::make_shared<Json>(std::move(replyData(reply)))));
        },
        [](Json& reply) {
            auto code = appdf::getUserDataValue(reply, "code");
            // The code is optional, and an empty one differs from both numbers, so a failure
            // without a code returns here as well.
            if (code != kNoWishLeft && code != kNoWishLeftToday) return;
            // Set only for the two codes handled here; any other failure leaves the reply as it
            // came.
            reply["processed"] = true;
            open(kWishView);
        });
}

void ActivityView::onLimit() {
    onGetRequest("/player/vip/drop/list", {{"playerId", playerId()}}, true, [](Json& reply) {
        open(kLimitVipView, ViewArgs::withData(std::make_shared<Json>(std::move(replyData(reply)))));
    });
}
