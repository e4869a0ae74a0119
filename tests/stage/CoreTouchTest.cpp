/*
 * Sends touches through the director and checks which listeners hear them, and in what order.
 * Tests place boxes in the scene whose listeners append "name.event" to a shared log, then tap or
 * inject single phases and compare the log with the expected sequence. A listener claims a touch
 * by returning true from onTouchBegan, and later phases go to the claimers. Nodes drawn on top are
 * asked first, and a swallowing claimer keeps the touch from those below.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "stage/Director.h"
#include "stage/Sprite.h"
#include "stage/Touch.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

class CoreTouchTest : public StageTest {
protected:
    // Shared by the listeners of a test, in the order they were called; tests that tap more than
    // once clear it in between.
    std::vector<std::string> log;

    // A box that claims touches inside itself and records what it hears.
    NodePtr box(const std::string& name, Rect r, bool swallow, NodePtr parent = nullptr) {
        auto n = Node::create();
        n->setName(name);
        n->setPosition(r.origin);
        n->setContentSize(r.size);
        (parent ? parent : NodePtr(scene))->addChild(n);
        auto l = TouchListener::create();
        l->swallowTouches = swallow;
        // The callback keeps a plain pointer: a NodePtr held here would keep the node alive as
        // long as its own listener, and a removed node might never be freed.
        Node* raw = n.get();
        l->onTouchBegan = [this, raw, name](Touch& t) {
            // Declining a touch outside the box leaves it free for others and means no later phase
            // of it is heard here.
            if (!raw->hitTest(t.location)) return false;
            log.push_back(name + ".began");
            return true;
        };
        l->onTouchMoved = [this, name](Touch&) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch&) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch&) { log.push_back(name + ".cancelled"); };
        n->addTouchListener(l);
        return n;
    }
};

TEST_F(CoreTouchTest, ANodeRemovesOneOfItsListenersAndKeepsTheOthers) {
    auto n = box("box", {0, 0, 100, 100}, false);
    auto second = TouchListener::create();
    // Claims without looking at the place. It does not swallow, so the box's own listener on the
    // same node hears the tap as well.
    second->onTouchBegan = [this](Touch&) {
        log.push_back("second.began");
        return true;
    };
    n->addTouchListener(second);
    auto other = box("other", {0, 0, 100, 100}, false);
    other->removeTouchListener(second);  // not its listener: nothing changes
    tap({50, 50});
    // Exactly one call shows that the removal through the wrong node left the listener on n.
    EXPECT_EQ(std::count(log.begin(), log.end(), "second.began"), 1);
    log.clear();
    n->removeTouchListener(second);
    tap({50, 50});
    EXPECT_EQ(std::count(log.begin(), log.end(), "second.began"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "box.began"), 1);
}

TEST_F(CoreTouchTest, TopmostIsAskedFirstAndSwallowHidesLowerListeners) {
    struct Case {
        const char* what;
        bool topSwallows;
        int topZ;
        std::vector<std::string> expected;
    };
    // In the passing case both boxes claim the touch, so both hear the end as well, again from the
    // top down. In the last case "bottom" is added later, but z 5 lifts "top" above it.
    std::vector<Case> cases = {
        {"swallowing top", true, 0, {"top.began", "top.ended"}},
        {"passing top", false, 0, {"top.began", "bottom.began", "top.ended", "bottom.ended"}},
        {"z puts the first-added box on top", true, 5, {"top.began", "top.ended"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the boxes of the case before out, since their listeners would otherwise still
        // answer the tap.
        scene->removeAllChildren();
        log.clear();
        if (c.topZ > 0) {
            box("top", {0, 0, 100, 100}, c.topSwallows)->setLocalZOrder(c.topZ);
            box("bottom", {0, 0, 100, 100}, true);
        } else {
            box("bottom", {0, 0, 100, 100}, true);
            box("top", {0, 0, 100, 100}, c.topSwallows);
        }
        tap({50, 50});
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(CoreTouchTest, ChildrenAboveParentAndHiddenNodesSkipped) {
    auto parent = box("parent", {0, 0, 200, 200}, true);
    box("child", {0, 0, 50, 50}, true, parent);
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"child.began", "child.ended"}));
    log.clear();
    // Hiding the child lets the touch through to the parent. Hiding the parent afterwards silences
    // the whole branch, so the log stays empty.
    parent->getChildByName("child")->setVisible(false);
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"parent.began", "parent.ended"}));
    log.clear();
    parent->setVisible(false);
    tap({10, 10});
    EXPECT_TRUE(log.empty());
}

TEST_F(CoreTouchTest, OnlyTheClaimerHearsMovesAndEnd) {
    box("a", {0, 0, 50, 50}, true);
    box("b", {100, 0, 50, 50}, true);
    director().injectTouch(TouchPhase::Began, {10, 10});
    // The finger is now over "b", which hears nothing because it never claimed the touch; "a" goes
    // on hearing it outside its own box.
    director().injectTouch(TouchPhase::Moved, {120, 10});
    director().injectTouch(TouchPhase::Ended, {120, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"a.began", "a.moved", "a.ended"}));
}

TEST_F(CoreTouchTest, NodeRemovedInsideItsOwnTouchCallback) {
    auto n = box("n", {0, 0, 50, 50}, true);
    std::weak_ptr<Node> weak = n;
    auto l = TouchListener::create();
    l->swallowTouches = true;
    l->onTouchBegan = [](Touch&) { return true; };
    l->onTouchEnded = [raw = n.get()](Touch&) {
        // Drops the scene's reference while the callback is running. The test has given up its own
        // by then, so the next line would write to freed memory if the engine did not hold the
        // node until the frame ends.
        raw->removeFromParent();
        raw->setName("still here");  // must not be freed yet
    };
    n->addTouchListener(l);
    n.reset();
    tap({10, 10});
    EXPECT_FALSE(weak.expired());  // until the frame ends
    director().advance(0.02);
    EXPECT_TRUE(weak.expired());
    tap({10, 10});  // and nothing is left listening
    // The listeners go with their node, both the box's own and the one added here.
    EXPECT_EQ(director().getTouchDispatcher().listenerCount(), 0u);
}

TEST_F(CoreTouchTest, ListenersAddedOrRemovedDuringDispatch) {
    auto a = box("a", {0, 0, 50, 50}, false);
    auto b = box("b", {0, 0, 50, 50}, false);
    auto l = TouchListener::create();
    // Runs in the middle of the dispatch, on the upper box. The removal takes effect at once,
    // while the addition waits for the next touch. Returning false leaves the touch to the box's
    // own listener.
    l->onTouchBegan = [&](Touch&) {
        a->removeTouchListeners();           // a is below: no longer asked
        box("late", {0, 0, 50, 50}, false);  // added now: not asked for this touch
        return false;
    };
    b->addTouchListener(l);
    director().injectTouch(TouchPhase::Began, {10, 10});
    director().injectTouch(TouchPhase::Ended, {10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.ended"}));
}

TEST_F(CoreTouchTest, InterceptingAncestorTakesTheTouch) {
    auto scroller = Node::create();
    scroller->setContentSize({200, 200});
    scene->addChild(scroller);
    auto child = box("child", {0, 0, 100, 100}, true, scroller);
    auto intercept = TouchListener::create();
    // Lets the scroller hear the touch although the child above it claims and swallows it.
    intercept->interceptDescendants = true;
    intercept->onTouchBegan = [&](Touch&) {
        log.push_back("scroller.began");
        return true;
    };
    auto weakIntercept = std::weak_ptr<TouchListener>(intercept);
    // A shared pointer to the listener inside its own callback would be a cycle that keeps it
    // alive for good.
    intercept->onTouchMoved = [&, weakIntercept](Touch& t) {
        // The first move covers 30 points, more than 10, so the scroller takes the touch over and
        // the child hears a cancel. That happens inside takeTouch, hence "child.cancelled" stands
        // before "scroller.moved" in the log. The second move calls it again, and no second cancel
        // follows.
        if (t.location.distance(t.startLocation) > 10)
            director().getTouchDispatcher().takeTouch(weakIntercept.lock(), t.id);
        log.push_back("scroller.moved");
    };
    intercept->onTouchEnded = [&](Touch&) { log.push_back("scroller.ended"); };
    scroller->addTouchListener(intercept);
    director().injectTouch(TouchPhase::Began, {10, 10});
    director().injectTouch(TouchPhase::Moved, {10, 40});
    director().injectTouch(TouchPhase::Moved, {10, 60});
    director().injectTouch(TouchPhase::Ended, {10, 60});
    EXPECT_EQ(log, (std::vector<std::string>{"child.began", "scroller.began", "child.cancelled",
                                             "scroller.moved", "scroller.moved", "scroller.ended"}));
}

TEST_F(CoreTouchTest, WindowPointsMapToDesignUnderShowAll) {
    // A 640x1440 window: scale 2, the design area centred vertically with 360-point bars.
    Vec2 p = director().windowToDesign({320, 720}, 640, 1440);
    EXPECT_NEAR(p.x, 160, 1e-3);
    EXPECT_NEAR(p.y, 180, 1e-3);
    // Window y runs down and design y up. The design area, 320 by 360 at scale 2, fills window
    // rows 360 to 1080, so row 360 is its top edge, design y 360, and row 720 is its middle, 180.
    Vec2 corner = director().windowToDesign({0, 360}, 640, 1440);
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 360, 1e-3);
}

}  // namespace
