/*
 * Shows the first reward of the opener's list on a coin or a goods panel and reports the chosen
 * multiple. `onCreate` readies the list, the type and the callback before `loadUI` reads them.
 * Both claim buttons end in `take`, which runs the callback, requests the player's details and
 * closes.
 */
#include "app/views/common/AwardThreeView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/common/AwardItem.h"
#include "stage/Log.h"

void AwardThreeView::onCreate(const ViewArgs& args) {
    // Has to come before `loadUI`: a record with just `code` and `value` has no `icon` or `num`
    // until then.
    AwardItem::rewrite(_data.get());
    auto type = appdf::getUserDataValue(args.value("type"));
    _type = type && *type == TYPE_COINS ? TYPE_COINS : TYPE_GOODS;
    _callback = args.callback("cb");
    addEventListener([this](stage::NodeEvent e) {
        if (e == stage::NodeEvent::Cleanup) _callback = nullptr;
    });
    loadUI();
}

void AwardThreeView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    auto bg = child("bg");
    if (!bg) return;
    btn_close = child<stage::ui::Button>("bg/btn_close");
    btn_one = child<stage::ui::Button>("bg/btn_one");
    btn_three = child<stage::ui::Button>("bg/btn_three");
    addCloseButton(btn_close);
    addClickListener(btn_one, [this] { take(1); });
    addClickListener(btn_three, [this] {
        // Membership is checked at the tap, not on opening; a refused tap leaves the dialog open
        // for the single claim.
        if (!GlobalUserItem::instance().isVip()) {
            toast("需要开通vip才可领取", 2);
            return;
        }
        take(3);
    });

    const Json* first = _data ? appdf::element(*_data, 0) : nullptr;
    if (!first || !first->is_object()) {
        // Both openers always hand over a complete first item; show the panel without one.
        stage::log("AwardThreeView: no reward item to show");
    }
    // Named because `item` is a reference and may refer to it until the end of the method.
    const Json empty = Json::object();
    const Json& item = first && first->is_object() ? *first : empty;

    auto goods = bg->getChildByName("Panel_1");
    auto coins = bg->getChildByName("Panel_2");
    bool coinMode = _type == TYPE_COINS;
    if (goods) goods->setVisible(!coinMode);
    if (coins) coins->setVisible(coinMode);
    if (coinMode) {
        if (!coins) return;
        setText(coins->getChildByName("txt_coin"), AwardItem::numText(item));
        AwardItem::showIcon(coins->getChildByName("Image_1"), item);
        return;
    }
    auto block = goods ? goods->getChildByName("item") : nullptr;
    if (!block) return;
    setText(block->getChildByName("name"), AwardItem::nameText(item));
    if (auto content = block->getChildByName("content")) {
        setText(content->getChildByName("num"), AwardItem::numText(item));
        AwardItem::showIcon(content->getChildByName("img"), item);
    }
}

void AwardThreeView::take(int multiple) {
    // A copy, since the callback may remove this dialog, and the Cleanup listener would then clear
    // `_callback` while it runs.
    auto cb = _callback;
    if (cb) cb(Json(multiple));
    HttpHelp::getPlayInfo();
    removeFromParent();
}
