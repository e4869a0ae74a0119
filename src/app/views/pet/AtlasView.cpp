/*
 * Fetches one family's records from the server and draws them as a grid, several cells to a table
 * row. Entering the view sends the request; its reply replaces the records, the score and the
 * title, then binds the table again. The table is bound to bare row numbers, and a cell finds its
 * record in tableData by an index counted from 1, so the new records must be in place before the
 * rows are bound. A tap hands the record to a detail view, whose callback starts the request
 * again.
 */
#include "app/views/pet/AtlasView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/common/RowBinder.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/pet/AtlasDetailView.h"
#include "app/views/pet/PlayerPet.h"
#include "stage/FileUtils.h"
#include "stage/Log.h"
#include "stage/ui/Button.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/TableView.h"

void AtlasView::onCreate(const ViewArgs& args) {
    const Json* s = args.value("specie");
    specie = std::make_shared<Json>(s ? *s : Json());
    tableData = std::make_shared<Json>(Json::array());
    loadUI();
}

void AtlasView::loadUI() {
    btn_close = child("btn_close");
    addClickListener(btn_close);
    FunExternal::playOpenLayerAnimation(getRootNode());
}

void AtlasView::onEnter() {
    refresh();
}

void AtlasView::refresh() {
    Json params = {{"playerId", playerId()}, {"species", *specie}};
    // The reply can come after the view is gone; the handler holds it weakly and does nothing when
    // it cannot be locked.
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onPostRequest("/player/pet/list", params, true, [weak](Json& reply) {
        auto self = std::static_pointer_cast<AtlasView>(weak.lock());
        if (!self) return;
        Json& data = replyData(reply);
        Json* list = nullptr;
        // A reply that is no object, or has no playerPets array, leaves list null and so empties
        // the grid.
        if (data.is_object()) {
            auto it = data.find("playerPets");
            if (it != data.end() && it->is_array()) list = &*it;
        }
        // Moved out of the reply: the list can be long, and the reply is done with.
        *self->tableData = list ? std::move(*list) : Json::array();
        self->score = countOf(data, "score");
        setText(self->child("top/title"), "学识" + appdf::numberToString(self->score));
        self->loadRecord();
    });
}

void AtlasView::loadRecord() {
    // The table and its binder are made on the first reply and reused afterwards; later replies
    // just bind a new row list.
    if (!tableView) {
        tableView = RowBinder::tableIn(child("panel"));
        rows = RowBinder::create(tableView, child("item_demo"),
                                 [this](stage::Node& row, const Json&, std::size_t r) { fillRow(row, r); });
    }
    // One entry per row; the cells read the records where they lie.
    std::size_t n = (tableData->size() + kPerRow - 1) / kPerRow;
    // The row count is rounded up: 7 records give (7 + 3 - 1) / 3 = 3 rows, and no records give 0.
    auto rowList = std::make_shared<Json>(Json::array());
    for (std::size_t r = 0; r < n; ++r) rowList->push_back(r);
    rows->bind(rowList);
}

void AtlasView::fillRow(stage::Node& row, std::size_t rowIndex) {
    row.setVisible(true);
    // Indexes run on across the rows: rowIndex 2 fills item1 to item3 with records 7, 8 and 9.
    for (int c = 0; c < kPerRow; ++c)
        fillCell(row.findByName("item" + std::to_string(c + 1)),
                 static_cast<int>(rowIndex) * kPerRow + c + 1);
}

void AtlasView::fillCell(const stage::NodePtr& cell, int index) {
    if (!cell) return;
    const Json* record = appdf::element(*tableData, static_cast<std::size_t>(index - 1));
    // Set both ways, since a reused row may have hidden this cell before. With 7 records, cells 8
    // and 9 of the last row are hidden.
    cell->setVisible(record != nullptr);
    if (!record) return;
    auto item = PlayerPet::read(*record);
    auto img = cell->findByName("img");
    if (auto file = stage::FileUtils::safeJoin("icon", item.icon);
        file && !stage::FileUtils::instance().isFileExist(*file))
        stage::log("缺少资源" + item.icon);
    // A missing file still replaces the picture, so a reused row never keeps another item's.
    if (auto picture = std::dynamic_pointer_cast<stage::ui::ImageView>(img)) {
        auto file = stage::FileUtils::safeJoin("icon", item.icon);
        picture->loadTexture(file ? *file : std::string());
    }
    show(cell->findByName("hot"), item.gridDot());
    bool owned = item.collected();
    show(cell->findByName("lock"), !owned);
    show(cell->findByName("tag"), owned);
    if (owned)
        setText(cell->findPath("tag/num"), appdf::numberToString(item.level));
    else
        setText(cell->findPath("lock/txt"), "未获得");

    auto btn = std::dynamic_pointer_cast<stage::ui::Button>(cell->findByName("btn"));
    if (!btn) return;
    // Shared with the table, so the same finger scrolls it; the table's tap distance decides the tap.
    btn->setSwallowTouches(false);
    std::weak_ptr<stage::Node> weak = weak_from_this();
    btn->addTouchEventListener([weak, index](stage::ui::Widget* w, stage::ui::TouchEventType type) {
        using stage::ui::TouchEventType;
        if (type == TouchEventType::Began) {
            w->setScale(0.95f);
        } else if (type == TouchEventType::Ended) {
            // Release and cancel both restore the scale, or the cell would stay at 0.95.
            w->setScale(1);
            if (auto self = std::static_pointer_cast<AtlasView>(weak.lock())) self->clickItemCell(index);
        } else if (type == TouchEventType::Canceled) {
            w->setScale(1);
        }
    });
}

void AtlasView::clickItemCell(int index) {
    // The lower bound is tested before the subtraction: index 0 would otherwise become a huge
    // unsigned position.
    const Json* record =
        index >= 1 ? appdf::element(*tableData, static_cast<std::size_t>(index - 1)) : nullptr;
    if (!record) return;
    // The detail gets its own copy of the record, because a later reply replaces the contents of
    // tableData.
    ViewArgs args = ViewArgs::withData(std::make_shared<Json>(*record));
    std::weak_ptr<stage::Node> weak = weak_from_this();
    args.callbacks["cb"] = [weak](const Json&) {
        auto self = std::static_pointer_cast<AtlasView>(weak.lock());
        if (self && self->isRunning()) self->refresh();
    };
    UIHelp::getInstance()->showLayer<AtlasDetailView>(std::move(args));
}

void AtlasView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) removeFromParent();
}
