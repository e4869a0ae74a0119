/*
 * Checks the node tree: drawing order, lookup, enter and exit events, transforms, cloning, and
 * above all how long a removed node lives. Listeners write events into a list, and the tests
 * compare that list with the expected order. A node removed during a frame is kept until the frame
 * ends, so code running inside its own callback can finish. The second group empties a parent
 * whose children change the tree from their exit hooks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/Node.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

class CoreNodeTest : public StageTest {};

// Shared by both groups of tests; the names make up the order strings and serve the lookups.
NodePtr named(const std::string& n) {
    auto node = Node::create();
    node->setName(n);
    return node;
}

TEST_F(CoreNodeTest, DrawOrderIsZThenInsertion) {
    auto parent = Node::create();
    struct Row {
        const char* name;
        int z;
    };
    // later-added ties draw above; negative z below the parent
    for (Row r : {Row{"a", 1}, Row{"b", 0}, Row{"c", 1}, Row{"d", -1}, Row{"e", 0}})
        parent->addChild(named(r.name), r.z);
    std::string order;
    for (auto& c : parent->getSortedChildren()) order += c->getName();
    // The groups are d at -1, then b and e at 0, then a and c at 1, each in the order of adding.
    EXPECT_EQ(order, "dbeac");
    // Changing z after adding must sort the children anew: d goes from first to last.
    parent->getChildByName("d")->setLocalZOrder(5);
    order.clear();
    for (auto& c : parent->getSortedChildren()) order += c->getName();
    EXPECT_EQ(order, "beacd");
    // children keep the order they were added
    order.clear();
    for (auto& c : parent->getChildren()) order += c->getName();
    EXPECT_EQ(order, "abcde");
}

// The child's own z-order was once read after the child had been moved into the call, which a clang
// build does first: every child added without a z-order landed at 0.
TEST_F(CoreNodeTest, AChildAddedWithoutAZOrderKeepsItsOwn) {
    auto parent = Node::create();
    struct Row {
        const char* name;
        int z;
    };
    for (Row r : {Row{"a", 3}, Row{"b", 0}, Row{"c", -2}, Row{"d", 1}}) {
        auto child = named(r.name);
        child->setLocalZOrder(r.z);
        // The call without a z-order must leave the child's own value alone, so the drawing order
        // comes from values set before adding: c -2, b 0, d 1, a 3.
        parent->addChild(child);
        EXPECT_EQ(child->getLocalZOrder(), r.z) << r.name;
    }
    std::string order;
    for (auto& c : parent->getSortedChildren()) order += c->getName();
    EXPECT_EQ(order, "cbda");
    EXPECT_THROW(parent->addChild(NodePtr{}), std::invalid_argument);
}

TEST_F(CoreNodeTest, ScopedLookupFindsInsideTheSubtree) {
    auto root = Node::create();
    auto panelA = named("panel_a");
    auto panelB = named("panel_b");
    auto closeA = named("btn_close");
    auto closeB = named("btn_close");
    panelA->addChild(closeA);
    panelB->addChild(closeB);
    root->addChild(panelA);
    root->addChild(panelB);
    EXPECT_EQ(root->findByName("btn_close"), closeA);  // depth first, in order
    // Each part of the path narrows the search, which reaches the second button although the first
    // one has the same name.
    EXPECT_EQ(root->findPath("panel_b/btn_close"), closeB);
    EXPECT_EQ(root->getChildByName("btn_close"), nullptr);  // direct children only
    EXPECT_EQ(root->findPath("panel_c/btn_close"), nullptr);
}

TEST_F(CoreNodeTest, EnterAndExitOrder) {
    std::vector<std::string> events;
    struct Probe : Node {
        std::vector<std::string>* out;
        std::string id;
        // These overrides do not call the base class, and the child's events are still expected:
        // passing enter and exit down the tree must not depend on the hooks.
        void onEnter() override { out->push_back(id + ".onEnter"); }
        void onExit() override { out->push_back(id + ".onExit"); }
    };
    auto make = [&](const std::string& id) {
        auto p = std::make_shared<Probe>();
        p->out = &events;
        p->id = id;
        // The id is captured by value because the listener outlives this lambda's parameter; the
        // list is captured by reference and outlives the nodes' use of it here.
        p->addEventListener([&events, id](NodeEvent e) {
            events.push_back(id + (e == NodeEvent::Enter  ? ".enter"
                                   : e == NodeEvent::Exit ? ".exit"
                                                          : ".cleanup"));
        });
        return p;
    };
    auto parent = make("p");
    // The parent is not in the scene yet, so this records nothing; both nodes enter when the
    // parent is added.
    parent->addChild(make("c"));
    scene->addChild(parent);
    EXPECT_EQ(events, (std::vector<std::string>{"p.onEnter", "p.enter", "c.onEnter", "c.enter"}));
    events.clear();
    parent->removeFromParent();
    // Entering runs a node's own hook before its listeners, leaving runs them the other way round.
    // Cleanup is a second pass that starts once the whole subtree has left.
    EXPECT_EQ(events, (std::vector<std::string>{"p.exit", "p.onExit", "c.exit", "c.onExit", "p.cleanup",
                                                "c.cleanup"}));
    EXPECT_FALSE(parent->isRunning());
}

TEST_F(CoreNodeTest, TransformsFollowAnchorScaleAndRotation) {
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    auto child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    parent->addChild(child);
    scene->addChild(parent);
    // (5, 10) is the middle of the 10x20 child and so its anchor, which lies at (10, 0) in the
    // parent. Scaled by 2 and moved by 100, that is (120, 100).
    Vec2 centre = child->convertToWorldSpace({5, 10});
    EXPECT_NEAR(centre.x, 120, 1e-4);
    EXPECT_NEAR(centre.y, 100, 1e-4);
    child->setRotation(90);  // clockwise: the local +x axis points down
    // This point lies 5 to the right of the anchor. The clockwise quarter turn makes that 5 down,
    // and the parent's scale makes it 10, so y is 100 - 10 = 90.
    Vec2 right = child->convertToWorldSpace({10, 10});
    EXPECT_NEAR(right.x, 120, 1e-3);
    EXPECT_NEAR(right.y, 90, 1e-3);
    Vec2 back = child->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
    // The turned box is 40 wide and 20 high in the world, x from 100 to 140 and y from 90 to 110.
    // The first point is its middle; the second lies on the far edge and must not count as a hit.
    EXPECT_TRUE(child->hitTest({120, 100}));
    EXPECT_FALSE(child->hitTest({140, 100}));
}

TEST_F(CoreNodeTest, RemovalInsideOwnCallbackKeepsNodeAliveUntilFrameEnd) {
    struct Selfish : Node {
        bool touchedAfter = false;
        void selfRemove() {
            removeFromParent();
            touchedAfter = getName() == "me";  // would be a use-after-free if released at once
        }
    };
    auto n = std::make_shared<Selfish>();
    n->setName("me");
    std::weak_ptr<Selfish> weak = n;
    scene->addChild(n);
    // The callback holds a raw pointer on purpose. A shared one would let the node own itself
    // through its action, and could keep it alive for reasons other than the one tested.
    n->runAction(
        Sequence::create({DelayTime::create(0.1), CallFunc::create([raw = n.get()] { raw->selfRemove(); })}));
    // From here on the test no longer owns the node; the scene does, until the callback takes it
    // out.
    n.reset();
    director().advance(0.05);
    ASSERT_FALSE(weak.expired());
    // Crosses the 0.1 s at which the node removes itself. By the time advance returns that frame
    // is over, so the node must be gone.
    director().advance(0.1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(CoreNodeTest, CloneCopiesSubtreeButNotActions) {
    auto root = named("row");
    root->setTag(7);
    root->setPosition(3, 4);
    root->setVisible(false);
    root->setOpacity(100);
    auto kid = named("txt");
    root->addChild(kid, 2);
    scene->addChild(root);
    // Gives the original a running action, so that the count of 0 on the copy means something.
    root->runAction(MoveBy::create(1, {10, 0}));
    auto copy = root->clone();
    EXPECT_EQ(copy->getName(), "row");
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getPosition(), Vec2(3, 4));
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(copy->getOpacity(), 100);
    // Must hold before the first child is read by index below.
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_EQ(copy->getChildren()[0]->getName(), "txt");
    EXPECT_EQ(copy->getChildren()[0]->getLocalZOrder(), 2);
    EXPECT_EQ(copy->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(copy->getParent(), nullptr);
}

TEST_F(CoreNodeTest, AddingAChildTwiceIsRefused) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(c);
    // A child that already has a parent must be removed before it can go elsewhere. The refusal
    // comes as an exception, and the child stays with its first parent.
    EXPECT_THROW(b->addChild(c), std::logic_error);
    EXPECT_EQ(c->getParent(), a.get());
}

}  // namespace

namespace {

class RemoveAllChildrenTest : public StageTest {
protected:
    std::vector<std::string> events;

    // The listener is attached before the child is added, so entering is recorded too; tests that
    // care about leaving clear the list first. The listener writes to the fixture's list and must
    // not run after the fixture is gone.
    NodePtr watched(const std::string& id, Node& parent) {
        auto n = named(id);
        n->addEventListener([this, id](NodeEvent e) {
            events.push_back(id + (e == NodeEvent::Enter  ? ".enter"
                                   : e == NodeEvent::Exit ? ".exit"
                                                          : ".cleanup"));
        });
        parent.addChild(n);
        return n;
    }
};

TEST_F(RemoveAllChildrenTest, EveryChildExitsInOrderAndIsFreedAtTheFrameEnd) {
    struct Case {
        const char* name;
        bool cleanup;
        std::vector<std::string> expected;
    };
    // With cleanup, a child exits and is cleaned up before the next one's turn. That differs from
    // removing a parent, where cleanup waits until the whole subtree has left.
    const std::vector<Case> cases = {
        {"with cleanup", true, {"a.exit", "a.cleanup", "b.exit", "b.cleanup", "c.exit", "c.cleanup"}},
        {"without cleanup", false, {"a.exit", "b.exit", "c.exit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = named("parent");
        scene->addChild(parent);
        std::vector<std::weak_ptr<Node>> kids;
        // Only weak pointers are kept, so the children's lives depend on the tree and the director
        // alone.
        for (const char* id : {"a", "b", "c"}) kids.push_back(watched(id, *parent));
        events.clear();
        parent->removeAllChildren(c.cleanup);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        EXPECT_TRUE(parent->getSortedChildren().empty());
        for (auto& weak : kids) {
            // Off the tree at once, but still alive: code further up the call stack may be using
            // the child.
            ASSERT_FALSE(weak.expired()) << "kept until the frame ends";
            EXPECT_EQ(weak.lock()->getParent(), nullptr);
            EXPECT_FALSE(weak.lock()->isRunning());
        }
        director().advance(0.02);
        for (auto& weak : kids) EXPECT_TRUE(weak.expired());
        // Takes the emptied parent away, so the next case starts without it.
        parent->removeFromParent();
    }
}

TEST_F(RemoveAllChildrenTest, ExitHooksMayMoveRemoveOrAddChildren) {
    auto parent = named("parent");
    auto elsewhere = named("elsewhere");
    scene->addChild(parent);
    scene->addChild(elsewhere);
    auto a = watched("a", *parent);
    auto b = watched("b", *parent);
    auto c = watched("c", *parent);
    auto d = watched("d", *parent);
    // Declared before the listener that fills it by reference, and kept so the result can be
    // compared with it.
    NodePtr late;
    // While a leaves, its hook moves b to another parent and adds a new child to the one being
    // emptied. The removal must neither touch b again nor sweep up the newcomer.
    a->addEventListener([&](NodeEvent e) {
        if (e != NodeEvent::Exit) return;
        b->removeFromParent(false);  // a later sibling, moved while the parent empties
        elsewhere->addChild(b);
        late = watched("late", *parent);
    });
    bool cLeft = false;
    c->addEventListener([&](NodeEvent e) {
        // Itself, from inside its own exit (once: its exit runs again inside the removal).
        if (e != NodeEvent::Exit || cLeft) return;
        // Set before the removal, because that runs this listener again; the other way round it
        // would call itself without end.
        cLeft = true;
        c->removeFromParent();
    });
    events.clear();
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildren(), std::vector<NodePtr>{late}) << "what the hooks added stays";
    EXPECT_EQ(b->getParent(), elsewhere.get());
    // b left once, through the hook's own removal without cleanup, and entered again under its new
    // parent. A second exit or a cleanup would mean that the emptying still treated it as its
    // child.
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(std::count(events.begin(), events.end(), "b.exit"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "b.cleanup"), 0);
    // The untouched last child shows that the emptying goes on to the end in spite of the changes
    // before it.
    EXPECT_EQ(std::count(events.begin(), events.end(), "d.exit"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "d.cleanup"), 1);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_TRUE(late->isRunning());
}

TEST_F(RemoveAllChildrenTest, AChildPutBackByItsOwnHookLeavesAll) {
    auto parent = named("parent");
    scene->addChild(parent);
    auto a = watched("a", *parent);
    auto raw = a.get();
    bool putBack = false;
    // Raw pointers again, since a listener that shared ownership of its own node would keep it
    // alive.
    a->addEventListener([&, raw, p = parent.get()](NodeEvent e) {
        if (e != NodeEvent::Exit || putBack) return;
        putBack = true;
        // The flag is already set here, as this removal can bring the exit event round again.
        raw->removeFromParent(false);
        // addChild takes a shared pointer, so the owning one is fetched from the node itself.
        p->addChild(raw->shared_from_this());
    });
    parent->removeAllChildren();
    // A newcomer from a hook stays, but a child that was there at the start has to go, even if it
    // puts itself back.
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
}

}  // namespace
