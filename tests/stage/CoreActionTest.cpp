/*
 * Plays actions and timers against a clock that moves when a test calls advance(), then checks
 * what they leave on nodes, progress bars and the scheduler. The usual path is to attach a node to
 * the scene, start an action or timer on it, advance by a chosen number of seconds and read the
 * node back. The exact times matter: they are picked to land inside, at the end of or just past a
 * step. The last tests cover what cancels a timer and which of several events due at the same
 * moment fires first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/Sprite.h"
#include "stage/ui/LoadingBar.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

class CoreActionTest : public StageTest {
protected:
    // The node must hang in the scene before time passes, because actions on a detached node wait.
    // It starts at the origin with scale 1, which the expected numbers below build on.
    NodePtr node() {
        auto n = Node::create();
        scene->addChild(n);
        return n;
    }
};

// Each row builds its action, lets it run out on a fresh node at (100, 100) and checks the final
// state. Relative moves therefore add to 100: MoveBy (5, -5) ends at (105, 95).
TEST_F(CoreActionTest, EndStates) {
    struct Case {
        const char* what;
        std::function<ActionPtr()> make;
        std::function<void(Node&)> check;
    };
    std::vector<Case> cases = {
        {"MoveTo",
         [] {
             return MoveTo::create(0.5, {10, 20});
         },
         [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(10, 20)); }},
        {"MoveBy",
         [] {
             return MoveBy::create(0.5, {5, -5});
         },
         [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(105, 95)); }},
        {"ScaleTo xy", [] { return ScaleTo::create(0.3, 2, -1); },
         [](Node& n) {
             EXPECT_FLOAT_EQ(n.getScaleX(), 2);
             EXPECT_FLOAT_EQ(n.getScaleY(), -1);
         }},
        {"ScaleBy", [] { return ScaleBy::create(0.3, 3); },
         [](Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 3); }},
        {"RotateBy", [] { return RotateBy::create(2, 360); },
         [](Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 360); }},
        {"RotateTo", [] { return RotateTo::create(1, 45); },
         [](Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 45); }},
        {"FadeOut", [] { return FadeOut::create(0.25); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"FadeTo", [] { return FadeTo::create(0.25, 180); }, [](Node& n) { EXPECT_EQ(n.getOpacity(), 180); }},
        {"JumpBy lands",
         [] {
             // The height of 40 is gone again at the end of the second hop, so only the 30
             // sideways remains: (130, 100).
             return JumpBy::create(1, {30, 0}, 40, 2);
         },
         [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(130, 100)); }},
        {"JumpTo lands",
         [] {
             return JumpTo::create(1, {0, 0}, 40, 1);
         },
         [](Node& n) { EXPECT_EQ(n.getPosition(), Vec2(0, 0)); }},
        {"Hide", [] { return Hide::create(); }, [](Node& n) { EXPECT_FALSE(n.isVisible()); }},
        {"Repeat",
         [] {
             // Three rounds of +1 give 103, but they add up in floating point, hence the
             // tolerance.
             return Repeat::create(MoveBy::create(0.1, {1, 0}), 3);
         },
         [](Node& n) { EXPECT_NEAR(n.getPositionX(), 103, 1e-4); }},
        {"Spawn",
         [] {
             // The two parts last 0.2 s and 0.4 s; the spawn has to keep going until the longer
             // one has finished.
             return Spawn::create({MoveBy::create(0.2, {10, 0}), FadeTo::create(0.4, 0)});
         },
         [](Node& n) {
             EXPECT_EQ(n.getPosition(), Vec2(110, 100));
             EXPECT_EQ(n.getOpacity(), 0);
         }},
        {"Elastic ends exactly", [] { return EaseElasticOut::create(ScaleTo::create(0.5, 1), 0.3f); },
         [](Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 1); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = node();
        n->setPosition(100, 100);
        // A new node already has scale 1, the target of this row, so without another starting
        // scale the check would pass even if the action did nothing.
        if (std::string(c.what).rfind("Elastic", 0) == 0) n->setScale(0.7f);
        auto a = n->runAction(c.make());
        // This must outlast the longest action in the table, the 2 s RotateBy; a longer row needs
        // a larger value here.
        director().advance(2.5);
        EXPECT_TRUE(a->isDone());
        c.check(*n);
        // A finished action must also be dropped by its node, not just report that it is done.
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

// Samples actions on the way rather than at the end. The nodes share one clock, so the earlier
// ones keep moving while later ones are checked, but each is read only at its own moments.
TEST_F(CoreActionTest, MidwayValues) {
    auto n = node();
    n->runAction(MoveTo::create(1, {100, 0}));
    director().advance(0.25);
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);

    // The elastic pop of a dialog overshoots its full size on the way.
    auto pop = node();
    pop->setScale(0.7f);
    pop->runAction(EaseElasticOut::create(ScaleTo::create(0.5, 1), 0.3f));
    float maxScale = 0;
    // Thirty steps of 1/60 s cover the whole 0.5 s. The peak lies somewhere between the ends, so
    // the largest value is collected step by step; a single look at the end would find just 1.
    for (int i = 0; i < 30; ++i) {
        director().advance(1.0 / 60);
        maxScale = std::max(maxScale, pop->getScaleX());
    }
    EXPECT_GT(maxScale, 1.05f);

    // A toast unfolds from upside down: scaleY -1 → 1.2 in 0.2 s, then 1 in 0.1 s.
    auto toast = node();
    toast->setScaleY(-1);
    toast->runAction(Sequence::create({ScaleTo::create(0.2, 1, 1.2f), ScaleTo::create(0.1, 1, 1)}));
    director().advance(0.05);
    // 0.05 s is a quarter of the first 0.2 s leg, and the leg spans 2.2, so the scale is -1 + 0.55
    // = -0.45: still upside down.
    EXPECT_NEAR(toast->getScaleY(), -1 + 2.2f * 0.25f, 1e-3);
    EXPECT_LT(toast->getScaleY(), 0);
    // Brings the toast to 0.2 s, the joint between the legs; the next 0.05 s is half of the second
    // leg, from 1.2 to 1, which gives 1.1.
    director().advance(0.15);
    EXPECT_NEAR(toast->getScaleY(), 1.2f, 1e-3);
    director().advance(0.05);
    EXPECT_NEAR(toast->getScaleY(), 1.1f, 1e-3);

    // A jump is above its line half-way through each hop.
    auto j = node();
    j->runAction(JumpBy::create(1, {0, 0}, 40, 1));
    director().advance(0.5);
    EXPECT_NEAR(j->getPositionY(), 40, 1e-3);
}

TEST_F(CoreActionTest, SequenceCarriesLeftoverTimeSoDelaysAreExact) {
    auto n = node();
    double firedAt = -1;
    // The three delays end at 0.3 s. The frame at 0.25 s uses up two of them and half of the
    // third, and the frame at 0.5 s finishes it. If each step dropped its leftover time, every
    // delay would take a full frame and the callback would come at 0.75 s or later.
    director().setStepSeconds(0.25);  // coarse frames must not stretch the chain
    n->runAction(Sequence::create({DelayTime::create(0.1), DelayTime::create(0.1), DelayTime::create(0.1),
                                   CallFunc::create([&] { firedAt = director().getTime(); })}));
    director().advance(0.25);
    // The starting value of -1 stands for "not fired yet", as director time is not negative here.
    EXPECT_LT(firedAt, 0);
    director().advance(0.25);
    EXPECT_DOUBLE_EQ(firedAt, 0.5);  // fired in the frame that crossed 0.3 s, not a frame per step
}

TEST_F(CoreActionTest, DelaysDieWithTheirNode) {
    auto n = node();
    int fired = 0;
    n->runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([&] { ++fired; })}));
    auto repeat = node();
    repeat->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1), CallFunc::create([&] { ++fired; })})));
    // Stops short of 0.1 s, the earliest moment at which either callback could fire.
    director().advance(0.05);
    // The local pointers still hold both nodes, so it is leaving the tree that has to silence the
    // actions, not the destruction of the nodes.
    n->removeFromParent();
    repeat->removeFromParent();
    director().advance(2);
    EXPECT_EQ(fired, 0);
}

TEST_F(CoreActionTest, ActionsWaitWhileTheNodeIsOffTheTree) {
    auto n = Node::create();
    n->runAction(MoveBy::create(1, {10, 0}));
    // Twice the length of the move passes while the node is detached. After it joins the scene the
    // move must still play from its start, which shows that the action was kept waiting, neither
    // dropped nor used up.
    director().advance(2);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    director().advance(2);
    EXPECT_EQ(n->getPositionX(), 10);
}

TEST_F(CoreActionTest, StopByTagAndRemoveSelf) {
    auto n = node();
    auto a = MoveBy::create(1, {10, 0});
    a->setTag(3);
    n->runAction(a);
    // Left without the tag, so that stopping tag 3 can be seen to spare it: the fade reaches 0
    // while the move never starts.
    n->runAction(FadeTo::create(1, 0));
    EXPECT_EQ(n->getActionByTag(3), a);
    n->stopActionByTag(3);
    director().advance(1.5);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(n->getOpacity(), 0);
    n->runAction(Sequence::create({DelayTime::create(0.2), RemoveSelf::create()}));
    director().advance(0.3);
    EXPECT_EQ(n->getParent(), nullptr);
}

// The pictures differ in size, 4x4 and 8x8, so the content size shows that the sprite takes on the
// frame's size along with its picture. With 0.2 s a frame, the looks at 0.1 s and 0.3 s fall in
// the middle of the first and second frame.
TEST_F(CoreActionTest, AnimateShowsEachFrameForItsDelay) {
    testsupport::writeSolidPng((tempDir / "res/f1.png").string(), 4, 4, {255, 0, 0, 255});
    testsupport::writeSolidPng((tempDir / "res/f2.png").string(), 8, 8, {0, 255, 0, 255});
    auto f1 = SpriteFrame::fromTexture(loadPicture("f1.png"), "f1");
    auto f2 = SpriteFrame::fromTexture(loadPicture("f2.png"), "f2");
    // The frames are compared by pointer below, which would prove little if the pictures had not
    // loaded.
    ASSERT_TRUE(f1->texture && f2->texture);
    auto s = Sprite::create();
    scene->addChild(s);
    s->runAction(Animate::create({{f1, f2}, 0.2, false}));
    director().advance(0.1);
    EXPECT_EQ(s->getSpriteFrame(), f1);
    director().advance(0.2);
    EXPECT_EQ(s->getSpriteFrame(), f2);
    EXPECT_EQ(s->getContentSize(), Size(8, 8));
}

TEST_F(CoreActionTest, ProgressToMovesTheBar) {
    auto bar = ProgressTimer::create(Sprite::create());
    scene->addChild(bar);
    bar->setPercentage(20);
    bar->runAction(ProgressTo::create(1, 100));
    // Half-way from 20 to 100 is 60.
    director().advance(0.5);
    EXPECT_NEAR(bar->getPercentage(), 60, 0.01);
    // The first action still has 0.5 s to run and pulls towards 100. This one lasts 1 s and so
    // finishes later, which makes its 0 the value that stays.
    bar->runAction(ProgressFromTo::create(1, 100, 0));
    director().advance(1.5);
    EXPECT_NEAR(bar->getPercentage(), 0, 0.01);
}

// A share computed from a server's numbers may be anything; a bar shows a finite share within 0..100.
TEST_F(CoreActionTest, BarsKeepTheirShareFiniteAndWithinRange) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Both signs of NaN are tried. NaN fails every ordered comparison, so a plain clamp could let
    // it through; the table expects 0 for it, while infinities go to the nearer end of the range.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float asked, shown;
    } cases[] = {{nan, 0}, {-nan, 0}, {inf, 100}, {-inf, 0}, {1e30f, 100}, {-5, 0}, {42.5f, 42.5f}};
    auto timer = ProgressTimer::create(Sprite::create());
    auto loading = ui::LoadingBar::create();
    scene->addChild(timer);
    scene->addChild(loading);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        timer->setPercentage(c.asked);
        loading->setPercent(c.asked);
        EXPECT_EQ(timer->getPercentage(), c.shown);
        EXPECT_EQ(loading->getPercent(), c.shown);
        // An action between NaN ends keeps it too.
        timer->runAction(ProgressFromTo::create(1, nan, c.asked));
        // Stops half-way, so that the value under test comes from interpolating between the ends.
        director().advance(0.5);
        EXPECT_TRUE(std::isfinite(timer->getPercentage()));
        EXPECT_GE(timer->getPercentage(), 0);
        EXPECT_LE(timer->getPercentage(), 100);
        // The action is only half done; left running, it would go on writing to the bar during the
        // next case.
        timer->stopAllActions();
    }
    // Draws both bars once with the last share, 42.5, so that the drawing code runs on them too.
    render();
}

TEST_F(CoreActionTest, SchedulerEntriesStopWithTheirOwner) {
    auto owner = node();
    int ticks = 0, once = 0;
    owner->schedule([&](float) { ++ticks; }, 0.5f);
    owner->scheduleOnce([&](float) { ++once; }, 0.3f);
    // In 1.2 s the repeating timer is due at 0.5 and 1.0, the single one at 0.3.
    director().advance(1.2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(once, 1);
    owner->removeFromParent();
    director().advance(2);
    EXPECT_EQ(ticks, 2);
    // The owner's timers live in the director's scheduler, so an empty scheduler shows that they
    // were removed and not merely skipped.
    EXPECT_EQ(director().getScheduler().size(), 0u);
}

TEST_F(CoreActionTest, ADirectorTimerRunsWithoutANodeInTheTree) {
    int once = 0, cancelled = 0;
    director().scheduleOnce([&](float) { ++once; }, 0);
    auto h = director().scheduleOnce([&](float) { ++cancelled; }, 0.5f);
    director().unschedule(h);
    // Takes the scene away before the zero-delay timer has had its turn; the director itself must
    // keep it going.
    director().runWithScene(nullptr);
    director().advance(1.0 / 60);
    EXPECT_EQ(once, 1);
    // Passes the 0.5 s of the cancelled timer, and gives the single one a chance to fire wrongly a
    // second time.
    director().advance(1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(CoreActionTest, CancelledByHandle) {
    auto owner = node();
    int ticks = 0;
    auto h = owner->schedule([&](float) { ++ticks; }, 0.1f);
    // Ticks at 0.1, 0.2 and 0.3 s; the fourth would be due at 0.4, after the cancel.
    director().advance(0.35);
    owner->unschedule(h);
    director().advance(1);
    EXPECT_EQ(ticks, 3);
}

TEST_F(CoreActionTest, SameTimeEventsFireInAFixedOrder) {
    // Timers before actions; each in the order it was set up.
    std::vector<std::string> order;
    auto a = node();
    auto b = node();
    // The action on b is started first although a is the older node, and the timers are set up
    // last. The expected order thus tells order of set-up apart from order of nodes, and timers
    // first from plain set-up order.
    b->runAction(
        Sequence::create({DelayTime::create(0.5), CallFunc::create([&] { order.push_back("action b"); })}));
    a->runAction(
        Sequence::create({DelayTime::create(0.5), CallFunc::create([&] { order.push_back("action a"); })}));
    a->scheduleOnce([&](float) { order.push_back("timer a"); }, 0.5f);
    b->scheduleOnce([&](float) { order.push_back("timer b"); }, 0.5f);
    director().advance(0.6);
    EXPECT_EQ(order, (std::vector<std::string>{"timer a", "timer b", "action b", "action a"}));
}

}  // namespace
