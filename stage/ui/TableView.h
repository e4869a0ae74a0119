#pragma once
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "stage/ui/ScrollView.h"

namespace stage::ui {

// One row (or column) of a table view. The data source fills it with its own nodes.
class TableViewCell : public Node {
public:
    static std::shared_ptr<TableViewCell> create() { return std::make_shared<TableViewCell>(); }
    std::string_view typeName() const override { return "TableViewCell"; }
    // The index it shows now; -1 while it waits for reuse.
    int getIdx() const { return idx_; }
    void setIdx(int idx) { idx_ = idx; }

protected:
    NodePtr cloneSelf() const override;

private:
    int idx_ = -1;
};
using TableViewCellPtr = std::shared_ptr<TableViewCell>;

// A list of any length that holds only the cells in view. The data source tells the number of cells,
// the size of each, and makes the cell for an index, taking one back with dequeueCell() when one has
// left the view (it must then be filled anew). A vertical table puts cell 0 at the top by default;
// a horizontal one at the left. A tap on a cell (released on the same cell less than the tap distance
// from where it began) reports the cell, whatever inside the cell took the touch as well.
class TableView : public ScrollView {
public:
    enum class FillOrder { TopDown, BottomUp };
    using CountSource = std::function<int(TableView*)>;
    using SizeSource = std::function<Size(TableView*, int index)>;
    using CellSource = std::function<TableViewCellPtr(TableView*, int index)>;
    using CellCallback = std::function<void(TableView*, TableViewCell*)>;

    TableView();
    static std::shared_ptr<TableView> create();
    static std::shared_ptr<TableView> create(Size viewSize);
    std::string_view typeName() const override { return "TableView"; }

    // Vertical or horizontal; anything else counts as vertical.
    void setDirection(ScrollDirection d) override;
    void setVerticalFillOrder(FillOrder order);
    FillOrder getVerticalFillOrder() const { return fillOrder_; }

    void setNumberOfCellsSource(CountSource source) { countSource_ = std::move(source); }
    void setCellSizeSource(SizeSource source) { sizeSource_ = std::move(source); }
    void setCellSource(CellSource source) { cellSource_ = std::move(source); }
    void setCellTouchedCallback(CellCallback callback) { touched_ = std::move(callback); }

    // Asks the data source again: every cell goes back for reuse and the cells in view are made anew.
    // The scroll position is kept as far as the new length allows.
    void reloadData();
    // A cell that left the view, or null.
    TableViewCellPtr dequeueCell();
    // The cell shown for the index, or null when it is not in view.
    TableViewCellPtr cellAtIndex(int index) const;
    // Makes the cell for the index again if it is in view.
    void updateCellAtIndex(int index);
    int numberOfCells() const { return static_cast<int>(offsets_.empty() ? 0 : offsets_.size() - 1); }
    // The cells in view, by index.
    std::vector<TableViewCellPtr> getCellsInUse() const;
    // Where the cell lies in the inner container.
    Rect cellRect(int index) const;

    void setContentSize(Size s) override;

protected:
    void onInnerMoved() override;
    bool onTouchBegan(Touch& touch) override;
    void onTouchEnded(Touch& touch) override;
    void onTouchCancelled(Touch& touch) override;
    void onStructureFound() override;
    NodePtr cloneSelf() const override;
    void copyTableViewProperties(const TableView& from);

private:
    bool isVertical() const { return getDirection() != ScrollDirection::Horizontal; }
    void updateCells();
    void recycle(int index);
    int cellIndexAt(Vec2 worldPoint) const;
    std::pair<int, int> visibleRange() const;

    FillOrder fillOrder_ = FillOrder::TopDown;
    CountSource countSource_;
    SizeSource sizeSource_;
    CellSource cellSource_;
    CellCallback touched_;
    std::vector<float> offsets_;  // start of each cell along the axis, from the first; one more at the end
    std::vector<Size> sizes_;
    std::map<int, TableViewCellPtr> used_;
    std::deque<TableViewCellPtr> freed_;
    int touchedIndex_ = -1;
    bool updating_ = false;
    bool dropClonedCells_ = false;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace stage::ui
