#pragma once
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
};

class TouchDispatcher {
public:
    void add(const std::shared_ptr<TouchListener>& listener, const std::shared_ptr<Node>& node);
    void remove(const std::shared_ptr<TouchListener>& listener);
    void removeAllFor(const Node* node);
    void dispatch(TouchPhase phase, Vec2 location, int id = 0);
    // The listener becomes the only claimer of the touch; every other claimer hears cancelled.
    void takeTouch(const std::shared_ptr<TouchListener>& listener, int id);
    // Cancels every touch in progress (scene change).
    void cancelAll();
    void clear();
    std::size_t listenerCount() const { return listeners_.size(); }

private:
    struct Claim {
        Touch touch;
        std::vector<std::weak_ptr<TouchListener>> claimers;
    };
    std::vector<std::shared_ptr<TouchListener>> orderedListeners(Node* root);
    std::vector<std::shared_ptr<TouchListener>> listeners_;
    std::map<int, Claim> claims_;
};

}  // namespace stage
