/*
 * Keeps a scrolling list filled with the cells that meet the view and holds the others back for
 * reuse. reloadData asks the count and size sources and turns the sizes into running offsets;
 * visibleRange searches those offsets, and updateCells brings used_ in line with the result.
 * Scrolling, resizing and reloading all lead to updateCells. A shown cell sits in used_ under its
 * index, and one that has left waits in freed_ until dequeueCell hands it out. Setting a source
 * asks for nothing by itself, so reloadData has to follow.
 */
#include "stage/ui/TableView.h"

#include <algorithm>

namespace stage::ui {

NodePtr TableViewCell::cloneSelf() const {
    auto c = TableViewCell::create();
    c->copyNodeProperties(*this);
    c->idx_ = idx_;
    return c;
}

TableView::TableView() = default;

std::shared_ptr<TableView> TableView::create() {
    return std::make_shared<TableView>();
}

std::shared_ptr<TableView> TableView::create(Size viewSize) {
    auto t = create();
    t->setContentSize(viewSize);
    return t;
}

void TableView::setDirection(ScrollDirection d) {
    ScrollView::setDirection(d == ScrollDirection::Horizontal ? d : ScrollDirection::Vertical);
    reloadData();
}

void TableView::setVerticalFillOrder(FillOrder order) {
    fillOrder_ = order;
    reloadData();
}

void TableView::setContentSize(Size s) {
    ScrollView::setContentSize(s);
    updateCells();
}

Rect TableView::cellRect(int index) const {
    if (index < 0 || index >= numberOfCells()) return {};
    auto i = static_cast<std::size_t>(index);
    float start = offsets_[i], length = offsets_[i + 1] - offsets_[i];
    Size s = sizes_[i];
    if (!isVertical()) return {start, 0, length, s.height};
    if (fillOrder_ == FillOrder::BottomUp) return {0, start, s.width, length};
    // Offsets run down from the top while y grows upwards, so the start is turned round: in a
    // container 300 high, a cell of length 40 starting at 40 gets y 220. Using the effective
    // height keeps a list shorter than the view at the top.
    return {0, effectiveInnerSize().height - start - length, s.width, length};
}

std::pair<int, int> TableView::visibleRange() const {
    int n = numberOfCells();
    if (n == 0) return {0, -1};
    Vec2 p = getInnerContainerPosition();
    Size view = getContentSize();
    float a, b;  // the part in view, along the axis from the first cell's side
    if (!isVertical()) {
        a = -p.x;
        b = a + view.width;
    } else if (fillOrder_ == FillOrder::BottomUp) {
        a = -p.y;
        b = a + view.height;
    } else {
        float h = effectiveInnerSize().height;
        // With a view of 100 and a container of 300, the top position y = -200 gives the part 0 to
        // 100, and y = 0 gives 200 to 300.
        b = h + p.y;
        a = b - view.height;
    }
    // Finds the first cell that ends after a and the last that starts before b; one that merely
    // touches an edge is left out. With offsets 0, 40, 80, 120 and the part 40 to 80, both
    // searches give cell 1. Beyond the ends, first comes out greater than last, which callers take
    // as an empty range.
    auto first = std::upper_bound(offsets_.begin() + 1, offsets_.end(), a) - (offsets_.begin() + 1);
    auto last = std::lower_bound(offsets_.begin(), offsets_.end() - 1, b) - offsets_.begin() - 1;
    return {static_cast<int>(first), std::min(static_cast<int>(last), n - 1)};
}

void TableView::recycle(int index) {
    auto it = used_.find(index);
    if (it == used_.end()) return;
    // This reference keeps the cell alive between leaving used_ and joining freed_.
    TableViewCellPtr cell = it->second;
    used_.erase(it);
    // Kept out of the tree but not cleaned up: what the cell's nodes run survives its reuse.
    cell->removeFromParent(false);
    cell->setIdx(-1);
    freed_.push_back(std::move(cell));
}

void TableView::updateCells() {
    // The cell source is foreign code and may move or resize the view; the flag stops such a call
    // from changing used_ in the middle of the loops below.
    if (updating_ || !structureReady()) return;
    updating_ = true;
    auto [first, last] = visibleRange();
    // Collected first because recycle erases from used_, which must not happen while iterating
    // over it.
    std::vector<int> gone;
    for (auto& [i, cell] : used_)
        if (i < first || i > last) gone.push_back(i);
    for (int i : gone) recycle(i);
    auto inner = getInnerContainer();
    for (int i = first; i <= last && cellSource_; ++i) {
        if (used_.count(i)) continue;
        TableViewCellPtr cell = cellSource_(this, i);
        // A null cell leaves its index empty, and the source is asked for it again at the next
        // update.
        if (!cell) continue;
        // The source may return a waiting cell without having dequeued it; left in freed_, it
        // could be handed out a second time while in use.
        std::erase(freed_, cell);
        if (cell->getParent() != inner.get()) {
            if (cell->getParent()) cell->removeFromParent(false);
            inner->addChild(cell);
        }
        Rect r = cellRect(i);
        cell->setIdx(i);
        cell->setAnchorPoint({0, 0});
        cell->setPosition(r.origin);
        cell->setContentSize(r.size);
        used_[i] = std::move(cell);
    }
    updating_ = false;
}

void TableView::onInnerMoved() {
    updateCells();
}

void TableView::reloadData() {
    ensureStructure();
    std::vector<int> all;
    for (auto& [i, cell] : used_) all.push_back(i);
    for (int i : all) recycle(i);
    int n = countSource_ ? std::max(0, countSource_(this)) : 0;
    // Starts at 0 and gains one end per cell, so heights 40 and 60 give 0, 40, 100. No cells leave
    // the single 0, which numberOfCells counts as none.
    offsets_.assign(1, 0);
    sizes_.clear();
    for (int i = 0; i < n; ++i) {
        Size s = sizeSource_ ? sizeSource_(this, i) : Size{};
        sizes_.push_back(s);
        offsets_.push_back(offsets_.back() + (isVertical() ? s.height : s.width));
    }
    float total = offsets_.back();
    // Comes after the offsets are complete, since moving the container runs updateCells through
    // onInnerMoved. The call below covers a reload that leaves the container where it was.
    setInnerSizeKeepingTop(isVertical() ? Size{0, total} : Size{total, 0});
    updateCells();
}

TableViewCellPtr TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    auto cell = freed_.front();
    freed_.pop_front();
    return cell;
}

TableViewCellPtr TableView::cellAtIndex(int index) const {
    auto it = used_.find(index);
    return it == used_.end() ? nullptr : it->second;
}

void TableView::updateCellAtIndex(int index) {
    if (!used_.count(index)) return;
    recycle(index);
    updateCells();
}

std::vector<TableViewCellPtr> TableView::getCellsInUse() const {
    std::vector<TableViewCellPtr> out;
    for (auto& [i, cell] : used_) out.push_back(cell);
    return out;
}

int TableView::cellIndexAt(Vec2 worldPoint) const {
    Vec2 local = getInnerContainer()->convertToNodeSpace(worldPoint);
    for (auto& [i, cell] : used_)
        if (cellRect(i).containsPoint(local)) return i;
    return -1;
}

bool TableView::onTouchBegan(Touch& t) {
    if (!ScrollView::onTouchBegan(t)) return false;
    touchedIndex_ = cellIndexAt(t.location);
    return true;
}

void TableView::onTouchEnded(Touch& t) {
    // Both values are read before the base class handles the release, because that ends the hold
    // on the touch.
    bool holding = isHoldingTouch(t.id);
    int index = touchedIndex_;
    touchedIndex_ = -1;
    ScrollView::onTouchEnded(t);
    if (!holding || index < 0 || !touched_) return;
    if (!isTapMove(getTouchBeganPosition(), t.location)) return;
    if (!hitTestWidget(t.location) || !isInsideClippingAncestors(t.location)) return;
    if (cellIndexAt(t.location) != index) return;
    // Looked up again by index, so a cell replaced during the base handling is reported as it is
    // now.
    auto cell = cellAtIndex(index);
    if (!cell) return;
    auto keep = shared_from_this();
    auto cb = touched_;
    cb(this, cell.get());
}

void TableView::onTouchCancelled(Touch& t) {
    touchedIndex_ = -1;
    ScrollView::onTouchCancelled(t);
}

void TableView::onStructureFound() {
    if (!dropClonedCells_) return;
    dropClonedCells_ = false;
    // A copy starts empty: its cells come from its own data source.
    Layout* inner = container();
    // A copy of the list, so that removing children does not disturb the loop.
    auto kids = inner->getChildren();
    for (auto& k : kids)
        if (std::dynamic_pointer_cast<TableViewCell>(k)) inner->removeChild(k);
}

void TableView::copyTableViewProperties(const TableView& from) {
    copyScrollViewProperties(from);
    fillOrder_ = from.fillOrder_;
    // The sources and the touch callback are not copied here; the copied cells are dropped once
    // the inner container is found.
    dropClonedCells_ = true;
}

NodePtr TableView::cloneSelf() const {
    auto t = std::make_shared<TableView>();
    t->copyTableViewProperties(*this);
    return t;
}

}  // namespace stage::ui
