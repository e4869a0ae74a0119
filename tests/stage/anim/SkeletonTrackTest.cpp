/*
 * Checks how a skeleton's tracks play, queue, mix and stop over time. The fixture puts one pet
 * into the scene and records each completion it reports, with the Director's clock time, in done_;
 * tests advance the clock and compare that record through expectDone, or read the current
 * animation name and bone poses. The expected times follow from the lengths of the animations:
 * idle lasts 1 s, wave 0.5 s and walk 2 s.
 */
#include "SkeletonTestSupport.h"

namespace {
using namespace skeltest;
using stage::Director;
using stage::Skeleton;

// One call of the complete listener. loops counts the passes finished so far, starting at 1, and
// time is the Director's clock at the moment of the call, not the track's own time.
struct Done {
    int track;
    std::string name;
    int loops;
    double time;
};

class SkeletonTracks : public SkeletonTest {
protected:
    void SetUp() override {
        // The base must run first: pet() needs the files it writes, and the next line needs its
        // scene.
        SkeletonTest::SetUp();
        skel_ = pet();
        scene_->addChild(skel_);
        skel_->setCompleteListener([this](int track, const std::string& name, int loops) {
            done_.push_back({track, name, loops, Director::instance().getTime()});
        });
    }

    static void advance(double s) { Director::instance().advance(s); }

    // Each completion lands in the clock step that holds its moment.
    void expectDone(const std::vector<Done>& want) {
        // The sizes are compared first so that the indexing below stays inside done_.
        ASSERT_EQ(done_.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(done_[i].track, want[i].track) << i;
            EXPECT_EQ(done_[i].name, want[i].name) << i;
            EXPECT_EQ(done_[i].loops, want[i].loops) << i;
            EXPECT_NEAR(done_[i].time, want[i].time, Director::instance().getStepSeconds() + 1e-6) << i;
        }
    }

    std::shared_ptr<Skeleton> skel_;
    std::vector<Done> done_;
};

// The fourth pass is only half done at 3.5 s, so it reports nothing.
TEST_F(SkeletonTracks, LoopingCompletesAtTheEndOfEveryPass) {
    ASSERT_TRUE(skel_->setAnimation(0, "idle", true));
    advance(3.5);
    expectDone({{0, "idle", 1, 1}, {0, "idle", 2, 2}, {0, "idle", 3, 3}});
    EXPECT_EQ(skel_->getCurrentAnimationName(0), "idle");
}

// Four more seconds after the end add no completion; the track still names "walk" and the body
// stays at its last key, x 100.
TEST_F(SkeletonTracks, NonLoopingCompletesOnceAndHoldsItsLastFrame) {
    skel_->setAnimation(0, "walk", false);
    advance(6);
    expectDone({{0, "walk", 1, 2}});
    EXPECT_EQ(skel_->getCurrentAnimationName(0), "walk");
    EXPECT_NEAR(skel_->getBonePose("body")->position.x, 100, 1e-3);
}

// The idle starts at 0.5 s, when the wave ends, so its passes end at 1.5 and 2.5 s.
TEST_F(SkeletonTracks, QueuedAnimationStartsWhenTheOneBeforeEnds) {
    skel_->setAnimation(0, "wave", false);
    skel_->addAnimation(0, "idle", true);
    advance(0.4);
    EXPECT_EQ(skel_->getCurrentAnimationName(0), "wave");
    advance(2.2);
    EXPECT_EQ(skel_->getCurrentAnimationName(0), "idle");
    expectDone({{0, "wave", 1, 0.5}, {0, "idle", 1, 1.5}, {0, "idle", 2, 2.5}});
}

// The wave is queued at 1.3 s, in the middle of the second idle pass. That pass runs out at 2 s,
// and the wave then plays until 2.5 s.
TEST_F(SkeletonTracks, QueueingBehindALoopWaitsForTheLoopInProgress) {
    skel_->setAnimation(0, "idle", true);
    advance(1.3);
    skel_->addAnimation(0, "wave", false);
    advance(2);
    expectDone({{0, "idle", 1, 1}, {0, "idle", 2, 2}, {0, "wave", 1, 2.5}});
}

// A delay of zero or less counts from the end of the idle (1 s), a positive one from its start. So
// 0 starts the wave at 1 s, -0.25 at 0.75 s and 0.25 at 0.25 s, and each time it ends half a
// second later.
TEST_F(SkeletonTracks, QueueDelays) {
    struct Case {
        const char* label;
        float delay;
        double waveEnds;
    } cases[] = {
        {"after the end", 0, 1.5},
        {"overlapping the end", -0.25f, 1.25},
        {"from the start of the one before", 0.25f, 0.75},
    };
    for (const auto& c : cases) {
        // The reset puts the clock back to zero, which the absolute times in waveEnds rely on. The
        // new skeleton needs the listener set again.
        Director::instance().reset();
        scene_ = stage::Scene::create();
        Director::instance().runWithScene(scene_);
        skel_ = pet();
        scene_->addChild(skel_);
        done_.clear();
        skel_->setCompleteListener([this](int t, const std::string& n, int l) {
            done_.push_back({t, n, l, Director::instance().getTime()});
        });
        skel_->setAnimation(0, "idle", false);
        skel_->addAnimation(0, "wave", false, c.delay);
        advance(3);
        // Only the last completion is checked, so the table says nothing about whether a cut-off
        // idle reports one.
        ASSERT_FALSE(done_.empty()) << c.label;
        EXPECT_EQ(done_.back().name, "wave") << c.label;
        EXPECT_NEAR(done_.back().time, c.waveEnds, 1.0 / 60 + 1e-6) << c.label;
    }
}

// With nothing before it on the track, the delay counts from the call: the wave starts at 0.5 s
// and ends at 1 s. Until then the track's name is empty.
TEST_F(SkeletonTracks, AddingToAnEmptyTrackWaitsForTheDelay) {
    skel_->addAnimation(1, "wave", false, 0.5f);
    advance(0.4);
    EXPECT_EQ(skel_->getCurrentAnimationName(1), "");
    advance(0.2);
    EXPECT_EQ(skel_->getCurrentAnimationName(1), "wave");
    advance(1);
    expectDone({{1, "wave", 1, 1.0}});
}

// By 1.5 s the queued walk has taken over from the idle and is cleared part way through. Track 1
// carries on, and its half-second wave completes 3 / 0.5 = 6 times in the next three seconds.
TEST_F(SkeletonTracks, ClearTrackStopsItWithoutCompletion) {
    skel_->setAnimation(0, "idle", true);
    skel_->setAnimation(1, "wave", true);
    skel_->addAnimation(0, "walk", false);
    advance(1.5);
    skel_->clearTrack(0);
    EXPECT_EQ(skel_->getCurrentAnimationName(0), "");
    EXPECT_EQ(skel_->getCurrentAnimationName(1), "wave");
    done_.clear();
    advance(3);
    for (const auto& d : done_) EXPECT_EQ(d.track, 1) << d.name;
    EXPECT_EQ(done_.size(), 6u);
    skel_->clearTracks();
    done_.clear();
    advance(2);
    EXPECT_TRUE(done_.empty());
    EXPECT_EQ(skel_->getCurrentAnimationName(1), "");
}

// The idle is replaced at 0.5 s, before its end, so it never completes; the queued walk is dropped
// with it. Only the wave reports, at 0.5 + 0.5 s.
TEST_F(SkeletonTracks, SetAnimationReplacesTheEntryAndItsQueue) {
    skel_->setAnimation(0, "idle", false);
    skel_->addAnimation(0, "walk", false);
    advance(0.5);
    skel_->setAnimation(0, "wave", false);
    advance(3);
    expectDone({{0, "wave", 1, 1.0}});
}

// The idle that was already playing must come through every refused call untouched and still
// complete on time at 1 s.
TEST_F(SkeletonTracks, UnknownNamesAndTracksAreLoggedAndChangeNothing) {
    skel_->setAnimation(0, "idle", true);
    EXPECT_FALSE(skel_->setAnimation(0, "fly", true));
    EXPECT_FALSE(skel_->addAnimation(0, "swim", false));
    EXPECT_FALSE(skel_->setAnimation(-1, "idle", true));
    EXPECT_FALSE(skel_->setAnimation(1000, "idle", true));
    EXPECT_TRUE(log_.contains("spine/pet/pet.json: setAnimation: no animation 'fly'"));
    EXPECT_TRUE(log_.contains("no animation 'swim'"));
    EXPECT_TRUE(log_.contains("no track -1"));
    EXPECT_EQ(skel_->getCurrentAnimationName(0), "idle");
    advance(1.1);
    expectDone({{0, "idle", 1, 1}});
}

// Removed without cleanup, the skeleton keeps its track but gets no time: the 2 s away add
// nothing, and the idle needs its full second after coming back. Removal with cleanup ends the
// track for good, so adding the node again does not revive it.
TEST_F(SkeletonTracks, TimeStandsStillOffTheTreeAndEndsWithCleanup) {
    skel_->setAnimation(0, "idle", true);
    skel_->removeFromParent(false);
    advance(2);
    EXPECT_TRUE(done_.empty());
    scene_->addChild(skel_);
    advance(1.1);
    EXPECT_EQ(done_.size(), 1u);
    skel_->removeFromParent(true);
    scene_->addChild(skel_);
    advance(3);
    EXPECT_EQ(done_.size(), 1u);
}

TEST_F(SkeletonTracks, ListenerMayReplaceTheAnimationOrRemoveTheNode) {
    skel_->setAnimation(0, "wave", false);
    // Takes the place of the listener from SetUp; if both ran, each completion would be stored
    // twice. It calls back into the skeleton while that skeleton is still reporting.
    skel_->setCompleteListener([this](int track, const std::string& name, int loops) {
        done_.push_back({track, name, loops, Director::instance().getTime()});
        if (name == "wave") skel_->setAnimation(0, "idle", true);
        if (name == "idle" && loops == 2) skel_->removeFromParent();
    });
    std::weak_ptr<Skeleton> weak = skel_;
    advance(5);
    expectDone({{0, "wave", 1, 0.5}, {0, "idle", 1, 1.5}, {0, "idle", 2, 2.5}});
    // The listener has already taken the node out of the scene, so skel_ is the last owner. The
    // weak pointer expires only if nothing else kept the skeleton alive.
    skel_.reset();
    EXPECT_TRUE(weak.expired());
}

// At double speed a one-second pass takes 0.5 s of Director time, and that is the time recorded.
TEST_F(SkeletonTracks, TimeScaleChangesTheSpeed) {
    skel_->setTimeScale(2);
    skel_->setAnimation(0, "idle", true);
    advance(1.1);
    expectDone({{0, "idle", 1, 0.5}, {0, "idle", 2, 1.0}});
}

// For "walk" x runs from 0 to 100 in 2 s. Looping, 2.5 s is 0.5 s into the second pass and gives
// 25; without looping the same moment gives the held end value, 100.
TEST_F(SkeletonTracks, TimelinesInterpolateBetweenKeys) {
    struct Case {
        const char* animation;
        bool loop;
        double at;
        const char* bone;
        float x, y, rotation, scale;
    } cases[] = {
        {"walk", false, 1, "body", 50, 20, 0, 1},
        {"walk", true, 2.5, "body", 25, 20, 0, 1},
        {"walk", false, 2.5, "body", 100, 20, 0, 1},
        {"wave", false, 0.25, "head", 0, 50, 45, 1},
        {"hop", false, 0.5, "body", 0, 20, 0, 1.5f},     // stepped translate holds; the s-curve passes its
                                                         // middle
        {"hop", false, 0.25, "body", 0, 20, 0, 1.182f},  // the s-curve starts slower than a straight line
        {"hop", false, 1, "body", 0, 60, 0, 2},
    };
    for (const auto& c : cases) {
        Director::instance().reset();
        Director::instance().runWithScene(scene_ = stage::Scene::create());
        auto s = pet();
        scene_->addChild(s);
        s->setAnimation(0, c.animation, c.loop);
        advance(c.at);
        auto pose = s->getBonePose(c.bone);
        ASSERT_TRUE(pose);
        std::string label = std::string(c.animation) + " at " + std::to_string(c.at);
        EXPECT_NEAR(pose->position.x, c.x, 0.05) << label;
        EXPECT_NEAR(pose->position.y, c.y, 0.05) << label;
        EXPECT_NEAR(pose->rotation, c.rotation, 0.05) << label;
        EXPECT_NEAR(pose->scaleX, c.scale, 0.01) << label;
    }
}

// The head rests at 90 after the wave, and "nod" wants 30. Halfway through the 0.5 s mix it stands
// at (90 + 30) / 2 = 60, and when the mix is over at 30. The middle value gets a wider tolerance
// because it is read while the head is still turning.
TEST_F(SkeletonTracks, MixBlendsFromTheAnimationItReplaces) {
    skel_->setAnimation(0, "wave", false);
    advance(1);
    EXPECT_NEAR(skel_->getBonePose("head")->rotation, 90, 0.05);
    skel_->setMix("wave", "nod", 0.5f);
    skel_->setAnimation(0, "nod", true);
    advance(0.25);
    EXPECT_NEAR(skel_->getBonePose("head")->rotation, 60, 0.5);
    advance(0.3);
    EXPECT_NEAR(skel_->getBonePose("head")->rotation, 30, 0.05);
}

TEST_F(SkeletonTracks, HigherTrackOverridesWhatItKeys) {
    skel_->setAnimation(0, "wave", false);
    skel_->setAnimation(1, "nod", true);
    advance(0.5);
    EXPECT_NEAR(skel_->getBonePose("head")->rotation, 30, 0.05);
    // The pose is read without another advance, so clearing the track must uncover track 0's value
    // at once.
    skel_->clearTrack(1);
    EXPECT_NEAR(skel_->getBonePose("head")->rotation, 90, 0.05);
    skel_->setToSetupPose();
    EXPECT_NEAR(skel_->getBonePose("head")->rotation, 0, 0.05);
}

// The copy is taken at 0.5 s and runs on for 0.5 s after the original has left the scene. x 50 is
// the walk at 1 s: it went on from the original's time instead of starting over.
TEST_F(SkeletonTracks, CloneKeepsItsTracksAndRunsOnItsOwnClock) {
    skel_->setAnimation(0, "walk", true);
    advance(0.5);
    auto copy = std::static_pointer_cast<Skeleton>(skel_->clone());
    scene_->addChild(copy);
    skel_->removeFromParent(false);
    advance(0.5);
    EXPECT_EQ(copy->getCurrentAnimationName(0), "walk");
    EXPECT_NEAR(copy->getBonePose("body")->position.x, 50, 0.05);
}

}  // namespace
