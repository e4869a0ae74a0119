#pragma once
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "stage/ui/ScrollView.h"

namespace stage::ui {

enum class ListGravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };

// A scroll view that lines its items up: a vertical list from the top down (item 0 at the top), a
// horizontal one from the left. Items keep their own size (their scale plays no part), are spaced by
// the margin, and sit across the list by the gravity.
//
// Items come in one of two ways. Nodes handed over one by one (pushBackCustomItem and the like) stay
// in the list until removed. Or an item source (setItemSource): a count, one size for every item
// and a maker; the list then holds nodes only for the items in its window (those in view and one on
// either side), makes each one when it comes into the window and removes it, cleaned up, when it
// leaves, so an item that comes back is made anew from its index. Either way a frame visits, and a
// touch reaches, only the items that meet the view.
//
// Changes are laid out together before the next touch or drawing (Node::requestLayout), and at once
// by doLayout and by every query of the items and of where they lie.
class ListView : public ScrollView {
public:
    using ItemMaker = std::function<NodePtr(std::size_t index)>;

    ListView();
    static std::shared_ptr<ListView> create();
    std::string_view typeName() const override { return "ListView"; }

    // Vertical or horizontal; anything else counts as vertical.
    void setDirection(ScrollDirection d) override;

    void pushBackCustomItem(NodePtr item);
    // An index past the end appends.
    void insertCustomItem(NodePtr item, std::size_t index);
    // Out of range: nothing happens.
    void removeItem(std::size_t index);
    void removeLastItem();
    // Also drops the item source.
    void removeAllItems();
    // Clones of the model, for pushBackDefaultItem / insertDefaultItem.
    void setItemModel(NodePtr model) { model_ = std::move(model); }
    void pushBackDefaultItem();
    void insertDefaultItem(std::size_t index);

    // Replaces every item. `make` returns the node of an index (null: that item shows nothing).
    // Called again, the nodes in the window are made anew; the scroll position is kept as far as the
    // new length allows.
    void setItemSource(std::size_t count, Size itemSize, ItemMaker make);
    bool hasItemSource() const { return static_cast<bool>(maker_); }
    // Keeps the item source's maker and the nodes it holds: the count changes (nodes past it go)
    // and `refill` fills each node still held again for its index, in place.
    void refillItems(std::size_t count, const std::function<void(std::size_t index, Node& item)>& refill);

    // The items handed over one by one; none with an item source.
    const std::vector<NodePtr>& getItems() const;
    std::size_t getItemCount() const;
    // The node of an item; with an item source only while it is in the window.
    NodePtr getItem(std::size_t index) const;
    // -1 when it is not an item of this list (or not in the window).
    int getIndex(const Node* item) const;
    // With an item source: the nodes it holds now, by index.
    const std::map<std::size_t, NodePtr>& getItemsInWindow() const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(ListGravity g);
    ListGravity getGravity() const { return gravity_; }

    // Lays the items out now.
    void doLayout() override;
    void updateLayout() override;
    // Moves the content at once so that the point `itemAnchor` of the item (0..1 of its size) lies at
    // `positionInView` (0..1 of the view), as far as the ends allow. An index out of range does nothing.
    void jumpToItem(std::size_t index, Vec2 positionInView, Vec2 itemAnchor);
    // The same over `seconds`.
    void scrollToItem(std::size_t index, Vec2 positionInView, Vec2 itemAnchor, float seconds = 0.3f);

protected:
    void onStructureFound() override;
    void onAdopted(const std::vector<NodePtr>& nodes) override;
    void onInnerMoved() override;
    void onContentChildChanged(Node& child) override;
    bool appendContentInView(std::vector<Node*>& out) override;
    void onEnter() override;
    NodePtr cloneSelf() const override;
    void copyListViewProperties(const ListView& from);
    bool isVertical() const { return getDirection() != ScrollDirection::Horizontal; }
    // As they stand, without laying anything out (for the operations that change them).
    const std::vector<NodePtr>& rawItems() const { return items_; }
    std::size_t rawCount() const { return maker_ ? sourceCount_ : items_.size(); }
    void itemsChanged();
    // Lays out now when something changed since the last layout.
    void ensureLaidOut() const;
    // Places the items in the inner container and sizes it.
    virtual void arrangeItems();

    // Where an item lies along the list, from its start (the top of a vertical list, the left end of
    // a horizontal one): the start and end of its box.
    struct Span {
        float start = 0, end = 0;
    };
    // Along the list: the view's length, and the inner container's once laid out.
    float viewLength() const;
    float innerLength() const;
    // The part of the list in view, along it from its start.
    Span windowSpan() const;
    // With an item source: the span of an item, and the first and last index whose span meets
    // [from, to); an empty range when first > last.
    virtual Span sourceSpan(std::size_t index) const;
    virtual std::pair<std::size_t, std::size_t> sourceRange(float from, float to) const;
    // With an item source: the items that get nodes now.
    virtual std::pair<std::size_t, std::size_t> windowRange() const;
    // Puts an item's node at its span, across the list by the gravity.
    void placeAt(Node& item, Span span) const;
    // With an item source: the length from one item's slot to the next, where an item lies in its
    // slot, and the inner length all of them take.
    virtual float slotLength() const;
    virtual float slotOffset() const;
    virtual float sourceLength() const;
    // The inner position that shows the item as jumpToItem describes.
    Vec2 positionForItem(std::size_t index, Vec2 positionInView, Vec2 itemAnchor) const;
    void layoutContentIfDirty() const override;
    // Records where the handed-over items lie (in their order) for the search of what is in view.
    void setSpans(std::vector<Span> spans);
    Size sourceItemSize() const { return sourceSize_; }
    // Makes and drops the nodes of an item source so that exactly the window has them.
    void updateWindow();
    // An arrangement of its own (a subclass's) begins and ends with these.
    void beginArrange();
    void finishArrange();

private:
    void dropSourceNodes();
    std::vector<NodePtr> items_;
    // Order of the items among the inner container's children, kept by clones until they adopt it.
    std::vector<std::size_t> clonedOrder_;
    bool clonePending_ = false;
    float margin_ = 0;
    ListGravity gravity_ = ListGravity::CenterHorizontal;
    NodePtr model_;
    bool layoutDirty_ = true;
    bool arranging_ = false;
    // Handed-over items: their spans in list order while those only grow along the list.
    std::vector<Span> spans_;
    bool spansOrdered_ = false;
    // Item source.
    ItemMaker maker_;
    std::size_t sourceCount_ = 0;
    Size sourceSize_;
    std::map<std::size_t, NodePtr> shown_;
    bool updatingWindow_ = false;
    // Handed-over items by node, for getIndex; made again after a change of order.
    mutable std::unordered_map<const Node*, std::size_t> indexOf_;
    mutable bool indexStale_ = true;
};

using ListViewPtr = std::shared_ptr<ListView>;

}  // namespace stage::ui
