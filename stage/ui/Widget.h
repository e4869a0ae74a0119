#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "stage/Node.h"
#include "stage/Touch.h"

namespace stage::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };

// The base of every widget: enabled and touch switches, the pressed (highlighted) state, a touch
// callback and a click callback.
//
// A widget claims a touch when it is enabled and touch-enabled, it and all its ancestors are visible,
// and the touch lies on it and inside every clipping ancestor. It then reports Began, Moved for each
// move, and at the end Ended when the finger is lifted on the widget, Canceled otherwise or when a
// scroll container took the touch away. Inside a scroll container that holds the same touch, a
// release also needs to lie within the container's tap distance of where the touch began; so a drag
// that scrolls the list is never a tap, wherever it ends: only where the touch began and ended count.
class Widget : public Node {
public:
    using TouchCallback = std::function<void(Widget*, TouchEventType)>;
    using ClickCallback = std::function<void(Widget*)>;

    Widget();
    ~Widget() override;
    static std::shared_ptr<Widget> create();
    std::string_view typeName() const override { return "Widget"; }

    // A disabled widget takes no touches and shows its disabled look.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Whether the widget takes touches at all. Buttons and scroll containers start with it on.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Not bright: the widget shows its disabled look although it may still take touches.
    void setBright(bool on);
    bool isBright() const { return bright_; }
    // True while a claimed touch is on the widget (a button shows its pressed picture).
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }
    // A swallowing widget hides the touches it claims from what lies below it (scroll containers
    // that hold it still see them). On by default.
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const { return swallow_; }

    // One callback of each kind; setting one replaces the one before. Clones do not copy them.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    // Called after the touch callback's Ended.
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    // Design coordinates of the last touch this widget claimed.
    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMoved_; }
    Vec2 getTouchEndPosition() const { return touchEnded_; }
    bool isHoldingTouch(int touchId) const { return heldTouch_ && *heldTouch_ == touchId; }
    bool isHoldingAnyTouch() const { return heldTouch_.has_value(); }

    // The tap rule of every scroll container above `node`: true when none of them counts a touch that
    // began and ended at these points (a drag of the container) as something other than a tap.
    static bool isTapForAncestors(const Node& node, Vec2 began, Vec2 ended, int touchId);

    // The area that takes touches, in world coordinates: the content rectangle.
    virtual bool hitTestWidget(Vec2 worldPoint) const { return hitTest(worldPoint); }

    // Placement in fractions of the parent's size (0.5, 0.5 is the parent's middle), applied when the
    // parent is a Layout: on entering the tree, when the parent's size changes, and on Layout::doLayout.
    // While on, it wins over setPosition / setContentSize.
    void setPositionPercent(Vec2 fraction);
    Vec2 getPositionPercent() const { return positionPercent_; }
    void setPositionPercentEnabled(bool on);
    bool isPositionPercentEnabled() const { return positionPercentOn_; }
    void setSizePercent(Size fraction);
    Size getSizePercent() const { return sizePercent_; }
    void setSizePercentEnabled(bool on);
    bool isSizePercentEnabled() const { return sizePercentOn_; }
    // Applies the fractions against the parent now.
    void applyPercentLayout();

protected:
    virtual bool onTouchBegan(Touch& touch);
    virtual void onTouchMoved(Touch& touch);
    virtual void onTouchEnded(Touch& touch);
    virtual void onTouchCancelled(Touch& touch);
    // Asked of every widget ancestor before a release counts as a tap on a descendant.
    virtual bool allowsDescendantTap(Vec2 began, Vec2 ended, int touchId) const;
    // Enabled, bright or highlighted changed.
    virtual void onStateChanged() {}
    void onEnter() override;
    void onExit() override;
    NodePtr cloneSelf() const override;
    void copyWidgetProperties(const Widget& from);

    void fireTouchEvent(TouchEventType type);
    // On the widget, inside the clipping ancestors, and close enough to the start for every scroll
    // container holding the touch.
    bool countsAsOnWidget(Vec2 worldPoint, int touchId) const;
    // Forgets the touch without reporting anything (the caller reports).
    void dropHeldTouch() { heldTouch_.reset(); }
    void claimTouch(const Touch& touch);
    TouchListener& listener() { return *listener_; }
    const std::shared_ptr<TouchListener>& listenerPtr() const { return listener_; }

private:
    std::shared_ptr<TouchListener> listener_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool bright_ = true;
    bool highlighted_ = false;
    bool swallow_ = true;
    std::optional<int> heldTouch_;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    Vec2 positionPercent_;
    Size sizePercent_;
    bool positionPercentOn_ = false;
    bool sizePercentOn_ = false;
};

using WidgetPtr = std::shared_ptr<Widget>;

}  // namespace stage::ui
