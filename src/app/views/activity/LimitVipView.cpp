/*
 * Lists the reward of each tier and sends a claim when its button is tapped. Entering the view
 * only draws what `_data` already holds; the list is requested when `kRefreshUserInfo` arrives. A
 * claim closes the same loop: `reward` asks for the player's details, their arrival raises the
 * message, and `onListenEvent` calls `refresh`, which replaces `_data` and rebinds the rows. The
 * listener must therefore stay registered for a claimed row to change its look.
 */
#include "app/views/activity/LimitVipView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/common/RowBinder.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/manager/UiMessage.h"
#include "app/views/common/AwardSeam.h"
#include "stage/Log.h"
#include "stage/ui/ListView.h"
#include "stage/ui/Text.h"

namespace {
constexpr float kRowGap = 2;
constexpr int kLabelOutline = 2;

bool claimed(const Json& drop) {
    // An entry without a readable status compares unequal and so counts as not claimed.
    return appdf::getUserDataValue(drop, "status") == static_cast<int>(LimitVipView::VipDropStatus::Claimed);
}
}  // namespace

void LimitVipView::onCreate(const ViewArgs&) {
    loadUI();
}

void LimitVipView::loadUI() {
    FunExternal::playOpenDialogAnimation(getRootNode());
    addCloseButton(child("bg/btn_close"));
    auto list = child<stage::ui::ListView>("bg/listview");
    if (list) list->setItemsMargin(kRowGap);
    rows = RowBinder::create(list, child("bg/item_demo"),
                             [this](stage::Node& row, const Json& drop, std::size_t) { fillRow(row, drop); });
    rows->onTap(
        [this](std::size_t index, const Json& drop) {
            // A claimed row's button takes no touches.
            if (!claimed(drop)) clickItemCell(drop, static_cast<int>(index));
        },
        "btn");
}

void LimitVipView::onEnter() {
    UIHelp::getInstance()->setListener(shared_from_this());
    updateListView();
}

void LimitVipView::onExit() {
    UIHelp::getInstance()->removeListener(this);
}

void LimitVipView::onListenEvent(const std::string& msg, const Json&) {
    if (msg != UiMessage::kRefreshUserInfo) return;
    stage::log("LimitVipView refreshUserInfo");
    refresh();
}

void LimitVipView::updateListView() {
    // Anything but an array, including no record yet, is bound as an empty list, so old rows do
    // not outlive a reply without drops.
    rows->bind(_data && _data->is_array() ? _data : std::make_shared<Json>(Json::array()));
}

void LimitVipView::fillRow(stage::Node& row, const Json& drop) {
    auto plate = row.findByName("panel1");
    auto picture = plate ? plate->findPath("kk/img") : nullptr;
    auto button = row.findByName("btn");
    auto label = button ? button->findAs<stage::ui::Text>("txt") : nullptr;
    auto tip = row.findByName("tip");

    // Without drops the plate stays blank.
    const Json* first = appdf::element(appdf::getUserDataTable(drop, "drops"), 0);
    show(picture, first != nullptr);
    if (first)
        if (auto code = appdf::getUserDataString(*first, "code")) setPicture(picture, *code, "icon");
    setText(plate ? plate->findByName("name") : nullptr,
            first ? appdf::getUserDataString(*first, "name").value_or("") : std::string());
    // The tip is cleared up front, so a claimed row, or one with an unknown status, shows none.
    setText(tip, "");
    if (label) label->enableOutline({0, 0, 0, 255}, kLabelOutline);

    auto status = appdf::getUserDataValue(drop, "status");
    // Unmet and claimable rows look alike, both with the tier's name as the requirement. That
    // "name" belongs to the entry itself, while the one on the plate is the first drop's.
    if (status == static_cast<int>(VipDropStatus::Unmet) ||
        status == static_cast<int>(VipDropStatus::Claimable)) {
        setText(tip, "需要" + appdf::getUserDataString(drop, "name").value_or(""));
        setText(label, "领取");
    } else if (claimed(drop)) {
        setText(label, "已领取");
        // `findByName` gives a plain node, and the touch switch belongs to `Widget`, hence the
        // cast; a node of another kind is left as it is.
        if (auto b = std::dynamic_pointer_cast<stage::ui::Widget>(button)) b->setTouchEnabled(false);
        FunExternal::setGray(button);
    }
}

void LimitVipView::clickItemCell(const Json& data, int) {
    double level = appdf::getUserDataValue(data, "level").value_or(0);
    // For a tier of level 3, a player at level 2 gets no request and no message, while level 3
    // itself passes. A missing "level" reads as 0.
    if (GlobalUserItem::instance().vipLevel() < level) return;
    // The id goes back with the JSON type it came in, or as null when the field is absent.
    const Json* id = appdf::field(data, "vipDropId");
    reward(id ? *id : Json());
}

void LimitVipView::refresh() {
    onGetRequest("/player/vip/drop/list", {{"playerId", playerId()}}, false, [this](Json& reply) {
        _data = std::make_shared<Json>(std::move(replyData(reply)));
        updateListView();
    });
}

void LimitVipView::reward(const Json& vipDropId) {
    // The rows are read again once the details arrive ("refreshUserInfo").
    onGetRequest("/player/vip/drop/award", {{"playerId", playerId()}, {"vipDropId", vipDropId}}, true,
                 [](Json& reply) {
                     // The callback uses no member of the view; the award list takes over the
                     // reply's data, and the details request sets off the new read of the rows.
                     openAwardList(std::make_shared<Json>(std::move(replyData(reply))));
                     HttpHelp::getPlayInfo();
                 });
}
