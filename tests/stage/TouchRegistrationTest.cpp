/*
 * Counts the listeners held by the touch dispatcher while nodes enter, leave and re-enter the
 * scene, and taps one point to see who answers. The fixture builds the nodes, and their callbacks
 * append a word to the shared list heard, so each tap's outcome can be compared as a list of
 * names. That list only grows, so it has to be cleared between taps that are judged separately.
 * Node order matters as well: what is added to the scene first lies under what comes later.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stage/Director.h"
#include "stage/Touch.h"
#include "stage/ui/Button.h"
#include "stage/ui/Layout.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

constexpr Vec2 kTapPoint{50, 50};

class TouchRegistrationTest : public StageTest {
protected:
    std::vector<std::string> heard;

    // Counts for the whole director, not for one node, so tests that keep other nodes around
    // compare with a number taken beforehand.
    std::size_t listeners() { return director().getTouchDispatcher().listenerCount(); }

    // A plain node under everything else that claims every touch on it.
    NodePtr underneath() {
        // Call this before adding other nodes: being the first child is what puts it beneath them.
        auto n = Node::create();
        n->setContentSize({320, 360});
        scene->addChild(n);
        auto l = TouchListener::create();
        l->swallowTouches = true;
        l->onTouchBegan = [this](Touch&) {
            heard.push_back("under");
            return true;
        };
        n->addTouchListener(l);
        return n;
    }

    // Rows as a list shows them: each a panel holding a titled button over the tap point.
    std::shared_ptr<Node> rows(Node& parent, int count) {
        auto holder = Node::create();
        parent.addChild(holder);
        for (int i = 0; i < count; ++i) {
            // Rows get no position of their own, so they all cover the same place and the last one
            // added is on top: with three rows a tap gives "row 2".
            auto row = ui::Layout::create();
            row->setContentSize({320, 100});
            auto button = ui::Button::create();
            button->setContentSize({100, 100});
            button->setPosition(kTapPoint);
            button->setTitleText("row " + std::to_string(i));
            // i is captured by value because the click comes long after the loop has ended.
            button->addClickEventListener(
                [this, i](ui::Widget*) { heard.push_back("row " + std::to_string(i)); });
            row->addChild(button);
            holder->addChild(row);
        }
        return holder;
    }
};

TEST_F(TouchRegistrationTest, ARemovedSubtreeLeavesNoListenerAndTapsReachWhatLiesUnder) {
    struct Case {
        const char* name;
        std::function<void(Node& outer, Node& holder)> remove;
    };
    // The same tree is taken apart at four different levels. The last case asks for front() afresh
    // on each pass, since every removal shortens the list being walked.
    const std::vector<Case> cases = {
        {"the holder leaves its parent", [](Node&, Node& holder) { holder.removeFromParent(); }},
        {"its parent drops every child", [](Node& outer, Node&) { outer.removeAllChildren(); }},
        {"an ancestor of the holder leaves", [](Node& outer, Node&) { outer.removeFromParent(); }},
        {"the rows leave one by one",
         [](Node&, Node& holder) {
             while (holder.getChildrenCount() > 0) holder.getChildren().front()->removeFromParent();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        heard.clear();
        underneath();
        // Taken after underneath() and before the rows, so it includes the bottom node's listener
        // and the rows account for exactly 3 * 2 = 6 more.
        const std::size_t before = listeners();
        auto outer = Node::create();
        scene->addChild(outer);
        // In the first three cases holder keeps the rows alive after the removal, so the count
        // must fall because they left the tree, not because they were destroyed.
        auto holder = rows(*outer, 3);
        EXPECT_EQ(listeners(), before + 6) << "a panel and a button a row";
        tap(kTapPoint);
        EXPECT_EQ(heard, (std::vector<std::string>{"row 2"}));
        heard.clear();
        c.remove(*outer, *holder);
        EXPECT_EQ(listeners(), before);
        tap(kTapPoint);
        EXPECT_EQ(heard, (std::vector<std::string>{"under"}));
    }
}

TEST_F(TouchRegistrationTest, AWidgetPutBackAfterRemovalTakesTapsAgain) {
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "removed with cleanup" : "removed without cleanup");
        scene->removeAllChildren();
        heard.clear();
        underneath();
        const std::size_t before = listeners();
        auto holder = rows(*scene, 1);
        // This pointer keeps the row alive while it has no parent.
        NodePtr row = holder->getChildren().front();
        row->removeFromParent(cleanup);
        // Without cleanup the detached row keeps its two registrations, so adding it again must
        // not register them a second time.
        EXPECT_EQ(listeners(), cleanup ? before : before + 2) << "cleanup drops the listeners";
        holder->addChild(row);
        EXPECT_EQ(listeners(), before + 2) << "each widget registered once on entering again";
        tap(kTapPoint);
        EXPECT_EQ(heard, (std::vector<std::string>{"row 0"}));
    }
}

TEST_F(TouchRegistrationTest, ClearingTheDispatcherLeavesNothingRegistered) {
    underneath();
    auto holder = rows(*scene, 2);
    ASSERT_GT(listeners(), 0u);
    director().getTouchDispatcher().clear();
    EXPECT_EQ(listeners(), 0u);
    tap(kTapPoint);
    EXPECT_TRUE(heard.empty()) << "no listener of any node is asked";
    // The listeners forgotten are not counted again when their nodes go or change their own.
    holder->getChildren().front()->removeFromParent();
    // The count is unsigned: a forgotten listener subtracted once more would show as a huge
    // number.
    EXPECT_EQ(listeners(), 0u);
    auto fresh = TouchListener::create();
    fresh->onTouchBegan = [this](Touch&) {
        heard.push_back("fresh");
        return true;
    };
    holder->addTouchListener(fresh);
    EXPECT_EQ(listeners(), 1u);
    tap(kTapPoint);
    EXPECT_EQ(heard, (std::vector<std::string>{"fresh"}));

    heard.clear();
    director().reset();
    EXPECT_EQ(listeners(), 0u);
    // The reset director gets a new, empty scene, so a tap that still reached an old listener
    // would show up in heard.
    scene = Scene::create();
    director().runWithScene(scene);
    tap(kTapPoint);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TouchRegistrationTest, AListenerAddedToAnotherNodeMovesThere) {
    auto a = Node::create();
    auto b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    auto l = TouchListener::create();
    // The callback declines each touch by returning false, so a listener still registered under
    // both nodes would be asked twice and make this 2.
    int asked = 0;
    l->onTouchBegan = [&](Touch&) {
        ++asked;
        return false;
    };
    a->addTouchListener(l);
    b->addTouchListener(l);
    EXPECT_EQ(listeners(), 1u);
    EXPECT_EQ(l->getNode(), b.get());
    tap(kTapPoint);
    EXPECT_EQ(asked, 1);
    b->removeFromParent();
    EXPECT_EQ(listeners(), 0u);
}

TEST_F(TouchRegistrationTest, ANodeDroppedOutsideTheTreeGivesBackItsListeners) {
    {
        auto loose = Node::create();
        loose->addTouchListener(TouchListener::create());
        // Registration happens on adding the listener, even though the node never entered the
        // scene. The end of the block drops the last pointer to the node, and its destruction has
        // to undo the registration.
        EXPECT_EQ(listeners(), 1u);
    }
    EXPECT_EQ(listeners(), 0u);
}

}  // namespace
