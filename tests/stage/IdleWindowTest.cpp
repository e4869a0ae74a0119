#include <gtest/gtest.h>

#include "stage/Action.h"
#include "stage/Director.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

// How long a window may sleep between frames: not at all while anything moves, until the next
// timer otherwise, and never so long that it looks dead.
class IdleWindowTest : public StageTest {};

TEST_F(IdleWindowTest, SleepsOnlyWhileNothingMoves) {
    EXPECT_DOUBLE_EQ(director().idleSeconds(), Director::kMaxIdleSeconds);

    auto spinner = Node::create();
    scene->addChild(spinner);
    auto spin = spinner->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    EXPECT_EQ(director().idleSeconds(), 0);
    spinner->stopAction(spin);
    EXPECT_DOUBLE_EQ(director().idleSeconds(), Director::kMaxIdleSeconds);

    auto countdown = Node::create();
    scene->addChild(countdown);
    int ticks = 0;
    countdown->schedule([&](float) { ++ticks; }, 0.4f);
    EXPECT_NEAR(director().idleSeconds(), 0.4, 1e-6);
    director().advance(0.1);
    EXPECT_NEAR(director().idleSeconds(), 0.3, 1e-3);
    // Out of the tree its timer waits, and does not keep the window awake.
    countdown->removeFromParent(false);
    EXPECT_DOUBLE_EQ(director().idleSeconds(), Director::kMaxIdleSeconds);

    auto animated = Node::create();
    scene->addChild(animated);
    animated->schedule([](float) {}, 0);  // every frame, as a skeleton does
    EXPECT_EQ(director().idleSeconds(), 0);
    animated->removeFromParent();

    bool inFlight = true;
    director().addFramePump([] {}, [&] { return inFlight; });
    EXPECT_EQ(director().idleSeconds(), 0);
    inFlight = false;
    EXPECT_DOUBLE_EQ(director().idleSeconds(), Director::kMaxIdleSeconds);
    EXPECT_EQ(ticks, 0);
}

}  // namespace
