/*
 * Runs the FunExternal helpers on nodes in a booted client stage and checks what a player would
 * see, hear or touch. A test puts a node into the running scene, calls one helper, then moves the
 * stage clock by hand or injects touches, so no result depends on real time. Animations are judged
 * by scale or position at chosen moments, greying by pixels read back from the rendered picture,
 * and sounds by what the recorder noted. Callbacks count their calls, which shows both that they
 * ran and that they did not run again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "FunExternal.h"
#include "stage/Sprite.h"
#include "stage/Touch.h"
#include "stage/ui/Button.h"
#include "support/ClientTest.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::ClientTest;

namespace {

class FunExternalTest : public ClientTest {
protected:
    // The base fixture has to be set up before boot(), and every test relies on the scene that
    // boot() leaves running.
    void SetUp() override {
        ClientTest::SetUp();
        boot();
    }
    NodePtr inScene(NodePtr n) {
        scene()->addChild(n, 500);
        return n;
    }
    // Steps the clock in small frames up to `until` seconds since the start, noting `sample` each time.
    // Frames hand actions their time as floats, so an end is checked a hair after it.
    void stepTo(double& now, double until, const std::function<void()>& sample = {}) {
        // The 1e-9 slack absorbs the rounding left by adding 0.01 many times; without it a
        // leftover sliver would cost one more tiny frame. The last step is cut to fit: reaching
        // 0.075 from 0 takes seven frames of 0.01 and one of about 0.005. Because `now` is a
        // reference, a later call goes on from where the previous one stopped.
        while (now + 1e-9 < until) {
            double dt = std::min(0.01, until - now);
            advance(dt);
            now += dt;
            if (sample) sample();
        }
    }
};

TEST_F(FunExternalTest, ADialogPopsItsPanelFromSevenTenthsWithAnOvershoot) {
    for (bool withPanel : {true, false}) {
        SCOPED_TRACE(withPanel ? "the child bg pops" : "no bg: the node pops");
        auto dialog = inScene(Node::create());
        NodePtr target = dialog;
        if (withPanel) {
            target = Node::create();
            target->setName("bg");
            dialog->addChild(target);
        }
        int calls = 0;
        FunExternal::playOpenDialogAnimation(dialog, [&] {
            ++calls;
            EXPECT_FLOAT_EQ(target->getScale(), 1);
        });
        // No frame has passed yet, so the helper itself must set the starting scale; otherwise the
        // dialog would flash at full size first.
        EXPECT_FLOAT_EQ(target->getScale(), 0.7f);
        double now = 0;
        float highest = 0;
        stepTo(now, 0.25);
        // Elastic-out at t = 0.5 gives 1 + 2^-5 * sin((0.5 - 0.95/4) * 2π/0.95), about 1.0308, and
        // 0.7 + 0.3 * 1.0308 is about 1.00925.
        EXPECT_NEAR(target->getScale(), 1.00925, 0.0005);  // halfway, on the curve of period 0.95
        // Sampling starts after 0.25 s, when the curve is already falling back (about 1.0078 at
        // 0.26 s), so the bound below stays under the true peak.
        stepTo(now, 0.49, [&] { highest = std::max(highest, target->getScale()); });
        EXPECT_GT(highest, 1.005f);  // elastic: it swings past full size
        EXPECT_EQ(calls, 0);
        stepTo(now, 0.5 + 1e-4);
        EXPECT_FLOAT_EQ(target->getScale(), 1);
        EXPECT_EQ(calls, 1);
        EXPECT_FLOAT_EQ(dialog->getScale(), withPanel ? 1.0f : target->getScale());  // a backdrop stays
        // Running well past the end shows that the callback fires once and is not repeated.
        stepTo(now, 1);
        EXPECT_EQ(calls, 1);
        dialog->removeFromParent();
    }
}

TEST_F(FunExternalTest, AScreenSlidesInFromTheRightEdgeEvenly) {
    auto layer = inScene(Node::create());
    // The height of 40 shows that the slide ends at the origin on both axes: halfway through the
    // 0.15 s it must be 20.
    layer->setPosition(0, 40);
    int calls = 0;
    FunExternal::playOpenLayerAnimation(layer, [&] { ++calls; });
    const float rightEdge = director().getVisibleSize().width;
    EXPECT_FLOAT_EQ(layer->getPositionX(), rightEdge);
    double now = 0;
    stepTo(now, 0.075);
    EXPECT_NEAR(layer->getPositionX(), rightEdge / 2, 0.5);
    EXPECT_NEAR(layer->getPositionY(), 20, 0.5);
    stepTo(now, 0.14);
    EXPECT_EQ(calls, 0);
    stepTo(now, 0.15 + 1e-4);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 0);
    EXPECT_FLOAT_EQ(layer->getPositionY(), 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(FunExternalTest, AnimationCallbacksNeverRunOnceTheNodeLeftTheTree) {
    using Play = void (*)(const NodePtr&, std::function<void()>);
    for (Play play : {&FunExternal::playOpenDialogAnimation, &FunExternal::playOpenLayerAnimation}) {
        for (bool readded : {false, true}) {
            SCOPED_TRACE(readded ? "put back" : "left");
            auto n = inScene(Node::create());
            int calls = 0;
            play(n, [&] { ++calls; });
            // At 0.05 s both animations are still under way, since they end at 0.15 s and 0.5 s,
            // so the callback is pending when the node leaves.
            advance(0.05);
            n->removeFromParent();
            // Putting the same node back must not revive the animation that its removal ended.
            if (readded) inScene(n);
            advance(1);
            advance(1);
            EXPECT_EQ(calls, 0);
        }
    }
}

TEST_F(FunExternalTest, GreyAndBackOnASpriteAndAButton) {
    std::string file = (tempDir / "pic.png").string();
    testsupport::writeSolidPng(file, 40, 40, {220, 90, 30, 255});
    auto tinted = Sprite::create(file);
    tinted->setColor({255, 160, 255});  // its own tint and opacity are part of its colours
    tinted->setOpacity(200);
    struct Row {
        const char* what;
        NodePtr node;
        bool plain;  // untinted: its grey has equal channels
    };
    for (auto& row : std::vector<Row>{{"sprite", Sprite::create(file), true},
                                      {"tinted sprite", tinted, false},
                                      {"button", ui::Button::create(file), true}}) {
        SCOPED_TRACE(row.what);
        auto n = inScene(row.node);
        n->setPosition(160, 180);
        // Read before greying, because the restored pixel is later compared with this one exactly,
        // without a tolerance.
        auto own = testsupport::renderedPixel({160, 180});
        FunExternal::setGray(n);
        auto grey = testsupport::renderedPixel({160, 180});
        EXPECT_FALSE(testsupport::nearColor(grey, own, 8));
        if (row.plain) {
            EXPECT_LE(std::abs(grey.r - grey.g), 2);
            EXPECT_LE(std::abs(grey.g - grey.b), 2);
            // The grey is the weighted brightness of the source colour: 65.78 + 52.83 + 3.42,
            // about 122. A plain average of the channels would give about 113 and fail.
            EXPECT_NEAR(grey.g, 0.299 * 220 + 0.587 * 90 + 0.114 * 30, 3);
        }
        FunExternal::removeGray(n);
        auto back = testsupport::renderedPixel({160, 180});
        EXPECT_EQ(std::tie(back.r, back.g, back.b, back.a), std::tie(own.r, own.g, own.b, own.a));
        n->removeFromParent();
    }
    FunExternal::setGray(nullptr);  // an absent node is left alone
    FunExternal::removeGray(nullptr);
}

TEST_F(FunExternalTest, EachSoundPlaysItsFileOnce) {
    struct Row {
        int (*play)();
        const char* file;
    };
    for (auto& row : std::vector<Row>{{&FunExternal::playClickEffect, "sound/click.mp3"},
                                      {&FunExternal::playRightEffect, "sound/6.mp3"},
                                      {&FunExternal::playErrorEffect, "sound/7.mp3"},
                                      {&FunExternal::playGetRewardEffect, "sound/3.mp3"}}) {
        SCOPED_TRACE(row.file);
        // Clearing first leaves only this row's sound in the record.
        recorder->clear();
        row.play();
        EXPECT_EQ(soundsPlayed(), std::vector<std::string>{row.file});
        ASSERT_EQ(recorder->played().size(), 1u);
    }
}

TEST_F(FunExternalTest, LoadUiBuildsTheLayoutUnderItsParent) {
    auto parent = inScene(Node::create());
    auto root = FunExternal::loadui("ui.MainLayer", parent);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getParent(), parent.get());
    EXPECT_TRUE(root->findByName("tv_gold"));
    EXPECT_TRUE(logContains("load ui res file:ui.MainLayer"));
    auto loose = FunExternal::loadui("ui.MainLayer");
    ASSERT_TRUE(loose);
    // Without a parent argument the layout is still built, and the caller has to attach it.
    EXPECT_EQ(loose->getParent(), nullptr);
}

TEST_F(FunExternalTest, TouchHooksHearOnlyTouchesTheyClaimWhileInTheTree) {
    for (bool claim : {true, false}) {
        SCOPED_TRACE(claim ? "claimed" : "declined");
        std::vector<std::string> heard;
        auto n = Node::create();
        FunExternal::NodeHooks hooks;
        // The returned value decides whether the later phases of this touch reach the hooks.
        hooks.onTouchBegan = [&](Touch&) {
            heard.push_back("began");
            return claim;
        };
        hooks.onTouchMoved = [&](Touch&) { heard.push_back("moved"); };
        hooks.onTouchEnded = [&](Touch&) { heard.push_back("ended"); };
        hooks.onExit = [&] { heard.push_back("exit"); };
        EXPECT_TRUE(FunExternal::registerTouchEvent(n, hooks, true));
        inScene(n);
        director().injectTouch(TouchPhase::Began, {100, 100});
        director().injectTouch(TouchPhase::Moved, {110, 100});
        director().injectTouch(TouchPhase::Ended, {110, 100});
        n->removeFromParent();
        // This tap comes after the exit and must add nothing to `heard`, or the comparison below
        // fails.
        tapAt({100, 100});
        std::vector<std::string> expected = {"began"};
        if (claim) expected.insert(expected.end(), {"moved", "ended"});
        expected.push_back("exit");
        EXPECT_EQ(heard, expected);
    }
    EXPECT_FALSE(FunExternal::registerTouchEvent(nullptr, {}));
}

}  // namespace
