/*
 * Lays pages out in slots as large as the view, tracks the current page and turns a released drag
 * into a glide to one page. Layout and release both place the content through pagePosition, so a
 * page rests at the same spot whichever path moved it. A release sets turnPending_ and starts an
 * auto scroll; when that ends, onScrollFinished clears the flag and runs the page callback.
 * current_ changes when a turn starts, not when it ends, and each layout clamps it again.
 */
#include "stage/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace stage::ui {

namespace {
constexpr float kFlickSpeed = 300;
constexpr float kSnapSeconds = 0.3f;
}  // namespace

PageView::PageView() {
    ScrollView::setDirection(ScrollDirection::Horizontal);
    setBounceEnabled(true);
    setInertiaScrollEnabled(false);
    setScrollBarEnabled(false);
}

std::shared_ptr<PageView> PageView::create() {
    return std::make_shared<PageView>();
}

int PageView::clampIndex(int index) const {
    int n = static_cast<int>(rawCount());
    // std::clamp needs low <= high, which n - 1 would break without pages.
    return n == 0 ? 0 : std::clamp(index, 0, n - 1);
}

void PageView::addPage(NodePtr page) {
    pushBackCustomItem(std::move(page));
}

void PageView::insertPage(NodePtr page, std::size_t index) {
    // The page in view stays in view.
    ensureAdopted();
    // With current_ 2, inserting at 1 or 2 makes it 3 and inserting at 3 leaves it. It changes
    // before the insert, so a layout caused by the insert already uses the new index.
    if (rawCount() > 0 && index <= static_cast<std::size_t>(current_)) ++current_;
    insertCustomItem(std::move(page), index);
}

void PageView::removePageAtIndex(std::size_t index) {
    ensureAdopted();
    if (index >= rawItems().size()) return;
    // Removing the current page keeps the number, so the next page moves up into it. If it was the
    // last, arrangeItems clamps: page 2 of 0..2 becomes 1.
    if (index < static_cast<std::size_t>(current_)) --current_;
    removeItem(index);
}

void PageView::removePage(const Node* page) {
    int i = getIndex(page);
    if (i >= 0) removePageAtIndex(static_cast<std::size_t>(i));
}

void PageView::removeAllPages() {
    current_ = 0;
    removeAllItems();
}

NodePtr PageView::getPageByTag(int tag) const {
    if (hasItemSource()) {
        for (const auto& [i, page] : getItemsInWindow())
            if (page->getTag() == tag) return page;
        return nullptr;
    }
    for (const auto& p : getItems())
        if (p->getTag() == tag) return p;
    return nullptr;
}

int PageView::getCurrentPageIndex() const {
    return getItemCount() == 0 ? -1 : current_;
}

Vec2 PageView::pagePosition(int index) const {
    Size view = getContentSize();
    // Page 2 in a view 200 wide gives x -400. Vertically, three pages in a view 100 high run from
    // y -200 (page 0) to 0 (page 2).
    Vec2 p = isVertical() ? Vec2{0, minPosition().y + static_cast<float>(index) * view.height}
                          : Vec2{-static_cast<float>(index) * view.width, 0};
    return clampPosition(p);
}

void PageView::setCurrentPageIndex(int index) {
    if (index < 0 || index >= static_cast<int>(getItemCount())) return;
    // Set before the scroll, which ends inside the call: a callback still pending from a release
    // then reads the new index.
    current_ = index;
    // Comes to rest at once: a turn the finger asked for is reported now.
    startAutoScroll(pagePosition(index), 0, false);
}

void PageView::scrollToPage(int index, float seconds) {
    if (index < 0 || index >= static_cast<int>(getItemCount())) return;
    current_ = index;
    startAutoScroll(pagePosition(index), seconds, true);
}

float PageView::slotLength() const {
    return viewLength();
}

float PageView::slotOffset() const {
    Size s = sourceItemSize();
    return (viewLength() - (isVertical() ? s.height : s.width)) / 2;
}

float PageView::sourceLength() const {
    return static_cast<float>(rawCount()) * viewLength();
}

std::pair<std::size_t, std::size_t> PageView::windowRange() const {
    auto [first, last] = ListView::windowRange();
    std::size_t n = rawCount();
    // First above last means an empty window.
    if (n == 0) return {1, 0};
    // The pages beside the current one are ready for the next turn.
    auto cur = static_cast<std::size_t>(clampIndex(current_));
    std::size_t lo = cur > 0 ? cur - 1 : 0, hi = std::min(cur + 1, n - 1);
    if (first > last) return {lo, hi};
    // One unbroken range covers both: a base range of 0..1 with current page 3 of 5 gives 0..4.
    return {std::min(first, lo), std::max(last, hi)};
}

void PageView::arrangeItems() {
    if (hasItemSource()) {
        ListView::arrangeItems();
    } else {
        beginArrange();
        const auto& pages = rawItems();
        Size view = getContentSize();
        auto n = static_cast<float>(pages.size());
        setInnerSizeKeepingTop(isVertical() ? Size{0, n * view.height} : Size{n * view.width, 0});
        Size inner = effectiveInnerSize();
        std::vector<Span> spans;
        spans.reserve(pages.size());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            auto k = static_cast<float>(i);
            // Vertical slots count down from the top: of three pages 100 high, page 0 starts at y
            // 200 and page 2 at 0.
            Vec2 slot =
                isVertical() ? Vec2{0, inner.height - (k + 1) * view.height} : Vec2{k * view.width, 0};
            Size s = pages[i]->getContentSize();
            Vec2 a = pages[i]->getAnchorPoint();
            pages[i]->setPosition(slot.x + (view.width - s.width) / 2 + a.x * s.width,
                                  slot.y + (view.height - s.height) / 2 + a.y * s.height);
            float len = isVertical() ? s.height : s.width;
            // Spans run from the first page on and cover the page, not its slot: page 1, 60 long
            // in a view of 100, spans 120 to 180.
            float start = k * viewLength() + (viewLength() - len) / 2;
            spans.push_back({start, start + len});
        }
        setSpans(std::move(spans));
        finishArrange();
    }
    current_ = clampIndex(current_);
    // Content under a finger or in a glide keeps its course; only resting content is put back on
    // its page.
    if (!isDragging() && !isAutoScrolling() && rawCount() > 0) {
        getInnerContainer()->setPosition(pagePosition(current_));
        onInnerMoved();
    }
}

void PageView::onReleased(bool dragged, Vec2 velocity, bool cancelled) {
    int n = static_cast<int>(getItemCount());
    if (n == 0) {
        ScrollView::onReleased(dragged, velocity, cancelled);
        return;
    }
    int target = current_;
    if (dragged) {
        Size view = getContentSize();
        Vec2 p = getInnerContainerPosition();
        float at = isVertical() ? (p.y - minPosition().y) / view.height : -p.x / view.width;
        int nearest = clampIndex(static_cast<int>(std::lround(at)));
        Vec2 b = getTouchBeganPosition(), e = getTouchEndPosition();
        // Positive: towards the next page.
        float moved = isVertical() ? e.y - b.y : b.x - e.x;
        float speed = isVertical() ? velocity.y : -velocity.x;
        target = nearest;
        // Distance and flick count only if the nearest page is still the current one, so a long
        // drag gains no extra page. The backward test comes last and wins when the two disagree.
        if (nearest == current_) {
            if (moved >= turnThreshold_ || speed >= kFlickSpeed) target = clampIndex(current_ + 1);
            if (moved <= -turnThreshold_ || speed <= -kFlickSpeed) target = clampIndex(current_ - 1);
        }
    }
    current_ = target;
    // A cancelled touch glides too but reports nothing. The flag must be set first, because a
    // scroll of zero seconds finishes inside startAutoScroll.
    turnPending_ = !cancelled;
    Vec2 to = pagePosition(target);
    bool there = to.distance(getInnerContainerPosition()) < 0.5f;
    startAutoScroll(to, there ? 0 : kSnapSeconds, true);
}

void PageView::onScrollFinished() {
    ScrollView::onScrollFinished();
    if (!turnPending_) return;
    // Cleared before the callback, which may itself turn the page and so come back here.
    turnPending_ = false;
    if (!pageCallback_) return;
    auto keep = shared_from_this();
    auto cb = pageCallback_;
    cb(this, EventType::Turning);
}

void PageView::copyPageViewProperties(const PageView& from) {
    copyListViewProperties(from);
    current_ = from.current_;
    turnThreshold_ = from.turnThreshold_;
}

NodePtr PageView::cloneSelf() const {
    auto v = std::make_shared<PageView>();
    v->copyPageViewProperties(*this);
    return v;
}

}  // namespace stage::ui
