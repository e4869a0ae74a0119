/*
 * Builds timed changes to a node out of small shared objects made by static create functions.
 * Interval actions supply update and get their timing from one common step, instants supply
 * execute, and the composites hold child actions and override step themselves. The running state
 * lives in the object: start binds the target and resets the flags, and step moves the action on.
 * FadeIn, FadeOut, RepeatForever and the named eases are factories only, returning objects of
 * other classes.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/Types.h"

namespace stage {

class Node;
class Action;
class SpriteFrame;
using ActionPtr = std::shared_ptr<Action>;
using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

// An action changes its target over time. Time is handed in by step(dt); an action that finishes
// inside dt returns the part of dt it did not use, so that a sequence passes it on and timings stay
// exact whatever the frame length.
class Action : public std::enable_shared_from_this<Action> {
public:
    virtual ~Action() = default;
    // Binds the target and clears the done and stopped flags, which lets a used action run again;
    // Repeat depends on that for each loop. Overrides call the base version first.
    virtual void start(Node* target);
    // A finished or stopped action hands dt back whole; one still running returns 0.
    virtual double step(double dt) = 0;
    virtual bool isDone() const { return done_; }
    // Stays 0 for instants; Repeat uses it to spot a loop that takes no time.
    virtual double getDuration() const { return 0; }
    // Makes an unstarted copy with the same parameters; target, progress and tag are not carried
    // over. One action holds a single target, so running a motion on two nodes at once needs a
    // clone.
    virtual ActionPtr clone() const = 0;
    // Stopped actions never touch their target again (the node left the tree or stopped them).
    virtual void stop();
    // Separate from done: an action stopped midway reports isStopped but not isDone.
    bool isStopped() const { return stopped_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    Node* getTarget() const { return target_; }

protected:
    // Not owned, and null until start. The update methods of the moves, scales, turns and fades
    // use it unchecked, so start must come first, with a real node.
    Node* target_ = nullptr;
    bool done_ = false;
    bool stopped_ = false;
    int tag_ = -1;
};

class IntervalAction : public Action {
public:
    // A negative duration counts as 0, and such an action jumps to its end state in its first
    // step.
    explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    void start(Node* target) override;
    double step(double dt) override;
    double getDuration() const override { return duration_; }
    double getElapsed() const { return elapsed_; }
    // t runs from 0 to 1 over the duration; eases hand in a reshaped t.
    virtual void update(float t) = 0;

protected:
    double duration_;
    double elapsed_ = 0;
};

class InstantAction : public Action {
public:
    // Runs execute on the first step after start, even with dt 0, and returns the whole of dt.
    double step(double dt) override;

protected:
    virtual void execute() = 0;
};

// ---- moves, scales, turns, fades
class MoveTo : public IntervalAction {
public:
    MoveTo(double d, Vec2 to) : IntervalAction(d), to_(to) {}
    static ActionPtr create(double d, Vec2 to) { return std::make_shared<MoveTo>(d, to); }
    void start(Node* t) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, to_); }

private:
    // from_ is read at start, not at creation, so the move begins wherever the node then stands.
    // Each update sets the whole position, which overrides other position changes made during the
    // run.
    Vec2 from_, to_;
};

// Measures its offset from the position at start, so two of them running together on one node do
// not add up: the later write wins.
class MoveBy : public IntervalAction {
public:
    MoveBy(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    static ActionPtr create(double d, Vec2 delta) { return std::make_shared<MoveBy>(d, delta); }
    void start(Node* t) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, delta_); }

private:
    Vec2 from_, delta_;
};

class ScaleTo : public IntervalAction {
public:
    ScaleTo(double d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
    static ActionPtr create(double d, float s) { return std::make_shared<ScaleTo>(d, s, s); }
    static ActionPtr create(double d, float sx, float sy) { return std::make_shared<ScaleTo>(d, sx, sy); }
    void start(Node* t) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, toX_, toY_); }

protected:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class ScaleBy : public ScaleTo {
public:
    using ScaleTo::ScaleTo;
    static ActionPtr create(double d, float s) { return std::make_shared<ScaleBy>(d, s, s); }
    static ActionPtr create(double d, float sx, float sy) { return std::make_shared<ScaleBy>(d, sx, sy); }
    void update(float t) override;
    // Without this override a copy would be a ScaleTo that takes the factors as final scales.
    ActionPtr clone() const override { return create(duration_, toX_, toY_); }
};

// Blends the plain numbers and looks for no shorter way round: from 350 to 10 it turns back
// through 340 degrees.
class RotateTo : public IntervalAction {
public:
    RotateTo(double d, float deg) : IntervalAction(d), to_(deg) {}
    static ActionPtr create(double d, float deg) { return std::make_shared<RotateTo>(d, deg); }
    void start(Node* t) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, to_); }

private:
    float from_ = 0, to_;
};

class RotateBy : public IntervalAction {
public:
    RotateBy(double d, float deg) : IntervalAction(d), by_(deg) {}
    static ActionPtr create(double d, float deg) { return std::make_shared<RotateBy>(d, deg); }
    void start(Node* t) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, by_); }

private:
    float from_ = 0, by_;
};

class FadeTo : public IntervalAction {
public:
    FadeTo(double d, std::uint8_t to) : IntervalAction(d), to_(to) {}
    static ActionPtr create(double d, std::uint8_t to) { return std::make_shared<FadeTo>(d, to); }
    void start(Node* t) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, to_); }

private:
    std::uint8_t from_ = 255, to_;
};

// Fades up from the opacity at start, not from 0, so a node that is already opaque shows no
// change.
struct FadeIn {
    static ActionPtr create(double d) { return FadeTo::create(d, 255); }
};
struct FadeOut {
    static ActionPtr create(double d) { return FadeTo::create(d, 0); }
};

class JumpBy : public IntervalAction {
public:
    // Fewer than one jump counts as one.
    JumpBy(double d, Vec2 delta, float height, int jumps)
        : IntervalAction(d), delta_(delta), height_(height), jumps_(jumps < 1 ? 1 : jumps) {}
    static ActionPtr create(double d, Vec2 delta, float height, int jumps) {
        return std::make_shared<JumpBy>(d, delta, height, jumps);
    }
    void start(Node* t) override;
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, delta_, height_, jumps_); }

protected:
    Vec2 from_, delta_;
    float height_;
    int jumps_;
};

// Knows its landing point but gets the offset in start, once the position is known; until then
// delta_ is empty.
class JumpTo : public JumpBy {
public:
    JumpTo(double d, Vec2 to, float height, int jumps) : JumpBy(d, {}, height, jumps), to_(to) {}
    static ActionPtr create(double d, Vec2 to, float height, int jumps) {
        return std::make_shared<JumpTo>(d, to, height, jumps);
    }
    void start(Node* t) override;
    // Passes the landing point rather than the offset, so the copy heads for the same place from
    // wherever it starts.
    ActionPtr clone() const override { return create(duration_, to_, height_, jumps_); }

private:
    Vec2 to_;
};

class DelayTime : public IntervalAction {
public:
    explicit DelayTime(double d) : IntervalAction(d) {}
    static ActionPtr create(double d) { return std::make_shared<DelayTime>(d); }
    void update(float) override {}
    ActionPtr clone() const override { return create(duration_); }
};

// ---- instants
class CallFunc : public InstantAction {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    static ActionPtr create(std::function<void()> fn) { return std::make_shared<CallFunc>(std::move(fn)); }
    // Copies the function object, so what it captured by pointer or reference is shared with the
    // copy.
    ActionPtr clone() const override { return create(fn_); }

protected:
    void execute() override;

private:
    std::function<void()> fn_;
};

class Show : public InstantAction {
public:
    static ActionPtr create() { return std::make_shared<Show>(); }
    ActionPtr clone() const override { return create(); }

protected:
    void execute() override;
};

class Hide : public InstantAction {
public:
    static ActionPtr create() { return std::make_shared<Hide>(); }
    ActionPtr clone() const override { return create(); }

protected:
    void execute() override;
};

class Place : public InstantAction {
public:
    explicit Place(Vec2 p) : pos_(p) {}
    static ActionPtr create(Vec2 p) { return std::make_shared<Place>(p); }
    ActionPtr clone() const override { return create(pos_); }

protected:
    void execute() override;

private:
    Vec2 pos_;
};

class RemoveSelf : public InstantAction {
public:
    static ActionPtr create() { return std::make_shared<RemoveSelf>(); }
    ActionPtr clone() const override { return create(); }

protected:
    void execute() override;
};

// ---- composition
class Sequence : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {}
    static ActionPtr create(std::vector<ActionPtr> actions) {
        return std::make_shared<Sequence>(std::move(actions));
    }
    void start(Node* target) override;
    double step(double dt) override;
    double getDuration() const override;
    void stop() override;
    ActionPtr clone() const override;

private:
    std::vector<ActionPtr> actions_;
    // The child in turn; once it equals the number of children the sequence is done, so an empty
    // one ends in its first step.
    std::size_t index_ = 0;
    bool currentStarted_ = false;
};

class Spawn : public Action {
public:
    explicit Spawn(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {}
    static ActionPtr create(std::vector<ActionPtr> actions) {
        return std::make_shared<Spawn>(std::move(actions));
    }
    void start(Node* target) override;
    double step(double dt) override;
    double getDuration() const override;
    void stop() override;
    ActionPtr clone() const override;

private:
    std::vector<ActionPtr> actions_;
};

class Repeat : public Action {
public:
    // times < 0 repeats forever.
    Repeat(ActionPtr inner, int times) : inner_(std::move(inner)), times_(times) {}
    static ActionPtr create(ActionPtr inner, int times) {
        return std::make_shared<Repeat>(std::move(inner), times);
    }
    void start(Node* target) override;
    double step(double dt) override;
    // An endless loop reports infinity, which makes the duration of a Sequence or Spawn around it
    // infinite too.
    double getDuration() const override;
    void stop() override;
    ActionPtr clone() const override { return create(inner_->clone(), times_); }
    int getCompletedLoops() const { return count_; }

private:
    ActionPtr inner_;
    // With 0 the first step ends the action without stepping the inner one.
    int times_;
    int count_ = 0;
};

struct RepeatForever {
    static ActionPtr create(ActionPtr inner) { return Repeat::create(std::move(inner), -1); }
};

// ---- eases: reshape the time of an interval action
class Ease : public IntervalAction {
public:
    Ease(std::shared_ptr<IntervalAction> inner, std::function<float(float)> curve);
    // Throws std::invalid_argument unless inner is an interval action; Sequence, Spawn and Repeat
    // are not, and a null pointer fails as well.
    static ActionPtr create(ActionPtr inner, std::function<float(float)> curve);
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionPtr clone() const override;

private:
    std::shared_ptr<IntervalAction> inner_;
    std::function<float(float)> curve_;
};

namespace ease {
float linear(float t);
float elasticOut(float t, float period);
float elasticIn(float t, float period);
float sineOut(float t);
float backOut(float t);
}  // namespace ease

struct EaseElasticOut {
    // The lambda binds the period, because Ease passes a curve only t.
    static ActionPtr create(ActionPtr inner, float period = 0.3f) {
        return Ease::create(std::move(inner), [period](float t) { return ease::elasticOut(t, period); });
    }
};
struct EaseElasticIn {
    static ActionPtr create(ActionPtr inner, float period = 0.3f) {
        return Ease::create(std::move(inner), [period](float t) { return ease::elasticIn(t, period); });
    }
};
struct EaseLinear {
    static ActionPtr create(ActionPtr inner) { return Ease::create(std::move(inner), ease::linear); }
};
struct EaseSineOut {
    static ActionPtr create(ActionPtr inner) { return Ease::create(std::move(inner), ease::sineOut); }
};
struct EaseBackOut {
    static ActionPtr create(ActionPtr inner) { return Ease::create(std::move(inner), ease::backOut); }
};

// ---- frame animation and progress bars
struct Animation {
    std::vector<SpriteFramePtr> frames;
    // Five frames at the default 0.1 make an animation 0.5 long.
    double delayPerUnit = 0.1;
    // Applied only when the run reaches its end; a stop midway leaves the current frame showing.
    bool restoreOriginalFrame = false;
};

// Shows each frame for the delay; the target must be a Sprite.
class Animate : public IntervalAction {
public:
    explicit Animate(Animation anim);
    static ActionPtr create(Animation anim) { return std::make_shared<Animate>(std::move(anim)); }
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionPtr clone() const override { return create(anim_); }

private:
    Animation anim_;
    // Index of the frame set last, so the sprite is touched only on a change; -1 forces the first
    // one.
    int shown_ = -1;
    SpriteFramePtr original_;
};

// The target must be a ProgressTimer; percentages 0 to 100.
class ProgressFromTo : public IntervalAction {
public:
    ProgressFromTo(double d, float from, float to) : IntervalAction(d), from_(from), to_(to) {}
    static ActionPtr create(double d, float from, float to) {
        return std::make_shared<ProgressFromTo>(d, from, to);
    }
    void update(float t) override;
    ActionPtr clone() const override { return create(duration_, from_, to_); }

protected:
    float from_, to_;
};

// The 0 given as from_ is replaced in start by what the bar shows, so a copy needs only the end
// value.
class ProgressTo : public ProgressFromTo {
public:
    ProgressTo(double d, float to) : ProgressFromTo(d, 0, to) {}
    static ActionPtr create(double d, float to) { return std::make_shared<ProgressTo>(d, to); }
    void start(Node* target) override;
    ActionPtr clone() const override { return create(duration_, to_); }
};

}  // namespace stage
