#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "stage/Scheduler.h"
#include "stage/ui/Layout.h"

namespace stage::ui {

enum class ScrollDirection { None, Vertical, Horizontal, Both };

namespace detail {
class InnerContainer;
class ScrollBar;
}  // namespace detail

// A clipping window over a larger inner container that the finger drags.
//
// Content goes into getInnerContainer(). Children added to the view itself (by a layout file, by
// cloning, or by addChild) are moved into the inner container, keeping their positions, the next time
// the view is used: when it enters the tree or any of its own operations runs.
//
// The inner container is at least as large as the view; its position is its lower-left corner in the
// view, so a vertical view shows its top when the position's y is view height - inner height and its
// bottom at 0. Percentages count from the top (vertical) and from the left (horizontal).
//
// Touch: the view claims touches on itself even when a child has claimed them. A move of at least the
// tap distance (5 points) along a scrolling axis starts a drag; if a swallowing widget (a button) or
// another scroll container holds the same touch, the view then takes the touch and they hear
// Canceled. Widgets that let the touch through keep hearing it. Inside a view that takes touches, a
// widget's release counts as Ended only when it lies less than the tap distance from where the touch
// began.
class ScrollView : public Layout {
public:
    enum class EventType { Scrolling, ScrollEnded };
    using EventCallback = std::function<void(ScrollView*, EventType)>;

    ScrollView();
    ~ScrollView() override;
    static std::shared_ptr<ScrollView> create();
    std::string_view typeName() const override { return "ScrollView"; }

    virtual void setDirection(ScrollDirection d);
    ScrollDirection getDirection() const { return direction_; }

    LayoutPtr getInnerContainer() const;
    // Grows to the view's size where smaller; shows the top-left corner afterwards.
    void setInnerContainerSize(Size s);
    Size getInnerContainerSize() const;
    // Moved as given (no clamping) and scrolled nowhere.
    void setInnerContainerPosition(Vec2 p);
    Vec2 getInnerContainerPosition() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 is the top, 100 the bottom.
    void jumpToPercentVertical(float percent);
    // 0 is the left end, 100 the right end.
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(Vec2 percent);
    // Over `seconds` of the action clock; attenuated moves slow down towards the end.
    void scrollToTop(float seconds, bool attenuated = true);
    void scrollToBottom(float seconds, bool attenuated = true);
    void scrollToLeft(float seconds, bool attenuated = true);
    void scrollToRight(float seconds, bool attenuated = true);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated = true);
    void scrollToPercentBothDirection(Vec2 percent, float seconds, bool attenuated = true);
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    void stopAutoScroll();
    bool isAutoScrolling() const { return auto_.active || inertia_.active; }
    bool isDragging() const { return dragging_; }

    // Off by default: the content cannot be pulled past its ends.
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    // On by default: a flick keeps the content moving for a while.
    void setInertiaScrollEnabled(bool on) { inertiaOn_ = on; }
    bool isInertiaScrollEnabled() const { return inertiaOn_; }
    // A thin bar along the right (vertical) or bottom (horizontal) edge; on by default.
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    void setScrollBarWidth(float w) { barWidth_ = w; }
    float getScrollBarWidth() const { return barWidth_; }
    void setScrollBarColor(Color3B c) { barColor_ = c; }
    Color3B getScrollBarColor() const { return barColor_; }
    void setScrollBarOpacity(std::uint8_t o) { barOpacity_ = o; }
    std::uint8_t getScrollBarOpacity() const { return barOpacity_; }
    // Distance that starts a drag, and the limit for taps on the content.
    void setTapThreshold(float points) { tapThreshold_ = points; }
    float getTapThreshold() const { return tapThreshold_; }
    // How a tap's movement is held against the threshold: as the straight-line distance, or across
    // and up or down each on its own (a square instead of a circle around the press).
    enum class TapRule { Distance, EachAxis };
    void setTapRule(TapRule rule) { tapRule_ = rule; }
    TapRule getTapRule() const { return tapRule_; }
    // A touch from `began` to `ended` moved little enough to stay a tap.
    bool isTapMove(Vec2 began, Vec2 ended) const;

    void addScrollEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }
    // After every change of the inner container's position or size, by a finger, by code or by a
    // scroll over time (for what fills the content by where it is in view). One; a new one replaces it.
    void setContentMovedListener(std::function<void()> listener) { contentMoved_ = std::move(listener); }

    void setContentSize(Size s) override;

protected:
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(Touch& touch) override;
    void onTouchMoved(Touch& touch) override;
    void onTouchEnded(Touch& touch) override;
    void onTouchCancelled(Touch& touch) override;
    bool allowsDescendantTap(Vec2 began, Vec2 ended, int touchId) const override;
    NodePtr cloneSelf() const override;
    void copyScrollViewProperties(const ScrollView& from);

    // Builds the inner container and the bar when missing and moves foreign children into the
    // container, then lays the content out if it changed. Every operation calls it first.
    void ensureStructure() const;
    // The first half alone, for the operations that change the content.
    void ensureAdopted() const;
    virtual void layoutContentIfDirty() const {}
    // The inner container was found or made (a clone finds the copy of the original's).
    virtual void onStructureFound() {}
    // Children just moved into the inner container, in their order.
    virtual void onAdopted(const std::vector<NodePtr>&) {}
    // Inner container and bar in place, nothing waiting to be adopted.
    bool structureReady() const { return inner_ && bar_ && getChildrenCount() == 2; }
    // The inner container as it is, without adopting anything (for the hooks above).
    Layout* container() const;
    // After every change of the inner container's position.
    virtual void onInnerMoved() {}
    // A child of the inner container changed its size or anchor.
    virtual void onContentChildChanged(Node&) {}
    // The inner container's children a frame visits, bottom first, when the view knows which of them
    // meet it; false: all of them.
    virtual bool appendContentInView(std::vector<Node*>&) { return false; }
    // The finger left after touching the view; `dragged` tells whether it scrolled. The default
    // settles: inertia, or back inside the bounds.
    virtual void onReleased(bool dragged, Vec2 velocity, bool cancelled);
    // A scroll over time (auto-scroll, inertia, bounce back) came to its end.
    virtual void onScrollFinished();

    // Requested inner size; the container gets at least the view's size.
    void setInnerSizeKeepingTop(Size s);
    Size effectiveInnerSize() const;
    Vec2 minPosition() const;
    Vec2 clampPosition(Vec2 p) const;
    bool canScrollX() const;
    bool canScrollY() const;
    void moveInnerTo(Vec2 p);
    void startAutoScroll(Vec2 target, float seconds, bool attenuated);
    void fireScrollEvent(EventType type);
    bool outOfBounds(Vec2 p) const;

private:
    friend class detail::ScrollBar;
    friend class detail::InnerContainer;
    void adoptChildren();
    void innerMoved();
    void applyInnerSize(bool showTopLeft);
    void tick(float dt);
    void ensureTicking();
    void stopTicking();
    void takeOverIfNeeded(int touchId);
    Vec2 releaseVelocity() const;
    void drawBars(Renderer& renderer, const DrawState& state);
    // Back inside the bounds over a short time, or the end of the scroll now.
    void settle();

    struct AutoScroll {
        bool active = false;
        Vec2 from, to;
        float duration = 0, elapsed = 0;
        bool attenuated = true;
    };
    struct Inertia {
        bool active = false;
        Vec2 velocity;
    };
    struct Sample {
        double time;
        Vec2 location;
    };

    mutable std::shared_ptr<detail::InnerContainer> inner_;
    mutable std::shared_ptr<detail::ScrollBar> bar_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    Size innerSize_;
    bool bounce_ = false;
    bool inertiaOn_ = true;
    bool scrollBar_ = true;
    float barWidth_ = 3;
    Color3B barColor_{90, 90, 90};
    std::uint8_t barOpacity_ = 170;
    float tapThreshold_ = 5;
    TapRule tapRule_ = TapRule::Distance;
    EventCallback eventCallback_;
    std::function<void()> contentMoved_;

    bool dragging_ = false;
    Vec2 dragStartInner_;
    std::deque<Sample> samples_;
    AutoScroll auto_;
    Inertia inertia_;
    ScheduleHandle ticker_ = 0;
    bool adopting_ = false;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace stage::ui
