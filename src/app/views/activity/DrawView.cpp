/*
 * Reads the dial record from the server, draws its prizes two to a column and sends the requests
 * for one open or ten. `loadUI` finds the nodes and sets up the row filler; `refresh` then
 * replaces `_data` and redraws the prices and the list from it. The list is bound to positions in
 * `prizes`, not to copies, so the filler looks each prize up in the current `_data`. A successful
 * draw ends in another `refresh`, and so does a `kRefreshUserInfo` message received between
 * `onEnter` and `onExit`.
 */
#include "app/views/activity/DrawView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/common/RowBinder.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/manager/UiMessage.h"
#include "app/views/common/AwardSeam.h"
#include "app/views/common/CommonDialog.h"
#include "extensions/UIImageViewEx.h"
#include "stage/ui/ListView.h"

namespace {
// A field that cannot be read as a number counts as 0, so a missing price reads as free of charge
// and a missing free count as none left.
double number(const Json* record, const char* key) {
    return appdf::getUserDataValue(record, key).value_or(0);
}

std::string plain(const Json* record, const char* key) {
    return appdf::numberToString(number(record, key));
}

// Appended, not `literal + string`: g++ 12 at -O2 and above warns falsely on the inserting form.
std::string framed(const char* before, const std::string& middle, const char* after = "") {
    std::string out(before);
    out += middle;
    out += after;
    return out;
}

double coins() {
    return appdf::getUserDataValue(GlobalUserItem::instance().userDetail, "coin").value_or(0);
}

// An id sent back exactly as the server gave it.
Json idOf(const Json* record, const char* key) {
    // The JSON value is copied with its own type rather than read through a double, so a string id
    // stays a string. A missing field gives JSON null.
    const Json* v = appdf::field(record, key);
    return v ? *v : Json();
}

constexpr float kColumnGap = 2;
}  // namespace

void DrawView::onCreate(const ViewArgs&) {
    loadUI();
}

void DrawView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    auto bg = child("bg");
    if (!bg) return;
    btn_close = bg->findByName("btn_close");
    btn_about = bg->findByName("btn_about");
    btn1 = bg->findByName("btn1");
    btn2 = bg->findByName("btn2");
    for (auto& b : {btn_close, btn_about, btn1, btn2})
        if (b) addClickListener(b);
    auto list = child<stage::ui::ListView>("bg/listview");
    if (list) {
        list->setScrollBarEnabled(false);
        list->setItemsMargin(kColumnGap);
    }
    rows = RowBinder::create(
        list, child("bg/item_demo"), [this](stage::Node& column, const Json& entry, std::size_t) {
            // The prizes are looked up at fill time, because `refresh` puts a new object into
            // `_data`.
            const Json* prizes = appdf::getUserDataTable(_data.get(), "prizes");
            auto at = [prizes](const Json& place) {
                // Only unsigned numbers pass, which holds because `updateListView` stores
                // `std::size_t` values; a signed `int` place would be taken for an empty cell. The
                // null "lower" of an odd last column ends here as nullptr, and `fillCell` hides
                // that cell.
                return place.is_number_unsigned() ? appdf::element(prizes, place.get<std::size_t>())
                                                  : nullptr;
            };
            fillCell(column.findByName("item1"), at(entry["upper"]));
            fillCell(column.findByName("item2"), at(entry["lower"]));
        });
}

void DrawView::onEnter() {
    // Registration is paired with the removal in `onExit`. `shared_from_this` needs the view to be
    // owned by a shared_ptr already, so this cannot move into a constructor.
    UIHelp::getInstance()->setListener(shared_from_this());
    refresh();
}

void DrawView::onExit() {
    UIHelp::getInstance()->removeListener(this);
}

void DrawView::onListenEvent(const std::string& msg, const Json&) {
    if (msg == UiMessage::kRefreshUserInfo) refresh();
}

void DrawView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get())
        removeFromParent();
    else if (ref == btn_about.get())
        openAbout();
    else if (ref == btn1.get())
        openOne();
    else if (ref == btn2.get())
        openTen();
}

void DrawView::refresh() {
    onGetRequest("/lottery/dial", {{"playerId", playerId()}, {"type", 1}}, true, [this](Json& reply) {
        // Whatever the read brings replaces the record; the lenient readers draw a non-record as one
        // without fields.
        _data = std::make_shared<Json>(std::move(replyData(reply)));
        refreshView();
        updateListView();
    });
}

void DrawView::refreshView() {
    auto bg = child("bg");
    if (!bg) return;
    const Json* dial = _data.get();
    auto txtFree = bg->findByName("txt_free"), txtVip = bg->findByName("txt_vip");
    // Both buttons hold a child called "txt_coin", so each price is searched from its own button.
    auto price1 = btn1 ? btn1->findByName("txt_coin") : nullptr;
    auto price10 = btn2 ? btn2->findByName("txt_coin") : nullptr;
    auto free = btn1 ? btn1->findByName("free") : nullptr;
    // Everything that depends on the state is reset first, since the nodes keep what the last
    // refresh showed. Then one of three cases applies: free opens left show the count and hide the
    // single price; none left for a non-VIP shows the VIP hint; none left for a VIP shows the
    // price alone.
    show(txtFree, false);
    show(txtVip, false);
    show(price1, true);
    show(free, false);
    if (number(dial, "costFreeNum") > 0) {
        setText(txtFree, framed("免费剩余次数:", plain(dial, "costFreeNum"), "次"));
        show(txtFree, true);
        show(price1, false);
        show(free, true);
    } else if (!GlobalUserItem::instance().isVip()) {
        setText(txtVip, framed("VIP每天免费抽", plain(dial, "vipCostFreeNum"), "次"));
        show(txtVip, true);
    }
    setText(price1, framed("x", plain(dial, "gold")));
    setText(price10, framed("x", plain(dial, "tenGold")));
    show(price10, true);
}

void DrawView::updateListView() {
    const Json* prizes = appdf::getUserDataTable(_data.get(), "prizes");
    std::size_t count = prizes && prizes->is_array() ? prizes->size() : 0;
    auto columns = std::make_shared<Json>(Json::array());
    // Five prizes give the columns (0, 1), (2, 3) and (4, null). "lower" is written even when
    // empty, because the filler reads it with the const `operator[]`, which requires the key to
    // exist.
    for (std::size_t top = 0; top < count; top += 2)
        columns->push_back({{"upper", top}, {"lower", top + 1 < count ? Json(top + 1) : Json()}});
    rows->bind(columns);
}

void DrawView::fillCell(const stage::NodePtr& cell, const Json* prize) {
    if (!cell) return;
    // Visibility is set both ways, so a cell hidden for lack of a prize appears again once it gets
    // one.
    show(cell, prize != nullptr);
    if (!prize) return;
    // An absent "vipType" is an empty optional, which never equals 1, so such a prize is drawn as
    // an ordinary one.
    bool members = appdf::getUserDataValue(*prize, "vipType") == 1;
    if (auto icon = appdf::getUserDataString(*prize, "icon"))
        setPicture(cell->findByName("img"), *icon, "icon");
    setText(cell->findByName("num"), appdf::plainText(appdf::field(*prize, "num")));
    show(cell->findByName("vip"), members);
    UIImageViewEx::setSpriteFrameEx(cell, members ? "img_block_1.png" : "img_block_2.png");
}

// A read that brought no record leaves no pool to open: no ids to send.
bool DrawView::hasRecord() const {
    // The pointer alone is not enough: a reply without data still leaves `_data` pointing at a
    // JSON value, just not an object.
    return _data && _data->is_object();
}

void DrawView::openOne() {
    if (!hasRecord()) return;
    const Json* dial = _data.get();
    double freeLeft = number(dial, "costFreeNum");
    // The local count drops before the request goes out, so the next tap already sees it: with
    // `costFreeNum` 1 the first tap stores 0 and a second one is checked against `gold`. The
    // `refresh` after a successful draw puts the server's count back in place.
    if (freeLeft > 0) {
        (*_data)["costFreeNum"] = freeLeft - 1;
    } else if (coins() < number(dial, "gold")) {
        return;
    }
    // The request looks the same for a free open and a paid one; nothing in it tells the server
    // which case was chosen here.
    reward(idOf(dial, "id"), idOf(dial, "groupId"), OpenType::One);
}

void DrawView::openTen() {
    if (!hasRecord()) return;
    const Json* dial = _data.get();
    // Free opens play no part here, and a balance exactly equal to `tenGold` is enough.
    if (coins() >= number(dial, "tenGold")) reward(idOf(dial, "id"), idOf(dial, "groupId"), OpenType::Ten);
}

void DrawView::reward(const Json& lotteryId, const Json& groupId, OpenType type) {
    Json params = {{"playerId", playerId()},
                   {"lotteryId", lotteryId},
                   {"groupId", groupId},
                   {"type", static_cast<int>(type)}};
    onPostRequest("/lottery/draw", params, true, [this](Json& reply) {
        // The reply's data is moved into the award list, so later steps must not read it from
        // `reply`.
        openAwardList(std::make_shared<Json>(std::move(replyData(reply))));
        HttpHelp::getPlayInfo();
        refresh();
    });
}

void DrawView::openAbout() {
    auto dialog = buildWithOpener<CommonDialog>(this);
    dialog->setScrollText("盲盒系统",
                          "展示区域有限，所以奖励没有全部展示，每次开启的奖励随机，同奖励会合并成一个");
    addChild(dialog, 1, std::string("about_dialog"));
}
