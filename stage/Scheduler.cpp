/*
 * Runs timers and actions, one step per update call. Both managers walk a copy of their entry
 * list, so a callback or action may add or stop others while the walk goes on; what it adds first
 * runs in the next update. Cancelling only marks a timer entry or stops the action, and the end of
 * update drops such entries from the list. An entry whose node is alive but out of the running
 * tree is skipped and keeps its clock where it was.
 */
#include "stage/Scheduler.h"

#include <algorithm>
#include <limits>

#include "stage/Action.h"
#include "stage/Node.h"
#include "stage/Trap.h"

namespace stage {

ScheduleHandle Scheduler::schedule(std::weak_ptr<Node> owner, bool owned, std::function<void(float)> callback,
                                   float interval, int repeat, float delay) {
    auto e = std::make_shared<Entry>();
    e->handle = next_++;
    auto locked = owner.lock();
    // The raw pointer is only compared, never followed, so unscheduleAllFor can match entries from
    // a bare Node pointer without locking the weak one.
    e->ownerRaw = locked.get();
    e->owner = std::move(owner);
    e->owned = owned;
    e->callback = std::move(callback);
    e->interval = interval < 0 ? 0 : interval;
    e->repeat = repeat;
    e->delay = delay < 0 ? 0 : delay;
    entries_.push_back(e);
    return e->handle;
}

void Scheduler::unschedule(ScheduleHandle handle) {
    for (auto& e : entries_)
        if (e->handle == handle) e->cancelled = true;
}

void Scheduler::unscheduleAllFor(const Node* owner) {
    for (auto& e : entries_)
        if (e->owned && e->ownerRaw == owner) e->cancelled = true;
}

bool Scheduler::isScheduled(ScheduleHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->handle == handle && !e->cancelled; });
}

void Scheduler::update(double dt) {
    // The copies point to the same entries, so a timer cancelled by an earlier callback in this
    // update is seen as cancelled here.
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->cancelled) continue;
        std::shared_ptr<Node> owner;
        if (e->owned) {
            owner = e->owner.lock();
            if (!owner) {
                e->cancelled = true;
                continue;
            }
            if (!owner->isRunning()) continue;
        }
        e->elapsed += dt;
        e->sinceLast += dt;
        // Catch up at most a few calls when a long frame covers several intervals.
        for (int guard = 0; guard < 8 && !e->cancelled; ++guard) {
            // The delay counts only for the first call: delay 0.5 with interval 0.1 is due at 0.5,
            // then at 0.6, 0.7 and so on.
            double due = e->delayDone ? e->interval : (e->delay > 0 ? e->delay : e->interval);
            if (e->sinceLast + 1e-9 < due) break;
            // A timer with an interval is told the interval, not the frame time: interval 0.1 and
            // a frame of 0.35 give three calls of 0.1, and about 0.05 is carried over.
            float passed = static_cast<float>(due > 0 ? due : e->sinceLast);
            // An every-frame timer hands over the time since its last call, so it starts afresh.
            e->sinceLast = due > 0 ? e->sinceLast - due : 0;
            if (e->sinceLast < 0) e->sinceLast = 0;
            e->delayDone = true;
            ++e->fired;
            // With repeat 0 the first call is the last; with repeat 2 the third is.
            bool last = e->repeat >= 0 && e->fired > e->repeat;
            if (last) e->cancelled = true;
            auto cb = e->callback;
            trap("timer", [&] { cb(passed); });
            // Without this break an every-frame timer, due again at once, would be called eight
            // times per update.
            if (due <= 0) break;
        }
    }
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->cancelled; }),
        entries_.end());
}

void Scheduler::clear() {
    entries_.clear();
}

double Scheduler::secondsToNextCall() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& e : entries_) {
        if (e->cancelled) continue;
        if (e->owned) {
            auto owner = e->owner.lock();
            if (!owner || !owner->isRunning()) continue;
        }
        double due = e->delayDone ? e->interval : (e->delay > 0 ? e->delay : e->interval);
        // A first call still waiting for its delay does not get here, because its due time is the
        // delay.
        if (due <= 0) return 0;
        next = std::min(next, std::max(0.0, due - e->sinceLast));
    }
    return next;
}

void ActionManager::add(const std::shared_ptr<Node>& target, std::shared_ptr<Action> action) {
    entries_.push_back({target, target.get(), std::move(action)});
}

// Stopping is enough: the entry leaves the list at the next compact, and a walk in progress skips
// it.
void ActionManager::remove(const std::shared_ptr<Action>& action) {
    for (auto& e : entries_)
        if (e.action == action) e.action->stop();
}

void ActionManager::removeAllFor(const Node* target) {
    for (auto& e : entries_)
        if (e.targetRaw == target) e.action->stop();
}

// Only the oldest action with this tag that is not yet stopped is stopped; others sharing the tag
// go on.
void ActionManager::removeByTag(const Node* target, int tag) {
    for (auto& e : entries_)
        if (e.targetRaw == target && e.action->getTag() == tag && !e.action->isStopped()) {
            e.action->stop();
            return;
        }
}

std::shared_ptr<Action> ActionManager::getByTag(const Node* target, int tag) const {
    for (const auto& e : entries_)
        if (e.targetRaw == target && e.action->getTag() == tag && !e.action->isStopped() &&
            !e.action->isDone())
            return e.action;
    return nullptr;
}

std::size_t ActionManager::countFor(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.targetRaw == target && !e.action->isStopped() && !e.action->isDone() && !e.target.expired();
    }));
}

bool ActionManager::hasRunning() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) {
        if (e.action->isStopped() || e.action->isDone()) return false;
        auto target = e.target.lock();
        return target && target->isRunning();
    });
}

void ActionManager::update(double dt) {
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (e.action->isStopped() || e.action->isDone()) continue;
        auto target = e.target.lock();  // keeps the node alive while its action runs
        if (!target) {
            e.action->stop();
            continue;
        }
        if (!target->isRunning()) continue;
        auto action = e.action;
        // An action whose step did not get through trap is stopped, so it is not stepped again
        // next frame.
        if (!trap("action", [&] { action->step(dt); })) action->stop();
    }
    compact();
}

void ActionManager::compact() {
    entries_.erase(
        std::remove_if(
            entries_.begin(), entries_.end(),
            [](const Entry& e) { return e.action->isStopped() || e.action->isDone() || e.target.expired(); }),
        entries_.end());
}

// The actions are stopped before the list is emptied because a running update still holds them in
// its copy and would step them otherwise.
void ActionManager::clear() {
    for (auto& e : entries_) e.action->stop();
    entries_.clear();
}

}  // namespace stage
