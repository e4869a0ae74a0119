#include "stage/Touch.h"

#include <algorithm>
#include <unordered_map>

#include "stage/Director.h"
#include "stage/Node.h"
#include "stage/Trap.h"

namespace stage {

Node* TouchListener::getNode() const {
    return node_.lock().get();
}

void TouchDispatcher::add(const std::shared_ptr<TouchListener>& listener, const std::shared_ptr<Node>& node) {
    if (!listener || !node) return;
    listener->node_ = node;
    listener->registered_ = true;
    listeners_.push_back(listener);
}

void TouchDispatcher::remove(const std::shared_ptr<TouchListener>& listener) {
    if (!listener) return;
    listener->registered_ = false;
    std::erase(listeners_, listener);
}

void TouchDispatcher::removeAllFor(const Node* node) {
    std::erase_if(listeners_, [&](const auto& l) {
        auto n = l->node_.lock();
        bool gone = !n || n.get() == node;
        if (gone) l->registered_ = false;
        return gone;
    });
}

namespace {
void collectDrawOrder(Node* node, std::vector<Node*>& out) {
    if (!node->isVisible()) return;
    out.push_back(node);
    std::vector<Node*> kids;
    node->appendDrawnChildren(kids);
    for (Node* c : kids) collectDrawOrder(c, out);
}

bool isAncestorOf(const Node* maybeAncestor, const Node* node) {
    for (const Node* p = node ? node->getParent() : nullptr; p; p = p->getParent())
        if (p == maybeAncestor) return true;
    return false;
}
}  // namespace

// Top first: the reverse of drawing order. Listeners of one node: the last added first.
std::vector<std::shared_ptr<TouchListener>> TouchDispatcher::orderedListeners(Node* root) {
    std::vector<std::shared_ptr<TouchListener>> out;
    if (!root) return out;
    std::vector<Node*> order;
    collectDrawOrder(root, order);
    std::unordered_map<const Node*, std::vector<std::shared_ptr<TouchListener>>> byNode;
    for (auto& l : listeners_) {
        auto n = l->node_.lock();
        if (n) byNode[n.get()].push_back(l);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto found = byNode.find(*it);
        if (found == byNode.end()) continue;
        for (auto l = found->second.rbegin(); l != found->second.rend(); ++l) out.push_back(*l);
    }
    return out;
}

void TouchDispatcher::dispatch(TouchPhase phase, Vec2 location, int id) {
    auto& director = Director::instance();
    auto scene = director.getRunningScene();
    // What the touch lands on must stand where the next frame will draw it.
    director.runLayoutPass();
    if (phase == TouchPhase::Began) {
        // A new began for an id still claimed means we missed its end: cancel the old one first.
        if (claims_.count(id)) dispatch(TouchPhase::Cancelled, claims_[id].touch.location, id);
        Claim claim;
        claim.touch.id = id;
        claim.touch.location = claim.touch.startLocation = claim.touch.previousLocation = location;
        auto ordered = orderedListeners(scene.get());
        Node* swallower = nullptr;
        for (auto& l : ordered) {
            if (!l->registered_ || !l->enabled || !l->onTouchBegan) continue;
            auto node = l->node_.lock();
            if (!node || !node->isRunning() || !node->isVisibleInTree()) continue;
            if (swallower && !(l->interceptDescendants && isAncestorOf(node.get(), swallower))) continue;
            bool claimed = false;
            Touch& t = claim.touch;
            trap("touch", [&] { claimed = l->onTouchBegan(t); });
            if (!claimed) continue;
            claim.claimers.push_back(l);
            if (l->swallowTouches && !swallower) swallower = node.get();
        }
        if (!claim.claimers.empty()) claims_[id] = std::move(claim);
        return;
    }
    auto found = claims_.find(id);
    if (found == claims_.end()) return;
    Claim& claim = found->second;
    claim.touch.previousLocation = claim.touch.location;
    claim.touch.location = location;
    Touch touch = claim.touch;
    auto claimers = claim.claimers;  // listeners may take the touch or end it while we deliver
    // Containers that may take the touch see a move before the children act on it.
    std::stable_partition(claimers.begin(), claimers.end(), [](const auto& w) {
        auto l = w.lock();
        return l && l->interceptDescendants;
    });
    if (phase != TouchPhase::Moved) claims_.erase(found);
    for (auto& weak : claimers) {
        auto l = weak.lock();
        if (!l || !l->registered_) continue;
        auto node = l->node_.lock();
        if (!node || !node->isRunning()) continue;
        if (phase == TouchPhase::Moved) {
            // Someone took the touch during this delivery: the others already heard cancelled.
            auto still = claims_.find(id);
            if (still == claims_.end()) break;
            bool present = std::any_of(still->second.claimers.begin(), still->second.claimers.end(),
                                       [&](const auto& w) { return w.lock() == l; });
            if (!present) continue;
        }
        auto& handler = phase == TouchPhase::Moved   ? l->onTouchMoved
                        : phase == TouchPhase::Ended ? l->onTouchEnded
                                                     : l->onTouchCancelled;
        if (handler) trap("touch", [&] { handler(touch); });
    }
}

void TouchDispatcher::takeTouch(const std::shared_ptr<TouchListener>& listener, int id) {
    auto found = claims_.find(id);
    if (found == claims_.end()) return;
    auto others = found->second.claimers;
    found->second.claimers = {listener};
    Touch touch = found->second.touch;
    for (auto& weak : others) {
        auto l = weak.lock();
        if (!l || l == listener || !l->registered_) continue;
        auto node = l->node_.lock();
        if (!node) continue;
        if (l->onTouchCancelled) trap("touch", [&] { l->onTouchCancelled(touch); });
    }
}

void TouchDispatcher::cancelAll() {
    std::vector<int> ids;
    for (auto& [id, c] : claims_) ids.push_back(id);
    for (int id : ids)
        if (claims_.count(id)) dispatch(TouchPhase::Cancelled, claims_[id].touch.location, id);
}

void TouchDispatcher::clear() {
    claims_.clear();
    for (auto& l : listeners_) l->registered_ = false;
    listeners_.clear();
}

}  // namespace stage
