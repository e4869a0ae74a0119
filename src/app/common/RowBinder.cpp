/*
 * Turns a JSON list into rows cloned from a template node, by a route that bind picks from the
 * container's type. A TableView and a ListView ask for rows through callbacks, a container with a
 * placement gets the rows near the visible area, and any other node gets them all at once. The
 * routes share list_, so size() and the index checks follow the latest bind. Taps come back
 * through report, from the table's cell callback or from the listeners makeRow attaches. Callbacks
 * given to the engine hold the binder weakly, so its owner must keep it while rows should fill and
 * answer.
 */
#include "app/common/RowBinder.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "stage/Touch.h"
#include "stage/ui/ListView.h"
#include "stage/ui/TableView.h"

namespace {
// A table's row is the only child of its cell; it keeps this name unless the fill renames it.
constexpr const char* kTableRowName = "item";

stage::NodePtr rowOf(const stage::NodePtr& cell) {
    return cell && !cell->getChildren().empty() ? cell->getChildren().front() : nullptr;
}

// The walk starts at the parent, so a ScrollView that is itself the tap target does not count as
// its own container.
bool anyContainerDragging(const stage::Node& node) {
    for (const stage::Node* n = node.getParent(); n; n = n->getParent())
        if (auto* sv = dynamic_cast<const stage::ui::ScrollView*>(n); sv && sv->isDragging()) return true;
    return false;
}

// A row's own widgets must not take the touch from the table, which reports the tap on the row.
void passTouches(const stage::NodePtr& node) {
    if (auto w = std::dynamic_pointer_cast<stage::ui::Widget>(node)) {
        w->setTouchEnabled(false);
        w->setSwallowTouches(false);
    }
}
}  // namespace

RowBinder::RowBinder(stage::NodePtr container, stage::NodePtr rowTemplate, Fill fill)
    : container_(std::move(container)), template_(std::move(rowTemplate)), fill_(std::move(fill)) {}

// weak_from_this and shared_from_this need an object already owned by a shared_ptr, so this is the
// way in; make_shared could not reach the private constructor.
std::shared_ptr<RowBinder> RowBinder::create(stage::NodePtr container, stage::NodePtr rowTemplate,
                                             Fill fill) {
    return std::shared_ptr<RowBinder>(
        new RowBinder(std::move(container), std::move(rowTemplate), std::move(fill)));
}

std::shared_ptr<stage::ui::TableView> RowBinder::tableIn(const stage::NodePtr& panel) {
    if (!panel) return nullptr;
    auto table = stage::ui::TableView::create(panel->getContentSize());
    table->setName("tableView");
    table->setDirection(stage::ui::ScrollDirection::Vertical);
    table->setVerticalFillOrder(stage::ui::TableView::FillOrder::TopDown);
    table->setScrollBarEnabled(false);
    panel->addChild(table);
    return table;
}

// Slot 0 exists from the start and is overwritten here. Rows already wired keep their old target
// but call the new handler, since report reads the slot when the tap comes.
void RowBinder::onTap(Tap tap, std::string target) {
    taps_[0] = {std::move(target), std::move(tap)};
}

void RowBinder::addTap(std::string target, Tap tap) {
    taps_.push_back({std::move(target), std::move(tap)});
}

// clearRows must run first, as it works on the old container_. The flag is lowered so that a table
// given here gets its sources at the next bind.
void RowBinder::setContainer(stage::NodePtr container) {
    clearRows();
    container_ = std::move(container);
    tableWired_ = false;
}

void RowBinder::placeRows(stage::Vec2 first, stage::Vec2 step) {
    placement_ = Placement{first, step};
}

// A JSON object has a size too; the array test keeps its members from being counted as rows.
std::size_t RowBinder::size() const {
    return list_ && list_->is_array() ? list_->size() : 0;
}

// For placed rows rows_ mirrors placed_, so the one loop detaches both kinds.
void RowBinder::clearRows() {
    if (auto list = std::dynamic_pointer_cast<stage::ui::ListView>(container_)) {
        list->removeAllItems();
    } else {
        for (auto& row : rows_) row->removeFromParent();
    }
    rows_.clear();
    placed_.clear();
}

void RowBinder::bind(std::shared_ptr<const Json> list) {
    // Stored before a route is chosen, because size(), makeRow and the table's sources all read
    // list_ rather than an argument.
    list_ = std::move(list);
    if (auto table = std::dynamic_pointer_cast<stage::ui::TableView>(container_)) {
        wireTable();
        table->reloadData();
        return;
    }
    if (auto listView = std::dynamic_pointer_cast<stage::ui::ListView>(container_)) {
        bindList(*listView);
        return;
    }
    clearRows();
    if (!container_ || !template_) return;
    if (placement_) {
        if (auto view = dynamic_cast<stage::ui::ScrollView*>(container_->getParent())) {
            std::weak_ptr<RowBinder> weak = weak_from_this();
            view->setContentMovedListener([weak] {
                if (auto self = weak.lock()) self->updatePlaced();
            });
        }
        updatePlaced();
        return;
    }
    for (std::size_t i = 0; i < size(); ++i) {
        auto row = makeRow(i);
        container_->addChild(row);
        rows_.push_back(row);
    }
}

namespace {
// The indices i, as reals, for which [origin + i * step, + length) meets [lo, hi); nullopt: all.
std::optional<std::pair<double, double>> meeting(double origin, double step, double length, double lo,
                                                 double hi) {
    // With no step the rows share one span on this axis. Either it meets the area and the axis
    // sets no limit, or no row can meet it and the reversed pair 1, 0 empties the range.
    if (step == 0) {
        if (origin < hi && origin + length > lo) return std::nullopt;
        return std::pair{1.0, 0.0};
    }
    // Row i meets the area when a < i < b; a negative step turns both inequalities round, hence
    // the swap. With origin 0, step 100, length 80 and area 150 to 400, a is 0.7 and b is 4, which
    // gives rows 1 to 3: row 1 covers 100 to 180, and row 4 would only touch 400.
    double a = (lo - length - origin) / step, b = (hi - origin) / step;
    if (step < 0) std::swap(a, b);
    // Open at both ends: a row that only touches the area is not in it.
    return std::pair{std::floor(a) + 1, std::ceil(b) - 1};
}
}  // namespace

// First and last index, both included; {1, 0} stands for no rows.
std::pair<std::size_t, std::size_t> RowBinder::placedRange() const {
    const std::size_t n = size();
    if (n == 0 || !container_ || !template_ || !placement_) return {1, 0};
    stage::Rect area = container_->nearScreenBox();
    if (auto* view = dynamic_cast<const stage::ui::ScrollView*>(container_->getParent());
        view && view->isClippingEnabled()) {
        stage::Size v = view->getContentSize();
        stage::Rect seen = container_->boxFrom(view->getNodeToWorldTransform(), {0, 0, v.width, v.height});
        float x0 = std::max(area.minX(), seen.minX()), x1 = std::min(area.maxX(), seen.maxX());
        float y0 = std::max(area.minY(), seen.minY()), y1 = std::min(area.maxY(), seen.maxY());
        // Where the two boxes do not overlap the differences are negative, so they are held at 0.
        area = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    stage::Size s = template_->getContentSize();
    stage::Vec2 a = template_->getAnchorPoint();
    const auto& p = *placement_;
    double lo = 0, hi = static_cast<double>(n - 1);
    // A placement gives the anchor point, while meeting wants the lower edge: with first.x 300,
    // width 200 and anchor 0.5 a row starts at 200. Rows must satisfy both axes, so the loop
    // narrows one common range.
    for (auto r : {meeting(p.first.x - a.x * s.width, p.step.x, s.width, area.minX(), area.maxX()),
                   meeting(p.first.y - a.y * s.height, p.step.y, s.height, area.minY(), area.maxY())}) {
        if (!r) continue;
        lo = std::max(lo, r->first);
        hi = std::min(hi, r->second);
    }
    if (lo > hi) return {1, 0};
    // lo never falls below 0 and hi is at least lo here, so neither cast meets a negative number.
    return {static_cast<std::size_t>(lo), static_cast<std::size_t>(hi)};
}

void RowBinder::updatePlaced() {
    if (!placement_ || !container_) return;
    // A fill runs inside makeRow and may drop the last outside reference to the binder, which the
    // loops below still use.
    auto keep = shared_from_this();
    auto [first, last] = placedRange();
    // A row still in range is kept without a new fill. A bind shows new entries only because it
    // has emptied placed_ through clearRows first.
    for (auto it = placed_.begin(); it != placed_.end();) {
        if (first <= last && it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        it->second->removeFromParent();
        it = placed_.erase(it);
    }
    for (std::size_t i = first; first <= last && i <= last; ++i) {
        if (placed_.count(i)) continue;
        auto row = makeRow(i);
        auto k = static_cast<float>(i);
        // Set after the fill, so it overrides a position the fill gave. With first (50, 600) and
        // step (0, -120), row 3 stands at (50, 240).
        row->setPosition(placement_->first + placement_->step * k);
        container_->addChild(row);
        placed_[i] = std::move(row);
    }
    // The map is ordered by index, so rows_ comes out in list order even when scrolling back added
    // lower rows last.
    rows_.clear();
    for (auto& [i, row] : placed_) rows_.push_back(row);
}

void RowBinder::bindList(stage::ui::ListView& list) {
    if (!template_) {
        list.removeAllItems();
        return;
    }
    // Every row is a fresh copy of the template, made when it comes into view and dropped when it
    // leaves: a fill never meets what it or a tap left on another entry's row.
    std::weak_ptr<RowBinder> weak = weak_from_this();
    list.setItemSource(size(), template_->getContentSize(), [weak](std::size_t index) -> stage::NodePtr {
        auto self = weak.lock();
        if (!self || index >= self->size()) return nullptr;
        return self->makeRow(index);
    });
}

// The index must be below size(), as the entry is read unchecked. The row is shown before the fill
// so that the fill can hide it, and taps are wired after it because wireTap looks at names and
// touch flags the fill may have changed.
stage::NodePtr RowBinder::makeRow(std::size_t index) {
    auto row = template_->clone();
    row->setVisible(true);
    if (fill_) fill_(*row, (*list_)[index], index);
    for (std::size_t slot = 0; slot < taps_.size(); ++slot) wireTap(row, index, slot);
    return row;
}

// Wired once per table: the count and cell sources look up list_ when asked, so a later bind needs
// only reloadData.
void RowBinder::wireTable() {
    auto table = std::dynamic_pointer_cast<stage::ui::TableView>(container_);
    if (tableWired_ || !table) return;
    tableWired_ = true;
    std::weak_ptr<RowBinder> weak = weak_from_this();
    table->setNumberOfCellsSource([weak](stage::ui::TableView*) {
        auto self = weak.lock();
        return self ? static_cast<int>(self->size()) : 0;
    });
    // Copied at wiring, so a template resized later does not change the cells until setContainer
    // leads to a new wiring.
    auto rowSize = template_ ? template_->getContentSize() : stage::Size{};
    table->setCellSizeSource([rowSize](stage::ui::TableView*, int) { return rowSize; });
    table->setCellSource([weak](stage::ui::TableView* t, int index) {
        auto cell = t->dequeueCell();
        if (!cell) cell = stage::ui::TableViewCell::create();
        auto self = weak.lock();
        if (!self || !self->template_ || index < 0 || static_cast<std::size_t>(index) >= self->size())
            return cell;
        // Only a cell without a row clones the template. A reused cell changes its index, so its
        // row gets no tap listeners bound to one.
        auto row = rowOf(cell);
        if (!row) {
            row = self->template_->clone();
            row->setName(kTableRowName);
            row->setVisible(true);
            row->setAnchorPoint({0, 0});
            row->setPosition(0, 0);
            passTouches(row);
            cell->addChild(row);
        }
        auto i = static_cast<std::size_t>(index);
        if (self->fill_) self->fill_(*row, (*self->list_)[i], i);
        return cell;
    });
    // The index is read from the cell at the tap, since a reused cell stands for different entries
    // over time. Only slot 0 is reported.
    table->setCellTouchedCallback([weak](stage::ui::TableView*, stage::ui::TableViewCell* cell) {
        auto self = weak.lock();
        if (self && cell && cell->getIdx() >= 0) self->report(static_cast<std::size_t>(cell->getIdx()));
    });
}

stage::NodePtr RowBinder::rowAt(std::size_t index) const {
    if (auto table = std::dynamic_pointer_cast<stage::ui::TableView>(container_)) {
        return rowOf(table->cellAtIndex(static_cast<int>(index)));
    }
    if (auto list = std::dynamic_pointer_cast<stage::ui::ListView>(container_)) return list->getItem(index);
    if (placement_) {
        auto it = placed_.find(index);
        return it == placed_.end() ? nullptr : it->second;
    }
    return index < rows_.size() ? rows_[index] : nullptr;
}

void RowBinder::report(std::size_t index, std::size_t slot) {
    if (slot >= taps_.size() || !taps_[slot].tap || index >= size()) return;
    // Held for the call: the handler may bind a new list, or drop the binder.
    auto keep = shared_from_this();
    // The entry passed on is a reference into the list, so this copy keeps it valid if the handler
    // binds another. The handler is copied too, as it may call onTap and replace the function
    // being run.
    auto list = list_;
    auto tap = taps_[slot].tap;
    tap(index, (*list)[index]);
}

void RowBinder::wireTap(const stage::NodePtr& row, std::size_t index, std::size_t slot) {
    const TapSlot& wanted = taps_[slot];
    // An empty target means the whole row, which belongs to slot 0 alone, so a later slot without
    // a name is left unwired.
    if (!wanted.tap || (slot > 0 && wanted.target.empty())) return;
    auto target = wanted.target.empty() ? row : row->findByName(wanted.target);
    if (!target) return;
    if (auto widget = std::dynamic_pointer_cast<stage::ui::Widget>(target);
        widget && widget->isTouchEnabled())
        wireWidgetTap(*widget, index, slot);
    else
        wireNodeTap(target, index, slot);
}

void RowBinder::wireWidgetTap(stage::ui::Widget& widget, std::size_t index, std::size_t slot) {
    std::weak_ptr<RowBinder> weak = weak_from_this();
    auto dragged = std::make_shared<bool>(false);
    // Shared with the container, so that a drag that starts on it scrolls the list; the widget's
    // own end rule is the containers' tap rule.
    widget.setSwallowTouches(false);
    widget.addTouchEventListener(
        [weak, index, slot, dragged](stage::ui::Widget* w, stage::ui::TouchEventType type) {
            using stage::ui::TouchEventType;
            if (type == TouchEventType::Began) {
                *dragged = false;
                w->setScale(0.95f);
            } else if (type == TouchEventType::Moved) {
                // Once set, the flag stays until the next Began, so a drag that has stopped before
                // the finger lifts still rules out the tap.
                if (anyContainerDragging(*w)) *dragged = true;
            } else {
                // Comes before the early return, so a touch that ends without a tap does not leave
                // the widget shrunk.
                w->setScale(1);
                if (type != TouchEventType::Ended || *dragged) return;
                if (auto self = weak.lock()) self->report(index, slot);
            }
        });
}

void RowBinder::wireNodeTap(const stage::NodePtr& target, std::size_t index, std::size_t slot) {
    std::weak_ptr<RowBinder> weak = weak_from_this();
    auto dragged = std::make_shared<bool>(false);
    auto listener = stage::TouchListener::create();
    listener->swallowTouches = false;
    // The target holds this listener, so a strong pointer in its callbacks would form a cycle and
    // keep the row alive after removal.
    std::weak_ptr<stage::Node> weakTarget = target;
    listener->onTouchBegan = [weakTarget, dragged](stage::Touch& t) {
        auto n = weakTarget.lock();
        // The hit test alone would accept a touch on a part of the row that a clipping ancestor
        // hides.
        if (!n || !n->isVisibleInTree() || !n->hitTest(t.location) ||
            !n->isInsideClippingAncestors(t.location))
            return false;
        *dragged = false;
        return true;
    };
    listener->onTouchMoved = [weakTarget, dragged](stage::Touch&) {
        if (auto n = weakTarget.lock(); n && anyContainerDragging(*n)) *dragged = true;
    };
    listener->onTouchEnded = [weak, weakTarget, dragged, index, slot](stage::Touch& t) {
        auto n = weakTarget.lock();
        if (!n || *dragged || !n->hitTest(t.location)) return;
        if (!stage::ui::Widget::isTapForAncestors(*n, t.startLocation, t.location, t.id)) return;
        if (auto self = weak.lock()) self->report(index, slot);
    };
    target->addTouchListener(listener);
}
