/*
 * Gives a node touch handling, visual state flags and a size and position relative to a parent
 * layout. A press that passes the checks in onTouchBegan claims the touch, and the later handlers
 * ignore other touches until it is released, cancelled or the widget leaves the tree. Whether a
 * release is a click depends on the hit test, the clipping and the consent of the ancestor
 * widgets. The listener calls virtual handlers, so subclasses can add their own steps around
 * these.
 */
#include "stage/ui/Widget.h"

#include "stage/ui/Layout.h"

namespace stage::ui {

Widget::Widget() : listener_(TouchListener::create()) {
    // The listener lives with the widget; the dispatcher locks the node before each call, so `this` is
    // alive whenever these run.
    listener_->swallowTouches = swallow_;
    listener_->onTouchBegan = [this](Touch& t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch& t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch& t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch& t) { onTouchCancelled(t); };
}

Widget::~Widget() = default;

std::shared_ptr<Widget> Widget::create() {
    return std::make_shared<Widget>();
}

void Widget::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    onStateChanged();
}

// Read when a touch begins, so switching it off does not interrupt a touch already held.
void Widget::setTouchEnabled(bool on) {
    touchEnabled_ = on;
}

void Widget::setBright(bool on) {
    if (bright_ == on) return;
    bright_ = on;
    onStateChanged();
}

void Widget::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    onStateChanged();
}

void Widget::setSwallowTouches(bool on) {
    // Kept in both places: the listener's flag is the one used for dispatch, and swallow_ is what
    // copies take over.
    swallow_ = on;
    listener_->swallowTouches = on;
}

void Widget::setPositionPercent(Vec2 fraction) {
    positionPercent_ = fraction;
    positionPercentOn_ = true;
    applyPercentLayout();
}

void Widget::setPositionPercentEnabled(bool on) {
    // Switching off leaves the last computed position in place.
    positionPercentOn_ = on;
    applyPercentLayout();
}

void Widget::setSizePercent(Size fraction) {
    sizePercent_ = fraction;
    sizePercentOn_ = true;
    applyPercentLayout();
}

void Widget::setSizePercentEnabled(bool on) {
    sizePercentOn_ = on;
    applyPercentLayout();
}

void Widget::applyPercentLayout() {
    if (!positionPercentOn_ && !sizePercentOn_) return;
    // Without a Layout as parent nothing is applied; onEnter tries again when the widget comes
    // into a tree.
    auto* parent = dynamic_cast<Layout*>(getParent());
    if (!parent) return;
    Size ps = parent->getContentSize();
    // In a parent of 200 by 100, fractions 0.5 and 0.25 give 100 by 25. The call is virtual, so a
    // Text takes the result as its box.
    if (sizePercentOn_) setContentSize({ps.width * sizePercent_.width, ps.height * sizePercent_.height});
    if (positionPercentOn_) setPosition(ps.width * positionPercent_.x, ps.height * positionPercent_.y);
}

void Widget::onEnter() {
    // Registered again on every entry (as the node's last added): a removal with cleanup drops the
    // listener, and a node may come back into the tree afterwards.
    addTouchListener(listener_);
    applyPercentLayout();
}

void Widget::onExit() {
    // The touch is dropped without a Canceled event, and the widget is free to claim a new one
    // when it returns.
    if (heldTouch_) {
        heldTouch_.reset();
        setHighlighted(false);
    }
}

void Widget::claimTouch(const Touch& t) {
    heldTouch_ = t.id;
    touchBegan_ = touchMoved_ = touchEnded_ = t.location;
}

bool Widget::onTouchBegan(Touch& t) {
    // A widget holds one touch at a time, so a second finger is refused while the first is down.
    if (heldTouch_ || !enabled_ || !touchEnabled_ || !isRunning() || !isVisibleInTree()) return false;
    if (!hitTestWidget(t.location) || !isInsideClippingAncestors(t.location)) return false;
    // Claimed before the event fires, so a callback that asks for the touch positions finds those
    // of this press.
    claimTouch(t);
    setHighlighted(true);
    fireTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch& t) {
    if (!isHoldingTouch(t.id)) return;
    touchMoved_ = t.location;
    // The highlight goes off when the finger leaves the widget and comes back when it returns;
    // Moved is reported in both cases.
    setHighlighted(countsAsOnWidget(t.location, t.id));
    fireTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch& t) {
    if (!isHoldingTouch(t.id)) return;
    touchEnded_ = t.location;
    // Decided before any callback runs, since a callback may move or remove the widget. The hold
    // is released first too, so callbacks see a widget that is no longer pressed.
    bool on = countsAsOnWidget(t.location, t.id);
    heldTouch_.reset();
    setHighlighted(false);
    fireTouchEvent(on ? TouchEventType::Ended : TouchEventType::Canceled);
    if (on && clickCallback_) {
        // A copy, so the callback may replace clickCallback_ while it runs.
        auto cb = clickCallback_;
        cb(this);
    }
}

void Widget::onTouchCancelled(Touch& t) {
    if (!isHoldingTouch(t.id)) return;
    touchEnded_ = t.location;
    heldTouch_.reset();
    setHighlighted(false);
    fireTouchEvent(TouchEventType::Canceled);
}

bool Widget::allowsDescendantTap(Vec2, Vec2, int) const {
    return true;
}

// Asks the widgets above the node but not the node itself; a single refusal is enough. A
// ScrollView overrides allowsDescendantTap, which is how a drag that starts on a button inside it
// can end as Canceled.
bool Widget::isTapForAncestors(const Node& node, Vec2 began, Vec2 ended, int touchId) {
    for (const Node* n = node.getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<const Widget*>(n); w && !w->allowsDescendantTap(began, ended, touchId))
            return false;
    return true;
}

bool Widget::countsAsOnWidget(Vec2 p, int touchId) const {
    if (!hitTestWidget(p) || !isInsideClippingAncestors(p)) return false;
    return isTapForAncestors(*this, touchBegan_, p, touchId);
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (!touchCallback_) return;
    auto keep = shared_from_this();  // the callback may remove the widget from its parent
    auto cb = touchCallback_;
    cb(this, type);
}

void Widget::copyWidgetProperties(const Widget& from) {
    copyNodeProperties(from);
    enabled_ = from.enabled_;
    touchEnabled_ = from.touchEnabled_;
    bright_ = from.bright_;
    // Goes through the setter so that the listener gets the value as well. The flags around it are
    // assigned directly, so onStateChanged does not run for them, and the percent layout waits
    // until the copy enters a tree. Callbacks and a held touch are not taken over.
    setSwallowTouches(from.swallow_);
    positionPercent_ = from.positionPercent_;
    sizePercent_ = from.sizePercent_;
    positionPercentOn_ = from.positionPercentOn_;
    sizePercentOn_ = from.sizePercentOn_;
}

NodePtr Widget::cloneSelf() const {
    auto w = Widget::create();
    w->copyWidgetProperties(*this);
    return w;
}

}  // namespace stage::ui
