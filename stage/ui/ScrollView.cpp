/*
 * Moves an inner container behind a clipped view, driven by the finger, by calls or by a scheduled
 * tick. A touch first stops running motion, then drags the content once it has gone tapThreshold_,
 * and its end goes to onReleased, which starts inertia, a bounce back or nothing. Auto scroll and
 * inertia share one ticker and end in onScrollFinished. The container's position runs from
 * minPosition() (top and right end shown) to 0 (bottom and left end), and clampPosition keeps that
 * range. Public calls go through ensureStructure first, since a fresh clone has no container of
 * its own yet.
 */
#include "stage/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "stage/Director.h"
#include "stage/Renderer.h"

namespace stage::ui {

namespace detail {

class InnerContainer final : public Layout {
public:
    std::string_view typeName() const override { return "InnerContainer"; }
    void appendDrawnChildren(std::vector<Node*>& out) override {
        // True means the view has filled the list itself; otherwise the children are gathered as
        // in a plain layout.
        if (auto* view = owner(); view && view->appendContentInView(out)) return;
        Layout::appendDrawnChildren(out);
    }

protected:
    void onChildGeometryChanged(Node& child) override {
        if (auto* view = owner()) view->onContentChildChanged(child);
    }
    // Null while the container has no scroll view as parent, so callers test it.
    ScrollView* owner() const { return dynamic_cast<ScrollView*>(getParent()); }
    NodePtr cloneSelf() const override {
        auto c = std::make_shared<InnerContainer>();
        c->copyLayoutProperties(*this);
        return c;
    }
};

// Drawn above the content; it asks its scroll view where the bars go.
class ScrollBar final : public Node {
public:
    std::string_view typeName() const override { return "ScrollBar"; }

protected:
    void draw(Renderer& renderer, const DrawState& state) override {
        if (auto* view = dynamic_cast<ScrollView*>(getParent())) view->drawBars(renderer, state);
    }
    NodePtr cloneSelf() const override {
        auto b = std::make_shared<ScrollBar>();
        b->copyNodeProperties(*this);
        return b;
    }
};

}  // namespace detail

namespace {
constexpr int kBarZ = 1 << 30;
constexpr float kBounceBackSeconds = 0.3f;
constexpr double kVelocityWindow = 0.1;
// Inertia: the speed falls by e every 1/kInertiaDecay seconds and stops below kInertiaStop.
constexpr float kInertiaDecay = 3.5f;
constexpr float kInertiaStop = 8;
// Slower releases settle where they are instead of gliding.
constexpr float kInertiaStart = 30;

bool scrollsX(ScrollDirection d) {
    return d == ScrollDirection::Horizontal || d == ScrollDirection::Both;
}
bool scrollsY(ScrollDirection d) {
    return d == ScrollDirection::Vertical || d == ScrollDirection::Both;
}
}  // namespace

ScrollView::ScrollView() {
    setTouchEnabled(true);
    setClippingEnabled(true);
    listener().interceptDescendants = true;
    ensureStructure();
}

ScrollView::~ScrollView() = default;

std::shared_ptr<ScrollView> ScrollView::create() {
    return std::make_shared<ScrollView>();
}

// Const because getters call it too: the first read may be what builds the structure. Children are
// adopted before the layout, so the layout finds them in the container.
void ScrollView::ensureStructure() const {
    ensureAdopted();
    layoutContentIfDirty();
}

void ScrollView::ensureAdopted() const {
    const_cast<ScrollView*>(this)->adoptChildren();
}

Layout* ScrollView::container() const {
    return inner_.get();
}

void ScrollView::adoptChildren() {
    // adopting_ makes a nested call return, should the adding and removing below lead back here.
    if (structureReady() || adopting_) return;
    adopting_ = true;
    // Holds its own references, so a child stays alive between leaving the view and joining the
    // container.
    std::vector<NodePtr> foreign;
    auto kids = getChildren();
    for (auto& c : kids) {
        if (c == inner_ || c == bar_) continue;
        if (!inner_) {
            // In a clone, the copied container and bar arrive as ordinary children; the first of
            // each is taken over instead of making a new one.
            if (auto in = std::dynamic_pointer_cast<detail::InnerContainer>(c)) {
                inner_ = std::move(in);
                continue;
            }
        }
        if (!bar_) {
            if (auto b = std::dynamic_pointer_cast<detail::ScrollBar>(c)) {
                bar_ = std::move(b);
                continue;
            }
        }
        foreign.push_back(c);
    }
    if (!inner_) {
        inner_ = std::make_shared<detail::InnerContainer>();
        addChild(inner_, 0);
    }
    if (!bar_) {
        bar_ = std::make_shared<detail::ScrollBar>();
        addChild(bar_, kBarZ);
    }
    // Both parts exist by now, but the foreign children have not moved into the container yet.
    onStructureFound();
    std::vector<NodePtr> adopted;
    for (auto& c : foreign) {
        removeChild(c.get(), false);
        // A second bar is dropped instead of becoming content.
        if (std::dynamic_pointer_cast<detail::ScrollBar>(c)) continue;
        inner_->addChild(c, c->getLocalZOrder());
        adopted.push_back(c);
    }
    adopting_ = false;
    if (!adopted.empty()) onAdopted(adopted);
}

void ScrollView::setDirection(ScrollDirection d) {
    direction_ = d;
    ensureStructure();
    // The new direction may pin an axis that was free before, so the position has to be clamped
    // again.
    applyInnerSize(false);
}

LayoutPtr ScrollView::getInnerContainer() const {
    ensureStructure();
    return inner_;
}

Size ScrollView::effectiveInnerSize() const {
    Size view = getContentSize();
    // innerSize_ keeps the size asked for, and the view's size only fills in here. Content
    // therefore gets its own size back when a view that outgrew it shrinks again.
    return {std::max(innerSize_.width, view.width), std::max(innerSize_.height, view.height)};
}

// Neither part is above 0. A view 100 high with content 300 high gives y -200, where the top of
// the content shows; at y 0 the bottom shows.
Vec2 ScrollView::minPosition() const {
    Size view = getContentSize(), eff = effectiveInnerSize();
    return {view.width - eff.width, view.height - eff.height};
}

Vec2 ScrollView::clampPosition(Vec2 p) const {
    Vec2 mn = minPosition();
    p.x = scrollsX(direction_) ? std::clamp(p.x, mn.x, 0.0f) : 0;
    // An axis that does not scroll is pinned to the left or the top, whatever the caller passed.
    p.y = scrollsY(direction_) ? std::clamp(p.y, mn.y, 0.0f) : mn.y;
    return p;
}

bool ScrollView::outOfBounds(Vec2 p) const {
    Vec2 c = clampPosition(p);
    return std::fabs(c.x - p.x) > 0.01f || std::fabs(c.y - p.y) > 0.01f;
}

bool ScrollView::canScrollX() const {
    return scrollsX(direction_) && effectiveInnerSize().width > getContentSize().width + 0.01f;
}

bool ScrollView::canScrollY() const {
    return scrollsY(direction_) && effectiveInnerSize().height > getContentSize().height + 0.01f;
}

void ScrollView::applyInnerSize(bool showTopLeft) {
    Size view = getContentSize();
    Size eff = effectiveInnerSize();
    Vec2 p = inner_->getPosition();
    // Content grows and shrinks at its bottom: what lies at the view's top stays there.
    float fromTop = p.y + inner_->getContentSize().height - view.height;
    // fromTop needs the old height, so it is read before this. In a view 100 high, content 300
    // high at y -150 sticks out 50 above the top; growing to 400 puts it at 100 + 50 - 400 = -250,
    // still 50 above.
    inner_->setContentSize(eff);
    if (showTopLeft)
        p = {0, view.height - eff.height};
    else
        p.y = view.height + fromTop - eff.height;
    inner_->setPosition(clampPosition(p));
    // Resizing runs the moved hook and callback but fires no Scrolling event.
    innerMoved();
}

void ScrollView::setContentSize(Size s) {
    Layout::setContentSize(s);
    ensureStructure();
    applyInnerSize(false);
}

void ScrollView::setInnerContainerSize(Size s) {
    ensureStructure();
    innerSize_ = s;
    // Setting the size from outside goes back to the top left; setInnerSizeKeepingTop is the
    // variant that holds the place.
    applyInnerSize(true);
}

void ScrollView::setInnerSizeKeepingTop(Size s) {
    ensureStructure();
    innerSize_ = s;
    applyInnerSize(false);
}

Size ScrollView::getInnerContainerSize() const {
    ensureStructure();
    return inner_->getContentSize();
}

void ScrollView::setInnerContainerPosition(Vec2 p) {
    ensureStructure();
    stopAutoScroll();
    // Taken as given, without clamping, and no Scrolling event is fired.
    inner_->setPosition(p);
    innerMoved();
}

Vec2 ScrollView::getInnerContainerPosition() const {
    ensureStructure();
    return inner_->getPosition();
}

void ScrollView::moveInnerTo(Vec2 p) {
    inner_->setPosition(p);
    innerMoved();
    fireScrollEvent(EventType::Scrolling);
}

void ScrollView::innerMoved() {
    onInnerMoved();
    // Returning early also matters during construction: setDirection in PageView's constructor
    // gets here, and shared_from_this() would throw before a shared_ptr owns the object.
    if (!contentMoved_) return;
    // The callback may drop the last outside reference to this view or replace itself; the two
    // copies keep both alive until it returns.
    auto keep = shared_from_this();
    auto cb = contentMoved_;
    cb();
}

void ScrollView::fireScrollEvent(EventType type) {
    if (!eventCallback_) return;
    auto keep = shared_from_this();
    auto cb = eventCallback_;
    cb(this, type);
}

void ScrollView::jumpToTop() {
    jumpToPercentVertical(0);
}
void ScrollView::jumpToBottom() {
    jumpToPercentVertical(100);
}
void ScrollView::jumpToLeft() {
    jumpToPercentHorizontal(0);
}
void ScrollView::jumpToRight() {
    jumpToPercentHorizontal(100);
}

void ScrollView::jumpToPercentVertical(float percent) {
    ensureStructure();
    stopAutoScroll();
    Vec2 p = inner_->getPosition();
    // Percent 0 is the top: with a minimum of -200, 25 gives -150. Values outside 0..100 are
    // caught by the clamp below.
    p.y = minPosition().y * (1 - percent / 100);
    moveInnerTo(clampPosition(p));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    ensureStructure();
    stopAutoScroll();
    Vec2 p = inner_->getPosition();
    p.x = minPosition().x * percent / 100;
    moveInnerTo(clampPosition(p));
}

void ScrollView::jumpToPercentBothDirection(Vec2 percent) {
    ensureStructure();
    stopAutoScroll();
    Vec2 mn = minPosition();
    moveInnerTo(clampPosition({mn.x * percent.x / 100, mn.y * (1 - percent.y / 100)}));
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
    scrollToPercentVertical(0, seconds, attenuated);
}
void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    scrollToPercentVertical(100, seconds, attenuated);
}
void ScrollView::scrollToLeft(float seconds, bool attenuated) {
    scrollToPercentHorizontal(0, seconds, attenuated);
}
void ScrollView::scrollToRight(float seconds, bool attenuated) {
    scrollToPercentHorizontal(100, seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    ensureStructure();
    Vec2 p = inner_->getPosition();
    p.y = minPosition().y * (1 - percent / 100);
    startAutoScroll(clampPosition(p), seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    ensureStructure();
    Vec2 p = inner_->getPosition();
    p.x = minPosition().x * percent / 100;
    startAutoScroll(clampPosition(p), seconds, attenuated);
}

void ScrollView::scrollToPercentBothDirection(Vec2 percent, float seconds, bool attenuated) {
    ensureStructure();
    Vec2 mn = minPosition();
    startAutoScroll(clampPosition({mn.x * percent.x / 100, mn.y * (1 - percent.y / 100)}), seconds,
                    attenuated);
}

float ScrollView::getScrolledPercentVertical() const {
    ensureStructure();
    float mn = minPosition().y;
    // Nothing to scroll; this also avoids dividing by zero.
    if (mn >= 0) return 0;
    // Not clamped: pulled 20 past the bottom with a minimum of -200, it returns 110.
    return (1 - inner_->getPosition().y / mn) * 100;
}

float ScrollView::getScrolledPercentHorizontal() const {
    ensureStructure();
    float mn = minPosition().x;
    if (mn >= 0) return 0;
    return inner_->getPosition().x / mn * 100;
}

// The target is used as it is, so callers clamp it first. A scroll that gets replaced fires no
// ScrollEnded of its own.
void ScrollView::startAutoScroll(Vec2 target, float seconds, bool attenuated) {
    inertia_.active = false;
    // With no duration, the Scrolling and ScrollEnded events both fire before this returns. The
    // old motion is cleared first, so a handler can start a new scroll.
    if (seconds <= 0) {
        auto_.active = false;
        stopTicking();
        moveInnerTo(target);
        onScrollFinished();
        return;
    }
    auto_ = {true, inner_->getPosition(), target, seconds, 0, attenuated};
    ensureTicking();
}

void ScrollView::stopAutoScroll() {
    auto_.active = false;
    inertia_.active = false;
    stopTicking();
}

void ScrollView::ensureTicking() {
    // An id alone does not prove that the ticker still runs, so the scheduler is asked as well.
    if (ticker_ && Director::instance().getScheduler().isScheduled(ticker_)) return;
    // The scheduler locks this node before each call and drops the entry with it.
    ticker_ = schedule([this](float dt) { tick(dt); }, 0);
}

void ScrollView::stopTicking() {
    if (!ticker_) return;
    unschedule(ticker_);
    ticker_ = 0;
}

void ScrollView::tick(float dt) {
    if (auto_.active) {
        auto_.elapsed += dt;
        // Capped at 1, so the last step lands on the target however long the frame was.
        float k = std::min(1.0f, auto_.elapsed / auto_.duration);
        // Attenuated scrolls start fast and slow down: at half the time, 1 - 0.5 cubed = 0.875 of
        // the way is done.
        float f = auto_.attenuated ? 1 - (1 - k) * (1 - k) * (1 - k) : k;
        moveInnerTo(auto_.from + (auto_.to - auto_.from) * f);
        if (k >= 1) {
            auto_.active = false;
            // The ticker stops before onScrollFinished, so a scroll started from there keeps its
            // own.
            stopTicking();
            onScrollFinished();
        }
        return;
    }
    if (inertia_.active) {
        Vec2 p = inner_->getPosition() + inertia_.velocity * dt;
        // With exp, two ticks of 0.01 s slow the content as much as one of 0.02 s. Starting at 350
        // points per second, it travels about (350 - 8) / 3.5 = 98 points.
        inertia_.velocity = inertia_.velocity * std::exp(-kInertiaDecay * dt);
        Vec2 c = clampPosition(p);
        // Tests the unclamped position: inertia ends at the edge and does not overshoot.
        bool hitEnd = outOfBounds(p);
        moveInnerTo(c);
        if (hitEnd || inertia_.velocity.length() < kInertiaStop) {
            inertia_.active = false;
            stopTicking();
            onScrollFinished();
        }
        return;
    }
    stopTicking();
}

void ScrollView::onScrollFinished() {
    fireScrollEvent(EventType::ScrollEnded);
}

// Outside the bounds, ScrollEnded waits for the end of the bounce; inside them it fires at once.
void ScrollView::settle() {
    Vec2 p = inner_->getPosition();
    if (outOfBounds(p))
        startAutoScroll(clampPosition(p), kBounceBackSeconds, true);
    else
        onScrollFinished();
}

void ScrollView::onReleased(bool dragged, Vec2 velocity, bool) {
    if (dragged && inertiaOn_ && velocity.length() > kInertiaStart) {
        inertia_ = {true, velocity};
        ensureTicking();
        return;
    }
    // A plain tap on content at rest ends without an event. A touch that caught the content in
    // mid-bounce still has to send it back, even without a drag.
    if (dragged || outOfBounds(inner_->getPosition())) settle();
}

void ScrollView::onEnter() {
    Layout::onEnter();
    ensureStructure();
}

void ScrollView::onExit() {
    Layout::onExit();
    dragging_ = false;
}

bool ScrollView::onTouchBegan(Touch& t) {
    ensureStructure();
    if (!Widget::onTouchBegan(t)) return false;
    // A finger on moving content stops it where it is.
    stopAutoScroll();
    dragging_ = false;
    dragStartInner_ = inner_->getPosition();
    samples_.clear();
    samples_.push_back({Director::instance().getTime(), t.location});
    return true;
}

void ScrollView::onTouchMoved(Touch& t) {
    if (!isHoldingTouch(t.id)) return;
    Widget::onTouchMoved(t);
    Vec2 d = t.location - getTouchBeganPosition();
    bool x = canScrollX(), y = canScrollY();
    if (!dragging_) {
        // Only movement along an axis that can scroll counts: in a vertical view, 50 sideways and
        // 5 down is 5. With both axes free, it is the straight distance.
        float along = x && y ? d.length() : x ? std::fabs(d.x) : y ? std::fabs(d.y) : 0;
        if ((x || y) && along >= tapThreshold_) {
            // Stays set until release, so moving back under the threshold does not end the drag,
            // and the takeover is tried just once.
            dragging_ = true;
            takeOverIfNeeded(t.id);
        }
    }
    if (!dragging_) return;
    // Worked out from the start of the touch, not from the last move, so clamping and resistance
    // do not add up from move to move.
    Vec2 target = dragStartInner_ + Vec2{x ? d.x : 0, y ? d.y : 0};
    if (bounce_) {
        // Past an end the content follows the finger at half speed.
        Vec2 mn = minPosition();
        // With a lower end of -200, 40 becomes 20 and -260 becomes -230; values in between are
        // unchanged.
        auto resist = [](float v, float lo) { return v > 0 ? v / 2 : v < lo ? lo + (v - lo) / 2 : v; };
        if (x) target.x = resist(target.x, mn.x);
        if (y) target.y = resist(target.y, mn.y);
    } else {
        target = clampPosition(target);
    }
    moveInnerTo(target);
    double now = Director::instance().getTime();
    samples_.push_back({now, t.location});
    while (samples_.size() > 2 && samples_.front().time < now - kVelocityWindow) samples_.pop_front();
}

Vec2 ScrollView::releaseVelocity() const {
    if (samples_.size() < 2) return {};
    const Sample& last = samples_.back();
    const Sample* first = &samples_.front();
    // Finds the oldest sample within 0.1 s of the last one. After a finger has rested longer than
    // that, only the last sample is left, dt is 0 and the content does not glide.
    for (const auto& s : samples_)
        if (s.time >= last.time - kVelocityWindow) {
            first = &s;
            break;
        }
    double dt = last.time - first->time;
    // Moves injected at one instant carry no speed.
    if (dt < 1e-3) return {};
    Vec2 v = (last.location - first->location) * static_cast<float>(1 / dt);
    // Speed along an axis that cannot scroll would otherwise keep the inertia running without
    // visible motion.
    return {canScrollX() ? v.x : 0, canScrollY() ? v.y : 0};
}

void ScrollView::onTouchEnded(Touch& t) {
    if (!isHoldingTouch(t.id)) return;
    // Remembered here because dragging_ is cleared before the Widget handler runs, while
    // onReleased still needs to know.
    bool dragged = dragging_;
    samples_.push_back({Director::instance().getTime(), t.location});
    Vec2 v = dragged ? releaseVelocity() : Vec2{};
    dragging_ = false;
    Widget::onTouchEnded(t);
    onReleased(dragged, v, false);
}

void ScrollView::onTouchCancelled(Touch& t) {
    if (!isHoldingTouch(t.id)) return;
    bool dragged = dragging_;
    dragging_ = false;
    Widget::onTouchCancelled(t);
    // Zero velocity rules out inertia; content past an end still bounces back.
    onReleased(dragged, {}, true);
}

bool ScrollView::allowsDescendantTap(Vec2 began, Vec2 ended, int) const {
    // Not tied to holding the touch: the dispatcher lets containers hear the end before the children.
    bool scrolls = isEnabled() && isTouchEnabled() && direction_ != ScrollDirection::None;
    return !scrolls || isTapMove(began, ended);
}

bool ScrollView::isTapMove(Vec2 began, Vec2 ended) const {
    // With a threshold of 10, a move of 8 right and 8 up is a tap by axis, but not by distance
    // (about 11.3).
    if (tapRule_ == TapRule::EachAxis)
        return std::fabs(ended.x - began.x) < tapThreshold_ && std::fabs(ended.y - began.y) < tapThreshold_;
    return began.distance(ended) < tapThreshold_;
}

namespace {
bool holdsExclusively(const Node* node, int touchId) {
    for (const auto& c : node->getChildren()) {
        if (auto* w = dynamic_cast<const Widget*>(c.get());
            w && w->isHoldingTouch(touchId) && (w->isSwallowTouches() || dynamic_cast<const ScrollView*>(w)))
            return true;
        // The search goes on below widgets that do not hold the touch, so a holder at any depth is
        // found.
        if (holdsExclusively(c.get(), touchId)) return true;
    }
    return false;
}
}  // namespace

void ScrollView::takeOverIfNeeded(int touchId) {
    // Widgets that let the touch through share it with the view; a swallowing one and any other scroll
    // container (inside or around this one) must let go.
    bool take = holdsExclusively(inner_.get(), touchId);
    // The ancestors are searched only if nothing inside the content holds the touch.
    for (const Node* n = getParent(); n && !take; n = n->getParent())
        if (auto* sv = dynamic_cast<const ScrollView*>(n); sv && sv->isHoldingTouch(touchId)) take = true;
    if (take) Director::instance().getTouchDispatcher().takeTouch(listenerPtr(), touchId);
}

void ScrollView::drawBars(Renderer& renderer, const DrawState& state) {
    if (!scrollBar_) return;
    Size view = getContentSize(), eff = effectiveInnerSize();
    Color4B c{barColor_.r, barColor_.g, barColor_.b,
              static_cast<std::uint8_t>(barOpacity_ * state.opacity / 255)};
    if (scrollsY(direction_) && eff.height > view.height + 0.5f) {
        // The bar's share of the view matches the view's share of the content: 100 of 400 gives a
        // length of 25. It never gets shorter than twice its width.
        float len = std::max(barWidth_ * 2, view.height * view.height / eff.height);
        // Clamped because the percentage leaves 0..100 while content is pulled past an end.
        float k = std::clamp(getScrolledPercentVertical(), 0.0f, 100.0f) / 100;
        // y runs up, so 0 percent puts the bar at the top; a bar of 25 in a view of 100 sits at
        // 37.5 when half scrolled.
        Rect r{view.width - barWidth_ - 1, (view.height - len) * (1 - k), barWidth_, len};
        renderer.drawColor(Quad::fromRect(state.world, r), c);
    }
    if (scrollsX(direction_) && eff.width > view.width + 0.5f) {
        float len = std::max(barWidth_ * 2, view.width * view.width / eff.width);
        float k = std::clamp(getScrolledPercentHorizontal(), 0.0f, 100.0f) / 100;
        Rect r{(view.width - len) * k, 1, len, barWidth_};
        renderer.drawColor(Quad::fromRect(state.world, r), c);
    }
}

void ScrollView::copyScrollViewProperties(const ScrollView& from) {
    copyLayoutProperties(from);
    // Node::clone adds copies of the original's inner container and bar next; they take the place of
    // the ones this view made for itself.
    removeAllChildren();
    inner_.reset();
    bar_.reset();
    // Settings only: the event and moved callbacks and any running scroll stay with the original.
    direction_ = from.direction_;
    innerSize_ = from.innerSize_;
    bounce_ = from.bounce_;
    inertiaOn_ = from.inertiaOn_;
    scrollBar_ = from.scrollBar_;
    barWidth_ = from.barWidth_;
    barColor_ = from.barColor_;
    barOpacity_ = from.barOpacity_;
    tapThreshold_ = from.tapThreshold_;
    tapRule_ = from.tapRule_;
}

NodePtr ScrollView::cloneSelf() const {
    auto v = std::make_shared<ScrollView>();
    // The copy leaves here without container and bar; the next ensureStructure finds the cloned
    // ones among its children, or makes new ones.
    v->copyScrollViewProperties(*this);
    return v;
}

}  // namespace stage::ui
