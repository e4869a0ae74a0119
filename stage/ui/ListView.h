#pragma once
#include <vector>

#include "stage/ui/ScrollView.h"

namespace stage::ui {

enum class ListGravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };

// A scroll view that lines its items up: a vertical list from the top down (item 0 at the top), a
// horizontal one from the left. Items keep their own size (their scale plays no part), are spaced by
// the margin, and sit across the list by the gravity. The items are laid out again at once on every
// change through the list, and before drawing when an item's size changed.
class ListView : public ScrollView {
public:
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
    void removeAllItems();
    // Clones of the model, for pushBackDefaultItem / insertDefaultItem.
    void setItemModel(NodePtr model) { model_ = std::move(model); }
    void pushBackDefaultItem();
    void insertDefaultItem(std::size_t index);

    const std::vector<NodePtr>& getItems() const;
    NodePtr getItem(std::size_t index) const;
    // -1 when it is not an item of this list.
    int getIndex(const Node* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(ListGravity g);
    ListGravity getGravity() const { return gravity_; }

    // Lays the items out now.
    void doLayout() override;
    // Moves the content at once so that the point `itemAnchor` of the item (0..1 of its size) lies at
    // `positionInView` (0..1 of the view), as far as the ends allow. An index out of range does nothing.
    void jumpToItem(std::size_t index, Vec2 positionInView, Vec2 itemAnchor);
    // The same over `seconds`.
    void scrollToItem(std::size_t index, Vec2 positionInView, Vec2 itemAnchor, float seconds = 0.3f);

protected:
    void draw(Renderer& renderer, const DrawState& state) override;
    void onStructureFound() override;
    void onAdopted(const std::vector<NodePtr>& nodes) override;
    NodePtr cloneSelf() const override;
    void copyListViewProperties(const ListView& from);
    // Places the items in the inner container and sizes it.
    virtual void arrangeItems();
    bool isVertical() const { return getDirection() != ScrollDirection::Horizontal; }
    // The inner position that shows the item as jumpToItem describes.
    Vec2 positionForItem(std::size_t index, Vec2 positionInView, Vec2 itemAnchor) const;
    void itemsChanged();
    // Records the layout just made, so drawing lays out again only after a change.
    void markLaidOut() { laidOut_ = signature(); }

private:
    std::vector<float> signature() const;
    std::vector<NodePtr> items_;
    // Order of the items among the inner container's children, kept by clones until they adopt it.
    std::vector<std::size_t> clonedOrder_;
    bool clonePending_ = false;
    float margin_ = 0;
    ListGravity gravity_ = ListGravity::CenterHorizontal;
    NodePtr model_;
    std::vector<float> laidOut_;
};

using ListViewPtr = std::shared_ptr<ListView>;

}  // namespace stage::ui
