#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stage/Types.h"

namespace stage {

class Node;
class Action;
class Renderer;
class TouchListener;
using NodePtr = std::shared_ptr<Node>;
using ActionPtr = std::shared_ptr<Action>;
using ScheduleHandle = std::uint64_t;

enum class NodeEvent { Enter, Exit, Cleanup };

// What a parent hands down to its children while drawing.
struct DrawState {
    Affine world;
    std::uint8_t opacity = 255;
};

class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static NodePtr create();

    // Identity
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    virtual std::string_view typeName() const { return "Node"; }

    // Geometry
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    Vec2 getAnchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    // Degrees, clockwise.
    float getRotation() const { return rotation_; }
    void setRotation(float deg) { rotation_ = deg; }
    Size getContentSize() const { return contentSize_; }
    virtual void setContentSize(Size s);

    // Appearance. Opacity multiplies down the tree; colour tints this node only.
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    Color3B getColor() const { return color_; }
    virtual void setColor(Color3B c) { color_ = c; }
    // Draws the node's own pictures in grey (luma .299/.587/.114), keeping alpha, tint and opacity.
    bool isGrey() const { return grey_; }
    virtual void setGrey(bool g) { grey_ = g; }

    // Children draw above their parent; among siblings by z, ties in the order they were added.
    int getLocalZOrder() const { return zOrder_; }
    void setLocalZOrder(int z);
    void addChild(NodePtr child);
    void addChild(NodePtr child, int zOrder);
    void addChild(NodePtr child, int zOrder, int tag);
    void addChild(NodePtr child, int zOrder, std::string name);
    void removeFromParent(bool cleanup = true);
    void removeChild(const NodePtr& child, bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getParent() const { return parent_; }
    NodePtr getParentPtr() const;
    // In the order they were added.
    const std::vector<NodePtr>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    // In drawing order (bottom first).
    const std::vector<NodePtr>& getSortedChildren();

    NodePtr getChildByName(std::string_view name) const;  // direct children only
    NodePtr getChildByTag(int tag) const;
    // Depth-first below this node, children in the order added; layouts repeat names, so callers look
    // inside the subtree that should hold the node.
    NodePtr findByName(std::string_view name) const;
    // "a/b/c": each segment found by findByName below the previous one.
    NodePtr findPath(std::string_view path) const;
    template <class T>
    std::shared_ptr<T> findAs(std::string_view path) const {
        return std::dynamic_pointer_cast<T>(findPath(path));
    }

    // In the running scene's tree.
    bool isRunning() const { return running_; }
    // Visible itself and every ancestor.
    bool isVisibleInTree() const;

    // Events: listeners run in the order added. Enter: the node's own onEnter, its listeners, then the
    // children. Exit: the listeners, the node's own onExit, then the children.
    void addEventListener(std::function<void(NodeEvent)> listener);

    // Actions run only while the node is in the running tree; they die with it.
    ActionPtr runAction(ActionPtr action);
    void stopAllActions();
    void stopAction(const ActionPtr& action);
    void stopActionByTag(int tag);
    ActionPtr getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Timers owned by this node: paused while it is out of the tree, cancelled by cleanup.
    ScheduleHandle schedule(std::function<void(float)> callback, float interval, float delay = 0);
    ScheduleHandle scheduleOnce(std::function<void(float)> callback, float delay);
    void unschedule(ScheduleHandle handle);
    void unscheduleAll();

    // Touch listeners tied to this node, asked in drawing order from the top.
    void addTouchListener(std::shared_ptr<TouchListener> listener);
    void removeTouchListener(const std::shared_ptr<TouchListener>& listener);
    void removeTouchListeners();

    // Transforms
    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(Vec2 p) const { return getNodeToWorldTransform().apply(p); }
    Vec2 convertToNodeSpace(Vec2 p) const { return getWorldToNodeTransform().apply(p); }
    Rect getBoundingBox() const;  // in the parent's space
    // The world point lies in this node's own rectangle (origin to content size).
    bool hitTest(Vec2 worldPoint) const;
    // The bounding box, in this node's space, of a rectangle in the space `from` maps to the world.
    Rect boxFrom(const Affine& from, Rect r) const;
    // What may be seen of this node's space: the screen and a screen's length around it, so that a
    // screen sliding or popping in has what it shows from the start. Content made only where it
    // meets this box (rows of a long list) costs what can be seen, not what exists.
    Rect nearScreenBox() const;

    // Children outside the content rectangle are cut off when drawing, and touches there are ignored.
    bool isClippingEnabled() const { return clipping_; }
    void setClippingEnabled(bool on) { clipping_ = on; }
    // No clipping ancestor (this node included) cuts the world point off.
    bool isInsideClippingAncestors(Vec2 worldPoint) const;

    // Deep copy of the subtree: names, tags, geometry, appearance and each kind's own settings. Actions,
    // timers and listeners are not copied.
    NodePtr clone() const;

    // Engine internals, called by the director and the renderer.
    void visit(Renderer& renderer, const DrawState& parentState);
    // The children that a frame visits and a touch may reach, bottom first. A container that knows
    // where its children lie (the content of a list) gives only those inside its window.
    virtual void appendDrawnChildren(std::vector<Node*>& out);
    // Asks the director for one call of updateLayout before the next touch or drawing, however many
    // changes come first: a container that arranges its children does it once for all of them.
    void requestLayout();
    virtual void updateLayout() {}
    // Siblings of equal z keep this order.
    std::uint64_t arrivalOrder() const { return arrival_; }
    // Nodes alive in the process (a screen that closed must give back every node it made).
    static std::size_t liveCount();
    void enterTree();
    void exitTree();
    void cleanupTree();

protected:
    virtual void onEnter() {}
    virtual void onExit() {}
    // Draws the node itself; children are drawn by visit.
    virtual void draw(Renderer& renderer, const DrawState& state);
    // A fresh node of the same kind with this node's own settings (no children).
    virtual NodePtr cloneSelf() const;
    void copyNodeProperties(const Node& from);
    // For subclasses that need to size themselves after content changes.
    virtual void onContentSizeChanged() {}
    // A child's size or anchor changed (what a container that places its children needs to know).
    virtual void onChildGeometryChanged(Node& /*child*/) {}

private:
    void fireEvent(NodeEvent e);
    void attachChild(NodePtr child, int zOrder);

    std::string name_;
    int tag_ = -1;
    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    Size contentSize_;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    bool grey_ = false;
    bool clipping_ = false;
    int zOrder_ = 0;
    std::uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    bool running_ = false;
    std::vector<NodePtr> children_;
    std::vector<NodePtr> sorted_;
    bool sortDirty_ = true;
    std::vector<std::function<void(NodeEvent)>> eventListeners_;
    std::vector<ScheduleHandle> timers_;
    // Kept here rather than in one list of the scene, so that a node's comings and goings cost its own
    // listeners; the dispatcher reaches them through the drawn tree.
    std::vector<std::shared_ptr<TouchListener>> touchListeners_;
    bool layoutRequested_ = false;
    friend class Director;
    friend class TouchDispatcher;
};

}  // namespace stage
