/*
 * Keeps a tree of nodes, tells them when they enter and leave it, and places, hit-tests, draws and
 * clones them. A parent owns its children through shared pointers, while a child points back with
 * a plain pointer that removal and destruction clear. Attaching to a running parent starts the
 * enter hooks, and removal runs exit, then the optional cleanup, then hands the node to the
 * director for later release. Hooks may change the tree at any of these points, so the walks work
 * on copies and check again afterwards. Drawing goes down from visit, each level combining its
 * transform and opacity with its parent's.
 */
#include "stage/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/Renderer.h"
#include "stage/Touch.h"
#include "stage/Trap.h"

namespace stage {

namespace {
// Shared by all nodes and raised on each attach. It settles the order of children with equal z,
// and a changed number tells removeAllChildren that a child was taken out and added again.
std::uint64_t nextArrival = 1;
std::size_t liveNodes = 0;
}  // namespace

Node::Node() {
    ++liveNodes;
}

Node::~Node() {
    --liveNodes;
    // Others may still hold a child, which then outlives this node and must not keep a dangling
    // parent pointer.
    for (auto& c : children_) c->parent_ = nullptr;
    // A node dropped without a cleanup (never in the tree) still leaves the listener count.
    if (!touchListeners_.empty()) Director::instance().getTouchDispatcher().removeAllFor(this);
}

std::size_t Node::liveCount() {
    return liveNodes;
}

void Node::setAnchorPoint(Vec2 a) {
    if (a == anchor_) return;
    anchor_ = a;
    // Reached only on a real change, so a parent that sets the same value again from this callback
    // does not loop.
    if (parent_) parent_->onChildGeometryChanged(*this);
}

void Node::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    if (parent_) parent_->onChildGeometryChanged(*this);
}

void Node::requestLayout() {
    if (layoutRequested_) return;
    auto self = weak_from_this();
    if (self.expired()) return;  // not owned yet: the owner's first query lays it out
    // Further requests return early while this is set, so one node is not queued twice. The queue
    // gets a weak pointer and does not keep the node alive.
    layoutRequested_ = true;
    Director::instance().queueLayout(std::move(self));
}

// Appends in drawing order and must leave what is already in the list: visit passes one vector
// shared by all the levels being drawn.
void Node::appendDrawnChildren(std::vector<Node*>& out) {
    for (const auto& c : getSortedChildren()) out.push_back(c.get());
}

NodePtr Node::create() {
    return std::make_shared<Node>();
}

void Node::setLocalZOrder(int z) {
    if (z == zOrder_) return;
    zOrder_ = z;
    // Sorting waits for the next getSortedChildren, so many z changes in a row cost one sort. The
    // arrival number stays, so among equal z the node keeps its place by time of attachment.
    if (parent_) parent_->sortDirty_ = true;
}

void Node::addChild(NodePtr child) {
    // Read before the move: the order in which a call's arguments are evaluated is left open.
    int zOrder = child ? child->zOrder_ : 0;
    attachChild(std::move(child), zOrder);
}

void Node::addChild(NodePtr child, int zOrder) {
    attachChild(std::move(child), zOrder);
}

void Node::addChild(NodePtr child, int zOrder, int tag) {
    if (child) child->tag_ = tag;
    attachChild(std::move(child), zOrder);
}

void Node::addChild(NodePtr child, int zOrder, std::string name) {
    if (child) child->name_ = std::move(name);
    attachChild(std::move(child), zOrder);
}

void Node::attachChild(NodePtr child, int zOrder) {
    // The checks come before any link is changed, so a refused child leaves both nodes' places in
    // the tree as they were. Moving a node means removing it from its old parent first.
    if (!child) throw std::invalid_argument("addChild: child is null");
    if (child->parent_) throw std::logic_error("addChild: node '" + child->name_ + "' already has a parent");
    if (child.get() == this) throw std::logic_error("addChild: a node cannot be its own child");
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival++;
    children_.push_back(child);
    sortDirty_ = true;
    // Last, so that the child's hooks already find their parent and siblings. Under a parent that
    // is not running, the child enters later, together with that parent.
    if (running_) child->enterTree();
}

NodePtr Node::getParentPtr() const {
    // The parent must itself be held by a shared pointer, otherwise shared_from_this throws.
    return parent_ ? parent_->shared_from_this() : nullptr;
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(const NodePtr& child, bool cleanup) {
    removeChild(child.get(), cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const NodePtr& c) { return c.get() == child; });
    // Missing from the list, it is on its way out in removeAllChildren: it goes now all the same, so that
    // whoever asked may put it elsewhere at once.
    NodePtr keep = it != children_.end() ? *it : child->shared_from_this();
    // The parent link is still set here, so exit and cleanup hooks can reach the parent. The local
    // pointer keeps the child alive even if a hook drops the list's entry.
    if (keep->running_) keep->exitTree();
    if (cleanup) keep->cleanupTree();
    // exit hooks may have changed the children; look again
    it = std::find(children_.begin(), children_.end(), keep);
    if (it != children_.end()) children_.erase(it);
    keep->parent_ = nullptr;
    sortDirty_ = true;
    sorted_.clear();  // the cached order must not keep the child alive
    // The reference is handed over instead of dropped, as the child may be the very node whose
    // code asked for the removal or is being drawn.
    Director::instance().releaseLater(std::move(keep));
}

void Node::removeAllChildren(bool cleanup) {
    // Taken out all at once: erasing them one by one from the front made this quadratic. What the
    // hooks add meanwhile stays.
    std::vector<NodePtr> leaving;
    leaving.swap(children_);
    sortDirty_ = true;
    sorted_.clear();
    for (auto& c : leaving) {
        if (c->parent_ != this) continue;  // an earlier sibling's hooks removed it
        // attachChild gives a new number on each attach. A child that leaves with 7 and is added
        // back by its hook has, say, 12, which shows that children_ now holds a second entry for
        // it.
        const std::uint64_t arrival = c->arrival_;
        if (c->running_) c->exitTree();
        if (cleanup) c->cleanupTree();
        if (c->parent_ != this) continue;  // its own hooks removed it
        // Its hooks took it out and added it back: the new entry goes, as a removal after the hooks
        // finds whatever holds the child then.
        if (c->arrival_ != arrival) std::erase(children_, c);
        c->parent_ = nullptr;
        Director::instance().releaseLater(std::move(c));
    }
    // The hooks may have asked for the order again while the leaving children were still attached.
    sortDirty_ = true;
    sorted_.clear();
}

// The result refers to the cache, which a removal clears and the next sort rebuilds, so callers
// that run hooks or other nodes' code while walking it need a copy. Children with (z, arrival) of
// (0, 5), (-1, 9) and (0, 3) come out as (-1, 9), (0, 3), (0, 5).
const std::vector<NodePtr>& Node::getSortedChildren() {
    if (sortDirty_) {
        sorted_ = children_;
        std::stable_sort(sorted_.begin(), sorted_.end(), [](const NodePtr& a, const NodePtr& b) {
            if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
            return a->arrival_ < b->arrival_;
        });
        sortDirty_ = false;
    }
    return sorted_;
}

// Looks at direct children only, in the order they were attached and not the drawing order; with
// duplicate names the earliest attached wins.
NodePtr Node::getChildByName(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

NodePtr Node::getChildByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

// Searches depth first: a child is compared before its descendants, and its whole subtree before
// its next sibling. A deep match under the first child therefore beats a direct second child. The
// node itself is not compared.
NodePtr Node::findByName(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c;
        if (auto found = c->findByName(name)) return found;
    }
    return nullptr;
}

// Each segment may lie at any depth below the previous match. There is no going back: for "a/b"
// only the first "a" found is searched, and the result is null if it has no "b", even when another
// "a" does. Empty segments are skipped, so "/a//b/" equals "a/b", and an empty path gives null.
NodePtr Node::findPath(std::string_view path) const {
    NodePtr cur;
    const Node* base = this;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        auto seg = path.substr(start, end - start);
        if (!seg.empty()) {
            cur = base->findByName(seg);
            if (!cur) return nullptr;
            base = cur.get();
        }
        start = end + 1;
    }
    return cur;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::addEventListener(std::function<void(NodeEvent)> listener) {
    eventListeners_.push_back(std::move(listener));
}

void Node::fireEvent(NodeEvent e) {
    // A listener may add another while the event runs, which could move the vector's storage.
    // Those added now hear the next event.
    auto listeners = eventListeners_;
    for (auto& l : listeners) trap("node event", [&] { l(e); });
}

void Node::enterTree() {
    if (running_) return;
    // Set before the hooks, so a child added in onEnter enters at once through attachChild. The
    // loop below meets it again, and its own check on running_ makes that second call do nothing.
    running_ = true;
    auto self = shared_from_this();
    trap("node event", [&] { onEnter(); });
    fireEvent(NodeEvent::Enter);
    auto kids = children_;
    // A hook may have removed this child or taken this node itself out of the tree; neither case
    // may go on entering.
    for (auto& c : kids)
        if (c->parent_ == this && running_) c->enterTree();
}

void Node::exitTree() {
    if (!running_) return;
    auto self = shared_from_this();
    // The mirror of enterTree for one node, listeners first and then onExit, but the node still
    // goes before its children. It counts as running until all of them have exited.
    fireEvent(NodeEvent::Exit);
    trap("node event", [&] { onExit(); });
    auto kids = children_;
    for (auto& c : kids) c->exitTree();
    running_ = false;
}

void Node::cleanupTree() {
    // Actions, timers and touch listeners are gone before the Cleanup event, so whatever a
    // listener starts on this node in reply is not swept away by this pass. It does not look at
    // running_, so a subtree that never entered is cleaned too.
    stopAllActions();
    unscheduleAll();
    removeTouchListeners();
    fireEvent(NodeEvent::Cleanup);
    auto kids = children_;
    for (auto& c : kids) c->cleanupTree();
}

ActionPtr Node::runAction(ActionPtr action) {
    if (!action) return nullptr;
    // The action is bound to this node before the manager holds it. The node must already be owned
    // by a shared pointer; a null action is ignored.
    action->start(this);
    Director::instance().getActionManager().add(shared_from_this(), action);
    return action;
}

void Node::stopAllActions() {
    Director::instance().getActionManager().removeAllFor(this);
}
void Node::stopAction(const ActionPtr& action) {
    Director::instance().getActionManager().remove(action);
}
void Node::stopActionByTag(int tag) {
    Director::instance().getActionManager().removeByTag(this, tag);
}
ActionPtr Node::getActionByTag(int tag) const {
    return Director::instance().getActionManager().getByTag(this, tag);
}
std::size_t Node::getNumberOfRunningActions() const {
    return Director::instance().getActionManager().countFor(this);
}

ScheduleHandle Node::schedule(std::function<void(float)> callback, float interval, float delay) {
    // The scheduler gets the node as a weak pointer, so this argument does not keep it alive. The
    // handle is also noted in timers_, which unschedule and unscheduleAll keep in step.
    auto h = Director::instance().getScheduler().schedule(weak_from_this(), true, std::move(callback),
                                                          interval, -1, delay);
    timers_.push_back(h);
    return h;
}

ScheduleHandle Node::scheduleOnce(std::function<void(float)> callback, float delay) {
    auto h = Director::instance().getScheduler().schedule(weak_from_this(), true, std::move(callback), 0, 0,
                                                          delay);
    timers_.push_back(h);
    return h;
}

void Node::unschedule(ScheduleHandle handle) {
    Director::instance().getScheduler().unschedule(handle);
    std::erase(timers_, handle);
}

void Node::unscheduleAll() {
    Director::instance().getScheduler().unscheduleAllFor(this);
    timers_.clear();
}

void Node::addTouchListener(std::shared_ptr<TouchListener> listener) {
    Director::instance().getTouchDispatcher().add(listener, shared_from_this());
}

void Node::removeTouchListener(const std::shared_ptr<TouchListener>& listener) {
    // A listener that belongs to another node is left alone.
    if (listener && listener->getNode() == this) Director::instance().getTouchDispatcher().remove(listener);
}

void Node::removeTouchListeners() {
    if (touchListeners_.empty()) return;
    Director::instance().getTouchDispatcher().removeAllFor(this);
}

// Scales, then rotates, then moves so that the anchor lands on position_. With size 100x50, anchor
// (0.5, 0.5), scale 2, no rotation and position (200, 100), the anchor is local (50, 25), tx is
// 200 - 100 = 100 and ty is 100 - 50 = 50, and (50, 25) maps to (200, 100). Rotation is in
// degrees; 90 turns the direction (1, 0) into (0, -1).
Affine Node::getNodeToParentTransform() const {
    // Most nodes are upright: cos(±0) and sin(±0) are exactly 1 and ±0, without the calls.
    float cs = 1, sn = rotation_;
    if (rotation_ != 0) {
        float r = rotation_ * std::numbers::pi_v<float> / 180.0f;
        cs = std::cos(r), sn = std::sin(r);
    }
    Affine m;
    m.a = cs * scaleX_;
    m.b = -sn * scaleX_;
    m.c = sn * scaleY_;
    m.d = cs * scaleY_;
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    m.tx = position_.x - (m.a * ax + m.c * ay);
    m.ty = position_.y - (m.b * ax + m.d * ay);
    return m;
}

Affine Node::getNodeToWorldTransform() const {
    Affine m = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform is applied first and the
    // root's last. Nothing is cached: the cost grows with depth on each call.
    for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
    return m;
}

// The box is in the parent's space. All four corners are needed because rotation or a negative
// scale can make any of them the extreme: a 100x50 node at the origin with anchor (0, 0), turned
// by 90, gives {0, -100, 50, 100}.
Rect Node::getBoundingBox() const {
    Affine m = getNodeToParentTransform();
    Vec2 pts[4] = {m.apply({0, 0}), m.apply({contentSize_.width, 0}),
                   m.apply({contentSize_.width, contentSize_.height}), m.apply({0, contentSize_.height})};
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (auto& p : pts) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool Node::hitTest(Vec2 worldPoint) const {
    // Testing in the node's own space keeps the test exact for rotated and scaled nodes, where the
    // bounding box would be too large. Visibility and clipping are not considered here.
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

// Takes a rectangle from the space of `from` through the world into this node's space. When the
// two are rotated against each other, the result encloses the rectangle and is larger than it.
Rect Node::boxFrom(const Affine& from, Rect r) const {
    Affine m = getWorldToNodeTransform() * from;
    Vec2 pts[4] = {m.apply({r.minX(), r.minY()}), m.apply({r.maxX(), r.minY()}),
                   m.apply({r.minX(), r.maxY()}), m.apply({r.maxX(), r.maxY()})};
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (auto& p : pts) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect Node::nearScreenBox() const {
    Size s = Director::instance().getWinSize();
    // The window plus one more window on every side: a width of 480 gives x from -480 to 960.
    return boxFrom(Affine{}, {-s.width, -s.height, 3 * s.width, 3 * s.height});
}

bool Node::isInsideClippingAncestors(Vec2 worldPoint) const {
    // Starts at the node itself, so a clipping node also rejects points outside its own box.
    for (const Node* n = this; n; n = n->parent_)
        if (n->clipping_ && !n->hitTest(worldPoint)) return false;
    return true;
}

void Node::visit(Renderer& renderer, const DrawState& parentState) {
    if (!visible_) return;
    DrawState state;
    state.world = parentState.world * getNodeToParentTransform();
    // Opacities multiply down the tree, with 255 as full: 128 under 128 gives 16384 / 255, cut to
    // 64.
    state.opacity = static_cast<std::uint8_t>(parentState.opacity * opacity_ / 255);
    // Read once, so that the push and the pop stay paired even if drawing changes clipping_.
    bool clip = clipping_;
    if (clip) {
        Quad q = Quad::fromRect(state.world, {0, 0, contentSize_.width, contentSize_.height});
        float minX = q.p[0].x, maxX = q.p[0].x, minY = q.p[0].y, maxY = q.p[0].y;
        for (auto& p : q.p) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // The clip is an upright rectangle in world space. For a rotated node it is the box around
        // its shape, so children can still show in the corners of that box.
        renderer.pushClip({minX, minY, maxX - minX, maxY - minY});
    }
    // Drawing must not be upset by a child changing the list, so it walks a copy: plain pointers on
    // one stack shared by every level, as copying the owners' list allocated for every node every
    // frame. A child removed meanwhile stays alive: removal keeps the node until the frame's end.
    static std::vector<Node*> kids;
    // Each level uses only the entries from its base on. If the root lists 3 children, the first
    // child's own start at index 3 and are cut off again when it returns. Entries are reached by
    // index, as deeper levels may make the vector grow and move. Being static and unlocked, the
    // list ties drawing to one thread.
    const std::size_t base = kids.size();
    struct Unwind {
        std::size_t base;
        // Also runs when a draw throws, so no stale pointers stay behind for the next frame.
        ~Unwind() { kids.resize(base); }
    } unwind{base};
    appendDrawnChildren(kids);
    // In drawing order: the children below (z < 0), the node itself, the rest. What a later draw
    // hides is the renderer's to leave out.
    const std::size_t count = kids.size() - base;
    // Counts a leading run, so it relies on appendDrawnChildren giving ascending z.
    std::size_t below = 0;
    while (below < count && kids[base + below]->zOrder_ < 0) ++below;
    for (std::size_t i = 0; i < below; ++i) kids[base + i]->visit(renderer, state);
    draw(renderer, state);
    for (std::size_t i = below; i < count; ++i) kids[base + i]->visit(renderer, state);
    if (clip) renderer.popClip();
}

void Node::draw(Renderer&, const DrawState&) {}

NodePtr Node::cloneSelf() const {
    auto n = Node::create();
    n->copyNodeProperties(*this);
    return n;
}

// Copies looks and placement only: parent, children, listeners, actions, timers and the running
// state stay behind. A new plain property has to be added here, or clones lose it.
void Node::copyNodeProperties(const Node& from) {
    name_ = from.name_;
    tag_ = from.tag_;
    position_ = from.position_;
    anchor_ = from.anchor_;
    scaleX_ = from.scaleX_;
    scaleY_ = from.scaleY_;
    rotation_ = from.rotation_;
    contentSize_ = from.contentSize_;
    visible_ = from.visible_;
    opacity_ = from.opacity_;
    color_ = from.color_;
    grey_ = from.grey_;
    clipping_ = from.clipping_;
    zOrder_ = from.zOrder_;
}

NodePtr Node::clone() const {
    NodePtr copy = cloneSelf();
    // Children are cloned in the order they were attached, so their new arrival numbers keep the
    // order among equal z. The copy has no parent and is not running, so no enter hooks fire until
    // it is attached.
    for (auto& c : children_) copy->addChild(c->clone(), c->zOrder_);
    return copy;
}

}  // namespace stage
