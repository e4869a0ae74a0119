/*
 * Draws the sign-in prizes as columns and claims the one that is tapped. `updateListView` splits
 * `prizes` into ordinary and members' prizes, sorts both by day and binds columns of positions,
 * which `prizeAt` turns back into prizes of the current `_data` for drawing and for taps. Because
 * the columns hold positions, they have to be rebuilt whenever `_data` is replaced, as `refresh`
 * does. A successful claim ends in `refresh`, so the new states come from the server.
 */
#include "app/views/activity/SignView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/common/RowBinder.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/common/AwardSeam.h"
#include "stage/ui/ListView.h"

namespace {
constexpr float kColumnGap = 2;

bool isMembersPrize(const Json& prize) {
    return appdf::getUserDataValue(prize, "vip") == 1;
}

double dayOf(const Json& prize) {
    auto d = appdf::getUserDataValue(prize, "loginNum");
    // A NaN would break the ordering that `std::stable_sort` relies on, so values that are not
    // finite count as day 0, as a missing day does, and sort ahead of day 1.
    return d && std::isfinite(*d) ? *d : 0;
}
}  // namespace

bool SignView::claimable(const Json& prize) {
    auto s = appdf::getUserDataValue(prize, "status");
    // Two statuses, 2 and 4, allow a claim; drawing and tapping both ask here, so they cannot
    // disagree on it. A missing status matches neither.
    return s == static_cast<int>(SignInStatus::Claimable) || s == static_cast<int>(SignInStatus::Open);
}

void SignView::onCreate(const ViewArgs&) {
    loadUI();
}

void SignView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    addCloseButton(child("bg/btn_close"));
    auto list = child<stage::ui::ListView>("bg/listview");
    if (list) list->setItemsMargin(kColumnGap);
    rows = RowBinder::create(list, child("bg/item_demo"),
                             [this](stage::Node& column, const Json& entry, std::size_t) {
                                 auto upper = column.findByName("item1"), lower = column.findByName("item2");
                                 if (const Json* p = prizeAt(entry, "upper")) fillCell(upper, *p, false);
                                 const Json* members = prizeAt(entry, "lower");
                                 // The lower cell is hidden when the members' prizes have run out.
                                 // The upper one needs no such step, since each column is built
                                 // around an ordinary prize.
                                 show(lower, members != nullptr);
                                 if (members) fillCell(lower, *members, true);
                             });
    rows->onTap([this](std::size_t, const Json& column) { tapCell(column, false); }, "item1");
    rows->addTap("item2", [this](std::size_t, const Json& column) { tapCell(column, true); });
}

void SignView::onEnter() {
    // A record already at hand is drawn without a request; a null pointer and a JSON null both
    // lead to a read.
    if (_data && !_data->is_null())
        updateListView();
    else
        refresh();
}

const Json* SignView::prizeAt(const Json& column, const char* which) const {
    const Json* place = appdf::field(column, which);
    // The place must be an unsigned JSON number, which the `std::size_t` positions from
    // `updateListView` are. The pointer returned leads into `_data` and is good only until that is
    // replaced.
    if (!_data || !place || !place->is_number_unsigned()) return nullptr;
    return appdf::element(appdf::field(*_data, "prizes"), place->get<std::size_t>());
}

void SignView::updateListView() {
    const Json* prizes = _data ? appdf::getUserDataTable(*_data, "prizes") : nullptr;
    std::vector<std::size_t> ordinary, members;
    if (prizes && prizes->is_array()) {
        for (std::size_t i = 0; i < prizes->size(); ++i) {
            const Json& p = (*prizes)[i];
            // Entries that are not objects are left out, but the positions kept are still those in
            // the full `prizes` array, as `prizeAt` expects.
            if (!p.is_object()) continue;
            (isMembersPrize(p) ? members : ordinary).push_back(i);
        }
    }
    auto byDay = [prizes](std::size_t a, std::size_t b) { return dayOf((*prizes)[a]) < dayOf((*prizes)[b]); };
    // Positions are sorted, not prizes: days 3, 1, 2 at places 0, 1, 2 give the order 1, 2, 0.
    // Prizes of the same day keep the server's order.
    std::stable_sort(ordinary.begin(), ordinary.end(), byDay);
    std::stable_sort(members.begin(), members.end(), byDay);

    auto columns = std::make_shared<Json>(Json::array());
    // The ordinary prizes set the number of columns, and members' prizes are paired by rank, not
    // by day: ordinary days 1, 2, 3 with members' days 2 and 5 give (1, 2), (2, 5) and (3, null).
    for (std::size_t i = 0; i < ordinary.size(); ++i)
        columns->push_back(
            {{"upper", ordinary[i]}, {"lower", i < members.size() ? Json(members[i]) : Json()}});
    rows->bind(columns);

    auto list = child<stage::ui::ListView>("bg/listview");
    auto day = appdf::getUserDataValue(_data.get(), "loginNum");
    // The record's own "loginNum" serves as a zero-based column index, so 3 jumps to the fourth
    // column. Fractions, NaN, negatives and values from the column count up return first, which
    // also keeps the cast to `std::size_t` below in range.
    if (!list || !day || *day != std::floor(*day) || *day < 0 || *day >= static_cast<double>(ordinary.size()))
        return;
    // The columns were only just bound, so they are laid out before the jump needs their
    // positions.
    list->doLayout();
    list->jumpToItem(static_cast<std::size_t>(*day), {0.5f, 0.5f}, {0.5f, 0.5f});
}

void SignView::fillCell(const stage::NodePtr& cell, const Json& prize, bool members) {
    if (!cell) return;
    if (auto icon = appdf::getUserDataString(prize, "icon"))
        setPicture(cell->findByName("img"), *icon, "icon");
    setText(cell->findByName("num"), appdf::plainText(appdf::field(prize, "num")));
    if (!members)
        setText(cell->findByName("day"), "第" + appdf::plainText(appdf::field(prize, "loginNum")) + "天");

    auto got = cell->findByName("img_got"), mask = cell->findByName("mask");
    auto stamp = mask ? mask->findByName("Image_2") : nullptr;
    // All three marks are hidden first, so an unknown status shows none of them. Locked then shows
    // the mask alone, and claimed shows the mask with the stamp, which is a child of the mask.
    show(got, false);
    show(mask, false);
    show(stamp, false);
    auto status = appdf::getUserDataValue(prize, "status");
    if (status == static_cast<int>(SignInStatus::Locked)) {
        show(mask, true);
    } else if (status == static_cast<int>(SignInStatus::Claimed)) {
        show(mask, true);
        show(stamp, true);
    } else if (claimable(prize)) {
        // Despite its name, `img_got` marks a prize that can be claimed now, not one already
        // taken. On a members' prize it appears for VIP players only.
        show(got, !members || GlobalUserItem::instance().isVip());
    }
}

void SignView::tapCell(const Json& column, bool members) {
    FunExternal::playClickEffect();
    const Json* prize = prizeAt(column, members ? "lower" : "upper");
    if (!prize) return;
    // The membership check comes before the status check, so a non-member gets the hint on any
    // members' prize, even a locked or claimed one.
    if (members && !GlobalUserItem::instance().isVip()) {
        toast("需要开通会员才能领取", 2);
        return;
    }
    if (!claimable(*prize)) return;
    const Json* id = appdf::field(*prize, "id");
    // The id is copied out of the record, so the claim does not depend on `_data` staying in
    // place.
    reward(id ? *id : Json());
}

void SignView::refresh() {
    onGetRequest("/permit/list", {{"playerId", playerId()}}, true, [this](Json& reply) {
        _data = std::make_shared<Json>(std::move(replyData(reply)));
        updateListView();
    });
}

void SignView::reward(const Json& prizeId) {
    // A second tap while the claim runs lands on the wait indicator; once it has lifted, a tap claims
    // again and the server answers.
    onGetRequest("/permit/draw", {{"playerId", playerId()}, {"prizeId", prizeId}}, true, [this](Json& reply) {
        openAwardList(std::make_shared<Json>(std::move(replyData(reply))));
        HttpHelp::getPlayInfo();
        // This view registers no listener for the player's details, so it has to read the prizes
        // again itself.
        refresh();
    });
}
