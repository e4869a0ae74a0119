#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace stage {

class Node;
class Action;
using ScheduleHandle = std::uint64_t;

// Timers. An owned entry runs only while its owner is in the running tree and is gone with it; an
// entry without owner (services) always runs. Within one update, due entries fire in the order they
// were scheduled.
class Scheduler {
public:
    // repeat < 0: forever; otherwise 1 + repeat calls in all. The first call comes after delay when it
    // is positive, else after interval; later calls every interval.
    ScheduleHandle schedule(std::weak_ptr<Node> owner, bool owned, std::function<void(float)> callback,
                            float interval, int repeat, float delay);
    void unschedule(ScheduleHandle handle);
    void unscheduleAllFor(const Node* owner);
    bool isScheduled(ScheduleHandle handle) const;
    void update(double dt);
    void clear();
    std::size_t size() const { return entries_.size(); }
    // Seconds until the next call that will run: 0 when one runs every frame, infinity when none is
    // waiting (entries of owners out of the tree wait for them and do not count).
    double secondsToNextCall() const;

private:
    struct Entry {
        ScheduleHandle handle;
        std::weak_ptr<Node> owner;
        const Node* ownerRaw;
        bool owned;
        std::function<void(float)> callback;
        float interval;
        int repeat;
        float delay;
        double elapsed = 0;
        double sinceLast = 0;
        int fired = 0;
        bool delayDone = false;
        bool cancelled = false;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    ScheduleHandle next_ = 1;
};

// Runs actions. Within one update, actions step in the order they were started.
class ActionManager {
public:
    void add(const std::shared_ptr<Node>& target, std::shared_ptr<Action> action);
    void remove(const std::shared_ptr<Action>& action);
    void removeAllFor(const Node* target);
    void removeByTag(const Node* target, int tag);
    std::shared_ptr<Action> getByTag(const Node* target, int tag) const;
    std::size_t countFor(const Node* target) const;
    // Whether any action will step in the next update.
    bool hasRunning() const;
    void update(double dt);
    void clear();

private:
    struct Entry {
        std::weak_ptr<Node> target;
        const Node* targetRaw;
        std::shared_ptr<Action> action;
    };
    std::vector<Entry> entries_;
    void compact();
};

}  // namespace stage
