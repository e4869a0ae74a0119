#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "stage/Types.h"

namespace stage {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 location;       // design coordinates, origin bottom-left
    Vec2 startLocation;  // where it began
    Vec2 previousLocation;
    Vec2 getDelta() const { return location - previousLocation; }
};

// One-by-one listener tied to a node. The node's draw position decides who is asked first.
class TouchListener {
public:
    static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }
    // Return true to claim the touch; only claimers hear moved / ended / cancelled.
    std::function<bool(Touch&)> onTouchBegan;
    std::function<void(Touch&)> onTouchMoved;
    std::function<void(Touch&)> onTouchEnded;
    std::function<void(Touch&)> onTouchCancelled;
    // A swallowing claimer hides the touch from every listener below it...
    bool swallowTouches = false;
    // ...except listeners of its ancestors that set this (scroll containers), which may take the
    // touch away later with TouchDispatcher::takeTouch.
    bool interceptDescendants = false;
    bool enabled = true;

    Node* getNode() const;
    std::shared_ptr<Node> lockNode() const { return node_.lock(); }

private:
    friend class TouchDispatcher;
    std::weak_ptr<Node> node_;
    bool registered_ = false;
    // The dispatcher's generation when it was added: a clear() makes every earlier one stale at once,
    // wherever its node lies.
    std::uint64_t generation_ = 0;
};

// Each node holds its own listeners, so adding or removing them costs that node's listeners alone,
// and a touch walks only the nodes drawn.
class TouchDispatcher {
public:
    // A listener already registered (on this node or another) moves: it is asked once, as the last
    // added of `node`.
    void add(const std::shared_ptr<TouchListener>& listener, const std::shared_ptr<Node>& node);
    void remove(const std::shared_ptr<TouchListener>& listener);
    void removeAllFor(Node* node);
    void dispatch(TouchPhase phase, Vec2 location, int id = 0);
    // The listener becomes the only claimer of the touch; every other claimer hears cancelled.
    void takeTouch(const std::shared_ptr<TouchListener>& listener, int id);
    // Cancels every touch in progress (scene change).
    void cancelAll();
    // Forgets every listener of every node and every touch in progress.
    void clear();
    // Listeners registered now.
    std::size_t listenerCount() const { return registeredCount_; }

private:
    struct Claim {
        Touch touch;
        std::vector<std::weak_ptr<TouchListener>> claimers;
    };
    bool isRegistered(const TouchListener& l) const { return l.registered_ && l.generation_ == generation_; }
    std::vector<std::shared_ptr<TouchListener>> orderedListeners(Node* root);
    void collectListeners(Node* node, std::vector<std::shared_ptr<TouchListener>>& out);
    std::size_t registeredCount_ = 0;
    std::uint64_t generation_ = 1;
    // Children of the nodes being walked, every level on one stack.
    std::vector<Node*> walk_;
    std::map<int, Claim> claims_;
};

}  // namespace stage
