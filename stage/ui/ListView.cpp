/*
 * Keeps a list's items in one line inside the scroll view's inner container, either nodes handed
 * over one by one (items_) or nodes a maker builds for the current window (shown_). Changes set
 * layoutDirty_ and ask for a layout; arrangeItems later sizes the container first and then places
 * the items, because positions are measured from its far edge. With a maker, updateWindow then
 * compares shown_ with windowRange and makes or drops nodes. Operations that change the items call
 * ensureAdopted before touching items_, since adoption itself can add to it. The flags arranging_
 * and updatingWindow_ keep the list's own moves and child changes from starting another pass.
 */
#include "stage/ui/ListView.h"

#include <algorithm>
#include <cmath>

namespace stage::ui {

ListView::ListView() = default;

std::shared_ptr<ListView> ListView::create() {
    return std::make_shared<ListView>();
}

// Any direction but Horizontal is stored as Vertical, so the rest of the class has just two axes
// to handle. Spans and inner size depend on the axis, hence the new layout.
void ListView::setDirection(ScrollDirection d) {
    ScrollView::setDirection(d == ScrollDirection::Horizontal ? d : ScrollDirection::Vertical);
    itemsChanged();
}

// Turns the child positions saved by copyListViewProperties into this list's own nodes. With
// children {A, B, C} and clonedOrder_ {2, 0}, items_ becomes {C, A}. Positions past the last child
// are skipped, and without a pending clone items_ is left alone.
void ListView::onStructureFound() {
    if (!clonePending_) return;
    clonePending_ = false;
    const auto& kids = container()->getChildren();
    items_.clear();
    for (std::size_t i : clonedOrder_)
        if (i < kids.size()) items_.push_back(kids[i]);
    clonedOrder_.clear();
    indexStale_ = true;
}

void ListView::onAdopted(const std::vector<NodePtr>& nodes) {
    items_.insert(items_.end(), nodes.begin(), nodes.end());
    indexStale_ = true;
    itemsChanged();
}

void ListView::onEnter() {
    ScrollView::onEnter();
    // A list changed before anything owned it could not ask for its layout then.
    if (layoutDirty_) requestLayout();
}

const std::vector<NodePtr>& ListView::getItems() const {
    ensureStructure();
    return items_;
}

// With an item source this is the full count, not the number of nodes held, so jumpToItem accepts
// items that have no node yet.
std::size_t ListView::getItemCount() const {
    ensureStructure();
    return maker_ ? sourceCount_ : items_.size();
}

NodePtr ListView::getItem(std::size_t index) const {
    ensureStructure();
    if (maker_) {
        auto it = shown_.find(index);
        return it == shown_.end() ? nullptr : it->second;
    }
    return index < items_.size() ? items_[index] : nullptr;
}

const std::map<std::size_t, NodePtr>& ListView::getItemsInWindow() const {
    ensureStructure();
    return shown_;
}

// With an item source the few held nodes are searched directly. Otherwise a node-to-index map
// answers, and it is rebuilt only on the first query after a change has marked it stale.
int ListView::getIndex(const Node* item) const {
    ensureStructure();
    if (maker_) {
        for (const auto& [i, node] : shown_)
            if (node.get() == item) return static_cast<int>(i);
        return -1;
    }
    if (indexStale_) {
        indexOf_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i) indexOf_[items_[i].get()] = i;
        indexStale_ = false;
    }
    auto it = indexOf_.find(item);
    return it == indexOf_.end() ? -1 : static_cast<int>(it->second);
}

void ListView::pushBackCustomItem(NodePtr item) {
    // Adoption can append to items_, so it has to happen before the size is read as the insertion
    // index.
    ensureAdopted();
    insertCustomItem(std::move(item), items_.size());
}

void ListView::insertCustomItem(NodePtr item, std::size_t index) {
    if (!item) return;
    ensureAdopted();
    // A list has either a source or handed-over items: the first node inserted drops the source
    // and its nodes.
    if (maker_) {
        dropSourceNodes();
        maker_ = nullptr;
    }
    container()->addChild(item, item->getLocalZOrder());
    index = std::min(index, items_.size());
    // An append moves no other item, so a valid map just gains one entry and a run of appends
    // costs no rebuild. An insertion further forward shifts later indices and marks the map stale.
    // This reads item, so it must come before the move into items_.
    if (index == items_.size() && !indexStale_)
        indexOf_[item.get()] = index;
    else
        indexStale_ = true;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    itemsChanged();
}

void ListView::removeItem(std::size_t index) {
    ensureAdopted();
    if (index >= items_.size()) return;
    // This copy keeps the node alive once items_ lets go of it, so that it can still be taken out
    // of its parent.
    NodePtr item = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    indexStale_ = true;
    item->removeFromParent();
    itemsChanged();
}

void ListView::removeLastItem() {
    // The check for an empty list keeps size() - 1 from wrapping round to a huge index.
    if (!getItems().empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    ensureAdopted();
    dropSourceNodes();
    maker_ = nullptr;
    sourceCount_ = 0;
    // The nodes move to a local vector, so the list is already empty while they are being removed,
    // and their number is still there to compare with the child count.
    auto items = std::move(items_);
    items_.clear();
    indexOf_.clear();
    indexStale_ = false;
    Layout* inner = container();
    // Children that are not items must stay, so the container is emptied in one go only when the
    // counts match.
    if (inner->getChildrenCount() == items.size()) {
        // The usual case, the items alone: one pass over them instead of a search for each.
        inner->removeAllChildren();
    } else {
        for (auto& item : items) item->removeFromParent();
    }
    itemsChanged();
}

void ListView::pushBackDefaultItem() {
    if (model_) pushBackCustomItem(model_->clone());
}

void ListView::insertDefaultItem(std::size_t index) {
    if (model_) insertCustomItem(model_->clone(), index);
}

// Old items and old source nodes go before the new maker is stored, so no node made by the
// previous maker is left under an index of the new one. An empty maker gives a count of 0 and a
// list without a source.
void ListView::setItemSource(std::size_t count, Size itemSize, ItemMaker make) {
    ensureAdopted();
    if (!items_.empty()) removeAllItems();
    dropSourceNodes();
    maker_ = std::move(make);
    sourceCount_ = maker_ ? count : 0;
    sourceSize_ = itemSize;
    // The window's nodes exist when this returns, as a table's cells do after reloadData.
    arrangeItems();
}

void ListView::refillItems(std::size_t count, const std::function<void(std::size_t, Node&)>& refill) {
    ensureAdopted();
    if (!maker_) return;
    sourceCount_ = count;
    // Nodes past the new count go first, so refill is called only with valid indices. If 4 to 8
    // are held and the count becomes 6, then 6, 7 and 8 are removed and 4 and 5 refilled. The
    // final arrangeItems resizes the container and makes whatever the window now lacks.
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->first < count) {
            ++it;
            continue;
        }
        NodePtr node = std::move(it->second);
        it = shown_.erase(it);
        node->removeFromParent();
    }
    // A refill may change what is held (a node it removes); it walks a copy.
    auto held = shown_;
    for (auto& [i, node] : held)
        if (refill) refill(i, *node);
    arrangeItems();
}

void ListView::dropSourceNodes() {
    // The map is emptied before any node leaves its parent, so code that runs during a removal
    // finds no held nodes and cannot disturb this loop.
    auto shown = std::move(shown_);
    shown_.clear();
    for (auto& [i, node] : shown) node->removeFromParent();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    itemsChanged();
}

void ListView::setGravity(ListGravity g) {
    gravity_ = g;
    itemsChanged();
}

// Only marks and asks; several changes in a row share one arrangement, which clears the mark in
// beginArrange.
void ListView::itemsChanged() {
    layoutDirty_ = true;
    requestLayout();
}

void ListView::onContentChildChanged(Node&) {
    // Placing items and filling the window change the children too. Without this check each pass
    // would mark the layout dirty again.
    if (arranging_ || updatingWindow_) return;
    itemsChanged();
}

void ListView::layoutContentIfDirty() const {
    ensureLaidOut();
    const_cast<ListView*>(this)->updateWindow();
}

// The const_cast lets const queries bring the layout up to date. While an arrangement runs this
// does nothing, so queries made from inside it do not recurse.
void ListView::ensureLaidOut() const {
    if (layoutDirty_ && !arranging_ && structureReady()) const_cast<ListView*>(this)->arrangeItems();
}

void ListView::updateLayout() {
    ensureLaidOut();
}

// Arranges even when nothing is marked dirty, unlike updateLayout.
void ListView::doLayout() {
    ScrollView::doLayout();
    if (!arranging_ && structureReady()) arrangeItems();
}

float ListView::viewLength() const {
    Size view = getContentSize();
    return isVertical() ? view.height : view.width;
}

float ListView::innerLength() const {
    Size inner = effectiveInnerSize();
    return isVertical() ? inner.height : inner.width;
}

// Converts the container's position into distances from the start of the list. A vertical list
// flips the axis because y grows upwards: with length 500, view 300 and p.y = -200 the span is 0
// to 300, the top of the list; with p.y = 0 it is 200 to 500, the bottom. Without clipping the
// whole length counts, cut down only by the box near the screen.
ListView::Span ListView::windowSpan() const {
    Layout* inner = container();
    const float length = innerLength();
    Span span{0, length};
    if (isClippingEnabled()) {
        Vec2 p = inner->getPosition();
        span =
            isVertical() ? Span{length + p.y - viewLength(), length + p.y} : Span{-p.x, -p.x + viewLength()};
    }
    // What lies far off the screen is not in view either: a list sized to hold all its items (a row
    // that grows with its count) holds only the rows near the screen.
    Rect near = inner->nearScreenBox();
    float lo = isVertical() ? length - near.maxY() : near.minX();
    float hi = isVertical() ? length - near.minY() : near.maxX();
    return {std::max(span.start, lo), std::min(span.end, hi)};
}

float ListView::slotLength() const {
    return (isVertical() ? sourceSize_.height : sourceSize_.width) + margin_;
}

float ListView::slotOffset() const {
    return 0;
}

float ListView::sourceLength() const {
    if (sourceCount_ == 0) return 0;
    // The last item has no margin after it: 10 items of 40 with margin 5 take 10 * 45 - 5 = 445.
    return static_cast<float>(sourceCount_) * slotLength() - margin_;
}

ListView::Span ListView::sourceSpan(std::size_t index) const {
    float start = static_cast<float>(index) * slotLength() + slotOffset();
    return {start, start + (isVertical() ? sourceSize_.height : sourceSize_.width)};
}

// With items of 40, margin 10 and no offset, the slot is 50. For [100, 300), lo is floor(60 / 50)
// + 1 = 2 and hi is ceil(300 / 50) - 1 = 5; item 6 starts exactly at 300 and stays out. The result
// {1, 0} stands for an empty range.
std::pair<std::size_t, std::size_t> ListView::sourceRange(float from, float to) const {
    if (sourceCount_ == 0) return {1, 0};
    float slot = slotLength();
    std::size_t last = sourceCount_ - 1;
    // Items of no length all lie at the start.
    if (slot <= 0) return {0, last};
    float len = isVertical() ? sourceSize_.height : sourceSize_.width;
    float off = slotOffset();
    // Item i meets [from, to) when i * slot + off < to and i * slot + off + len > from.
    double lo = std::floor((static_cast<double>(from) - off - len) / slot) + 1;
    double hi = std::ceil((static_cast<double>(to) - off) / slot) - 1;
    if (hi < 0 || lo > static_cast<double>(last) || lo > hi) return {1, 0};
    // The bounds are clamped while still doubles, since converting a negative value to size_t is
    // undefined.
    auto first = static_cast<std::size_t>(std::max(0.0, lo));
    auto end = static_cast<std::size_t>(std::min(static_cast<double>(last), hi));
    return {first, end};
}

std::pair<std::size_t, std::size_t> ListView::windowRange() const {
    Span w = windowSpan();
    auto [first, last] = sourceRange(w.start, w.end);
    // An empty range must be returned as it is; widening {1, 0} would give {0, 1} and make two
    // nodes.
    if (first > last) return {first, last};
    // One more on either side, so that the next row is ready before it shows.
    return {first > 0 ? first - 1 : 0, std::min(last + 1, sourceCount_ - 1)};
}

// A position is where the anchor lies, so the anchor's share of the size is added to the box's
// corner. In a container 500 high, an item 40 high with span start 100 and anchor 0.5 has its top
// at 400 and its y at 380. A gravity that belongs to the other axis, such as Top in a vertical
// list, centres the item.
void ListView::placeAt(Node& item, Span span) const {
    Size s = item.getContentSize();
    Vec2 a = item.getAnchorPoint();
    Size inner = effectiveInnerSize();
    if (isVertical()) {
        float x0 = gravity_ == ListGravity::Left    ? 0
                   : gravity_ == ListGravity::Right ? inner.width - s.width
                                                    : (inner.width - s.width) / 2;
        float top = inner.height - span.start;
        item.setPosition(x0 + a.x * s.width, top - s.height + a.y * s.height);
    } else {
        float y0 = gravity_ == ListGravity::Bottom ? 0
                   : gravity_ == ListGravity::Top  ? inner.height - s.height
                                                   : (inner.height - s.height) / 2;
        item.setPosition(span.start + a.x * s.width, y0 + a.y * s.height);
    }
}

// Both starts and ends must not decrease, because appendContentInView searches by each of them. A
// negative margin can break this: an item of 100 followed by one of 10 with margin -50 gives 0 to
// 100 and 50 to 60.
void ListView::setSpans(std::vector<Span> spans) {
    spans_ = std::move(spans);
    spansOrdered_ = true;
    for (std::size_t i = 1; i < spans_.size() && spansOrdered_; ++i)
        spansOrdered_ = spans_[i].start >= spans_[i - 1].start && spans_[i].end >= spans_[i - 1].end;
}

void ListView::beginArrange() {
    // Adoption may call itemsChanged, so it comes before the dirty mark is cleared; this
    // arrangement already covers the adopted nodes.
    ensureAdopted();
    arranging_ = true;
    layoutDirty_ = false;
}

void ListView::finishArrange() {
    arranging_ = false;
}

void ListView::arrangeItems() {
    beginArrange();
    auto along = [this](float length) { return isVertical() ? Size{0, length} : Size{length, 0}; };
    if (maker_) {
        // The size is set before any placeAt, which measures a vertical item's place from the
        // container's height.
        setInnerSizeKeepingTop(along(sourceLength()));
        for (auto& [i, node] : shown_) placeAt(*node, sourceSpan(i));
        // updateWindow returns at once while arranging_ is set, so the flag must be cleared first.
        arranging_ = false;
        updateWindow();
        return;
    }
    float total = 0;
    for (const auto& item : items_) {
        Size s = item->getContentSize();
        total += isVertical() ? s.height : s.width;
    }
    // Margins lie only between items: three of 30 with margin 10 take 110.
    if (!items_.empty()) total += margin_ * static_cast<float>(items_.size() - 1);
    setInnerSizeKeepingTop(along(total));
    std::vector<Span> spans;
    spans.reserve(items_.size());
    float cursor = 0;
    for (const auto& item : items_) {
        Size s = item->getContentSize();
        float len = isVertical() ? s.height : s.width;
        spans.push_back({cursor, cursor + len});
        placeAt(*item, spans.back());
        cursor += len + margin_;
    }
    setSpans(std::move(spans));
    arranging_ = false;
}

void ListView::updateWindow() {
    if (!maker_ || updatingWindow_ || arranging_ || !structureReady()) return;
    // Makers, additions and removals can call back into the list; a nested call then returns at
    // once and does not alter shown_ under these loops.
    updatingWindow_ = true;
    auto [first, last] = windowRange();
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (first <= last && it->first >= first && it->first <= last) {
            ++it;
            continue;
        }
        NodePtr node = std::move(it->second);
        it = shown_.erase(it);
        node->removeFromParent();
    }
    Layout* inner = container();
    // The test first <= last is needed here as well, because both ends of an empty range are
    // ordinary indices.
    for (std::size_t i = first; first <= last && i <= last; ++i) {
        if (shown_.count(i)) continue;
        NodePtr node = maker_(i);
        // The maker may have replaced the source or dropped the list's items meanwhile.
        if (!maker_ || i >= sourceCount_) break;
        // An item without a node is not recorded in shown_, so its maker is asked again at the
        // next update while it stays in the window.
        if (!node) continue;
        // A maker may hand back a node that still hangs somewhere else; it is detached before it
        // joins this container.
        if (node->getParent()) node->removeFromParent(false);
        inner->addChild(node, node->getLocalZOrder());
        placeAt(*node, sourceSpan(i));
        shown_[i] = std::move(node);
    }
    updatingWindow_ = false;
}

void ListView::onInnerMoved() {
    if (!arranging_) updateWindow();
}

// Adds only the items that meet the view, leaving out the spare ones windowRange keeps at either
// side. It returns false, with nothing added to out, when the container's child count differs from
// the items' or the spans are not in order.
bool ListView::appendContentInView(std::vector<Node*>& out) {
    ensureLaidOut();
    // The list may have moved on the screen since the window was made (a screen sliding in).
    updateWindow();
    Layout* inner = container();
    std::size_t base = out.size();
    Span w = windowSpan();
    if (maker_) {
        if (inner->getChildrenCount() != shown_.size()) return false;
        auto [first, last] = sourceRange(w.start, w.end);
        for (const auto& [i, node] : shown_)
            if (first <= last && i >= first && i <= last) out.push_back(node.get());
    } else {
        if (!spansOrdered_ || spans_.size() != items_.size() || inner->getChildrenCount() != items_.size())
            return false;
        // Two binary searches find the first item ending after the window's start and the first
        // starting at or after its end. For spans 0-40, 50-90 and 100-140 and a window of 90 to
        // 100 both give 2, so nothing is added.
        auto first = std::partition_point(spans_.begin(), spans_.end(),
                                          [&](const Span& s) { return s.end <= w.start; }) -
                     spans_.begin();
        auto last = std::partition_point(spans_.begin(), spans_.end(),
                                         [&](const Span& s) { return s.start < w.end; }) -
                    spans_.begin();
        for (auto i = first; i < last; ++i) out.push_back(items_[static_cast<std::size_t>(i)].get());
    }
    // In drawing order, as the container's own children would be.
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(base), out.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->arrivalOrder() < b->arrivalOrder();
    });
    return true;
}

// The index must be in range, as both callers check. With a source the box is computed from the
// item size, with the same arithmetic as placeAt, because the item may have no node. For a box
// from y 360 to 400, a view of 300 and both y fractions at 1, the result before clamping is 300 -
// 400 = -100, which puts the item's top at the view's top.
Vec2 ListView::positionForItem(std::size_t index, Vec2 positionInView, Vec2 itemAnchor) const {
    Rect box;
    if (maker_) {
        Span span = sourceSpan(index);
        Size s = sourceSize_;
        Size inner = effectiveInnerSize();
        if (isVertical()) {
            float x0 = gravity_ == ListGravity::Left    ? 0
                       : gravity_ == ListGravity::Right ? inner.width - s.width
                                                        : (inner.width - s.width) / 2;
            box = {x0, inner.height - span.start - s.height, s.width, s.height};
        } else {
            float y0 = gravity_ == ListGravity::Bottom ? 0
                       : gravity_ == ListGravity::Top  ? inner.height - s.height
                                                       : (inner.height - s.height) / 2;
            box = {span.start, y0, s.width, s.height};
        }
    } else {
        const NodePtr& item = items_[index];
        Size s = item->getContentSize();
        Vec2 a = item->getAnchorPoint();
        Vec2 pos = item->getPosition();
        box = {pos.x - a.x * s.width, pos.y - a.y * s.height, s.width, s.height};
    }
    Vec2 point{box.origin.x + itemAnchor.x * box.size.width, box.origin.y + itemAnchor.y * box.size.height};
    Size view = getContentSize();
    return clampPosition({positionInView.x * view.width - point.x, positionInView.y * view.height - point.y});
}

void ListView::jumpToItem(std::size_t index, Vec2 positionInView, Vec2 itemAnchor) {
    if (index >= getItemCount()) return;
    // A scroll still running would otherwise carry the content away from the position set here.
    stopAutoScroll();
    moveInnerTo(positionForItem(index, positionInView, itemAnchor));
}

void ListView::scrollToItem(std::size_t index, Vec2 positionInView, Vec2 itemAnchor, float seconds) {
    if (index >= getItemCount()) return;
    startAutoScroll(positionForItem(index, positionInView, itemAnchor), seconds, true);
}

void ListView::copyListViewProperties(const ListView& from) {
    copyScrollViewProperties(from);
    margin_ = from.margin_;
    gravity_ = from.gravity_;
    model_ = from.model_ ? from.model_->clone() : nullptr;
    items_.clear();
    clonedOrder_.clear();
    // Saves each item's position among the source list's children rather than the node itself, as
    // the clone has to refer to its own children. The map spares a search through the children for
    // every item. onStructureFound uses the saved order once.
    const auto& kids = from.getInnerContainer()->getChildren();
    std::unordered_map<const Node*, std::size_t> at;
    for (std::size_t i = 0; i < kids.size(); ++i) at[kids[i].get()] = i;
    for (const auto& item : from.getItems())
        if (auto it = at.find(item.get()); it != at.end()) clonedOrder_.push_back(it->second);
    clonePending_ = true;
}

NodePtr ListView::cloneSelf() const {
    auto v = std::make_shared<ListView>();
    v->copyListViewProperties(*this);
    return v;
}

}  // namespace stage::ui
