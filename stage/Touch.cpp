#include "stage/Touch.h"

#include <algorithm>

#include "stage/Director.h"
#include "stage/Node.h"
#include "stage/Trap.h"

namespace stage {

Node* TouchListener::getNode() const {
    return node_.lock().get();
}

void TouchDispatcher::add(const std::shared_ptr<TouchListener>& listener, const std::shared_ptr<Node>& node) {
    if (!listener || !node) return;
    remove(listener);
    // Listeners left stale by clear() go when their node next changes its own.
    std::erase_if(node->touchListeners_, [&](const auto& l) { return !isRegistered(*l); });
    listener->node_ = node;
    listener->registered_ = true;
    listener->generation_ = generation_;
    node->touchListeners_.push_back(listener);
    ++registeredCount_;
}

void TouchDispatcher::remove(const std::shared_ptr<TouchListener>& listener) {
    if (!listener) return;
    if (isRegistered(*listener)) --registeredCount_;
    listener->registered_ = false;
    if (auto node = listener->node_.lock()) std::erase(node->touchListeners_, listener);
}

void TouchDispatcher::removeAllFor(Node* node) {
    if (!node) return;
    for (auto& l : node->touchListeners_) {
        if (isRegistered(*l)) --registeredCount_;
        l->registered_ = false;
    }
    node->touchListeners_.clear();
    node->touchListeners_.shrink_to_fit();
}

namespace {
bool isAncestorOf(const Node* maybeAncestor, const Node* node) {
    for (const Node* p = node ? node->getParent() : nullptr; p; p = p->getParent())
        if (p == maybeAncestor) return true;
    return false;
}
}  // namespace

// Bottom first, as drawn: a node, then what it draws above it. The children come onto one stack shared
// by every level, as a list of its own for each node cost an allocation per node per touch.
void TouchDispatcher::collectListeners(Node* node, std::vector<std::shared_ptr<TouchListener>>& out) {
    if (!node->isVisible()) return;
    for (auto& l : node->touchListeners_)
        if (isRegistered(*l)) out.push_back(l);
    const std::size_t base = walk_.size();
    node->appendDrawnChildren(walk_);
    for (std::size_t i = base; i < walk_.size(); ++i) collectListeners(walk_[i], out);
    walk_.resize(base);
}

// Top first: the reverse of drawing order. Listeners of one node: the last added first.
std::vector<std::shared_ptr<TouchListener>> TouchDispatcher::orderedListeners(Node* root) {
    std::vector<std::shared_ptr<TouchListener>> out;
    if (!root) return out;
    collectListeners(root, out);
    std::reverse(out.begin(), out.end());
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
            if (!isRegistered(*l) || !l->enabled || !l->onTouchBegan) continue;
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
        if (!l || !isRegistered(*l)) continue;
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
        if (!l || l == listener || !isRegistered(*l)) continue;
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
    ++generation_;
    registeredCount_ = 0;
}

}  // namespace stage
