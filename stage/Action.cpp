/*
 * Advances actions through time and writes the results to their target node. A caller starts an
 * action on a node, then hands it frame times through step. Interval actions turn elapsed time
 * into a fraction for update, while instants act in their first step. Sequence, Spawn and Repeat
 * drive child actions and return the time they leave unused, and Ease bends the fraction before
 * its inner action sees it. Start must come before step, because starting values are read there.
 */
#include "stage/Action.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "stage/Node.h"
#include "stage/Sprite.h"

namespace stage {

void Action::start(Node* target) {
    target_ = target;
    done_ = false;
    stopped_ = false;
}

void Action::stop() {
    stopped_ = true;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

double IntervalAction::step(double dt) {
    if (done_ || stopped_) return dt;
    elapsed_ += dt;
    // Summed frame times fall a hair short of the duration; that must not cost a whole frame.
    if (duration_ <= 0 || elapsed_ >= duration_ - 1e-9) {
        // With duration 0.5, elapsed 0.4 and dt 0.25 the sum is 0.65, so 0.15 is left over. The
        // max keeps a sum just short of the end from giving a negative rest.
        double left = duration_ <= 0 ? dt : std::max(0.0, elapsed_ - duration_);
        elapsed_ = duration_;
        update(1.0f);
        done_ = true;
        return left;
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

double InstantAction::step(double dt) {
    if (done_ || stopped_) return dt;
    // Marked done before running, so a nested step from inside execute cannot run it twice.
    done_ = true;
    execute();
    return dt;
}

void MoveTo::start(Node* t) {
    IntervalAction::start(t);
    from_ = t->getPosition();
}
void MoveTo::update(float t) {
    target_->setPosition(from_ + (to_ - from_) * t);
}

void MoveBy::start(Node* t) {
    IntervalAction::start(t);
    from_ = t->getPosition();
}
void MoveBy::update(float t) {
    target_->setPosition(from_ + delta_ * t);
}

void ScaleTo::start(Node* t) {
    IntervalAction::start(t);
    fromX_ = t->getScaleX();
    fromY_ = t->getScaleY();
}
void ScaleTo::update(float t) {
    target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

// Uses the start scale read by ScaleTo::start: from 2 with a factor of 1.5 it ends at 3.
void ScaleBy::update(float t) {
    // For ScaleBy, toX_/toY_ hold the factors.
    float endX = fromX_ * toX_, endY = fromY_ * toY_;
    target_->setScale(fromX_ + (endX - fromX_) * t, fromY_ + (endY - fromY_) * t);
}

void RotateTo::start(Node* t) {
    IntervalAction::start(t);
    from_ = t->getRotation();
}
void RotateTo::update(float t) {
    target_->setRotation(from_ + (to_ - from_) * t);
}

void RotateBy::start(Node* t) {
    IntervalAction::start(t);
    from_ = t->getRotation();
}
void RotateBy::update(float t) {
    target_->setRotation(from_ + by_ * t);
}

void FadeTo::start(Node* t) {
    IntervalAction::start(t);
    from_ = t->getOpacity();
}
void FadeTo::update(float t) {
    float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // An overshooting ease can push v out of range: backOut gives about 1.09 at half time, so a
    // fade from 0 to 255 reaches 277 and is held at 255.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

void JumpBy::start(Node* t) {
    IntervalAction::start(t);
    from_ = t->getPosition();
}
void JumpBy::update(float t) {
    // Each jump is a parabola that peaks at half its time: with 2 jumps, t 0.25 gives frac 0.5 and
    // y equals height_.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    if (t >= 1.0f) frac = 0;
    float y = height_ * 4 * frac * (1 - frac);
    target_->setPosition(from_.x + delta_.x * t, from_.y + delta_.y * t + y);
}

void JumpTo::start(Node* t) {
    JumpBy::start(t);
    delta_ = to_ - from_;
}

void CallFunc::execute() {
    // A callback never runs for a node that has left the tree.
    if (target_ && !target_->isRunning()) return;
    if (fn_) fn_();
}

void Show::execute() {
    target_->setVisible(true);
}
void Hide::execute() {
    target_->setVisible(false);
}
void Place::execute() {
    target_->setPosition(pos_);
}
void RemoveSelf::execute() {
    target_->removeFromParent(true);
}

void Sequence::start(Node* target) {
    Action::start(target);
    index_ = 0;
    currentStarted_ = false;
}

double Sequence::step(double dt) {
    if (done_ || stopped_) return dt;
    while (index_ < actions_.size()) {
        auto& cur = actions_[index_];
        if (!currentStarted_) {
            // Started only when its turn comes, so it reads the state its predecessors left
            // behind.
            cur->start(target_);
            currentStarted_ = true;
        }
        double left = cur->step(dt);
        // The child's own step may have stopped this sequence, for example through a callback;
        // nothing after it may run then.
        if (stopped_) return 0;
        if (!cur->isDone()) return 0;
        ++index_;
        currentStarted_ = false;
        // A 0.1 delay given 0.25 passes 0.15 on to the next action in the same frame.
        dt = left;
    }
    done_ = true;
    return dt;
}

double Sequence::getDuration() const {
    double d = 0;
    for (const auto& a : actions_) d += a->getDuration();
    return d;
}

void Sequence::stop() {
    Action::stop();
    for (auto& a : actions_) a->stop();
}

ActionPtr Sequence::clone() const {
    std::vector<ActionPtr> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(std::move(copies));
}

void Spawn::start(Node* target) {
    Action::start(target);
    for (auto& a : actions_) a->start(target);
}

double Spawn::step(double dt) {
    if (done_ || stopped_) return dt;
    // The rest is set by the child that finishes last: children of 0.1 and 0.3 given 0.5 leave 0.4
    // and 0.2, so 0.2 is returned.
    double left = dt;
    bool all = true;
    for (auto& a : actions_) {
        if (a->isDone()) continue;
        double l = a->step(dt);
        if (stopped_) return 0;
        if (a->isDone())
            left = std::min(left, l);
        else
            all = false;
    }
    if (!all) return 0;
    done_ = true;
    return left;
}

double Spawn::getDuration() const {
    double d = 0;
    for (const auto& a : actions_) d = std::max(d, a->getDuration());
    return d;
}

void Spawn::stop() {
    Action::stop();
    for (auto& a : actions_) a->stop();
}

ActionPtr Spawn::clone() const {
    std::vector<ActionPtr> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(std::move(copies));
}

void Repeat::start(Node* target) {
    Action::start(target);
    count_ = 0;
    inner_->start(target);
}

double Repeat::step(double dt) {
    if (done_ || stopped_) return dt;
    if (times_ == 0) {
        done_ = true;
        return dt;
    }
    for (;;) {
        double left = inner_->step(dt);
        if (stopped_) return 0;
        if (!inner_->isDone()) return 0;
        ++count_;
        if (times_ > 0 && count_ >= times_) {
            done_ = true;
            return left;
        }
        // Restarting reads the start values afresh, so a repeated MoveBy goes on from where the
        // last loop ended.
        inner_->start(target_);
        // A loop that takes no time runs once per frame rather than forever inside one.
        if (inner_->getDuration() <= 0 || left <= 0) return 0;
        // An inner action of 0.1 given 0.25 ends two loops and enters the third with 0.05.
        dt = left;
    }
}

double Repeat::getDuration() const {
    return times_ < 0 ? INFINITY : inner_->getDuration() * times_;
}

void Repeat::stop() {
    Action::stop();
    inner_->stop();
}

// The base is initialised first, so the duration is read before inner is moved away.
Ease::Ease(std::shared_ptr<IntervalAction> inner, std::function<float(float)> curve)
    : IntervalAction(inner->getDuration()), inner_(std::move(inner)), curve_(std::move(curve)) {}

ActionPtr Ease::create(ActionPtr inner, std::function<float(float)> curve) {
    auto interval = std::dynamic_pointer_cast<IntervalAction>(inner);
    if (!interval) throw std::invalid_argument("Ease needs an interval action");
    return std::make_shared<Ease>(std::move(interval), std::move(curve));
}

void Ease::start(Node* target) {
    IntervalAction::start(target);
    // Lets the inner action read its start values; its step is not called here, as the ease keeps
    // the time.
    inner_->start(target);
}

void Ease::update(float t) {
    // The end is passed as exactly 1 whatever the curve returns, so the inner action lands on its
    // final value.
    inner_->update(t >= 1.0f ? 1.0f : curve_(t));
}

void Ease::stop() {
    IntervalAction::stop();
    inner_->stop();
}

ActionPtr Ease::clone() const {
    return create(inner_->clone(), curve_);
}

namespace ease {
float linear(float t) {
    return t;
}

// Swings past the target and settles: at t 0.15 with period 0.3 it returns about 1.35. The quarter
// period shift makes the formula meet 0 at the start.
float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t;
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * std::numbers::pi_v<float> / period) + 1;
}

// Mirrors elasticOut in time and value: t 0.85 with period 0.3 gives about -0.35.
float elasticIn(float t, float period) {
    if (t <= 0 || t >= 1) return t;
    float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * std::numbers::pi_v<float> / period);
}

float sineOut(float t) {
    return std::sin(t * std::numbers::pi_v<float> / 2);
}

float backOut(float t) {
    const float overshoot = 1.70158f;
    t -= 1;
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}
}  // namespace ease

Animate::Animate(Animation anim)
    : IntervalAction(anim.delayPerUnit * static_cast<double>(anim.frames.size())), anim_(std::move(anim)) {}

void Animate::start(Node* target) {
    IntervalAction::start(target);
    shown_ = -1;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) original_ = sprite->getSpriteFrame();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || anim_.frames.empty()) return;
    int n = static_cast<int>(anim_.frames.size());
    // Four frames at t 0.6 give index 2; at t 1 the product is 4, which min brings back to 3.
    int idx = std::min(n - 1, static_cast<int>(t * static_cast<float>(n)));
    if (t >= 1.0f && anim_.restoreOriginalFrame && original_) {
        sprite->setSpriteFrame(original_);
        return;
    }
    if (idx != shown_) {
        shown_ = idx;
        sprite->setSpriteFrame(anim_.frames[static_cast<std::size_t>(idx)]);
    }
}

void Animate::stop() {
    IntervalAction::stop();
}

void ProgressFromTo::update(float t) {
    if (auto* bar = dynamic_cast<ProgressTimer*>(target_)) bar->setPercentage(from_ + (to_ - from_) * t);
}

void ProgressTo::start(Node* target) {
    ProgressFromTo::start(target);
    if (auto* bar = dynamic_cast<ProgressTimer*>(target)) from_ = bar->getPercentage();
}

}  // namespace stage
