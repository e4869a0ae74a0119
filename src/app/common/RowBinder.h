#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Json.h"
#include "stage/Node.h"

namespace stage::ui {
class ListView;
class TableView;
class Widget;
}  // namespace stage::ui

// The rows of a list screen: one copy of a template node for each entry of a JSON list.
//
// The container decides how rows are held. A ListView or a PageView holds rows only while they are
// in view (and one beside), each a fresh copy of the template made and filled when it comes into view
// and dropped when it leaves; every row has the template's size. A TableView also makes them only
// while they are in view, in reused cells (each row is then the cell's child "item", and a reused row
// is filled anew, so the fill must set everything it shows). Any other node (a panel, a ScrollView's
// inner container) simply holds every row, and the fill places each one. Every bind shows the list
// afresh; anything but a list shows no rows.
//
// So a screen keeps what a row shows beyond its entry (a mark, a chosen page) itself, and the fill
// draws it from there: a row that leaves the view and comes back is made anew.
//
// A tap on a row (or on the row's descendant named by onTap) reports the row's index and entry. There
// is one tap rule, the scroll containers': the touch ends on the row, less than the container's tap
// distance from where it began, and no container around it was dragged meanwhile.
class RowBinder : public std::enable_shared_from_this<RowBinder> {
public:
    using Fill = std::function<void(stage::Node& row, const Json& entry, std::size_t index)>;
    using Tap = std::function<void(std::size_t index, const Json& entry)>;

    static std::shared_ptr<RowBinder> create(stage::NodePtr container, stage::NodePtr rowTemplate, Fill fill);
    // A vertical table, rows from the top, filling `panel` and added to it.
    static std::shared_ptr<stage::ui::TableView> tableIn(const stage::NodePtr& panel);

    // `target`: the name of the row's descendant that takes the tap; empty for the whole row. A table
    // takes taps on the whole row.
    void onTap(Tap tap, std::string target = {});
    // A further descendant of each row (a row of two cells) that reports its own taps to `tap`, by
    // the same rule. Not for tables.
    void addTap(std::string target, Tap tap);
    // Where the next bind puts the rows (one list may sit in different places by its length).
    void setContainer(stage::NodePtr container);
    // For a container that is no list: row `index` stands at `first` + index x `step` (its anchor
    // point there), and rows are made only while they lie near the screen and, in a scroll view's
    // content, near its view, so a long list placed in a row costs the rows that can be seen. The
    // binder places them after the fill.
    void placeRows(stage::Vec2 first, stage::Vec2 step);
    void bind(std::shared_ptr<const Json> list);

    std::size_t size() const;
    // The rows made by the last bind, in list order, for a container that holds every row; none for
    // a list or a table, whose rows come from rowAt.
    const std::vector<stage::NodePtr>& rows() const { return rows_; }
    // The row of entry `index`, or null (for a list or a table: when it is not in view).
    stage::NodePtr rowAt(std::size_t index) const;

private:
    RowBinder(stage::NodePtr container, stage::NodePtr rowTemplate, Fill fill);
    void clearRows();
    stage::NodePtr makeRow(std::size_t index);
    void wireTable();
    void bindList(stage::ui::ListView& list);
    // Placed rows: the indices near the screen now, and the rows made or dropped to match.
    std::pair<std::size_t, std::size_t> placedRange() const;
    void updatePlaced();
    void wireTap(const stage::NodePtr& row, std::size_t index, std::size_t slot);
    // A touch-enabled widget keeps its own end rule; any other node gets a listener of its own.
    void wireWidgetTap(stage::ui::Widget& widget, std::size_t index, std::size_t slot);
    void wireNodeTap(const stage::NodePtr& target, std::size_t index, std::size_t slot);
    void report(std::size_t index, std::size_t slot = 0);

    stage::NodePtr container_;
    stage::NodePtr template_;
    Fill fill_;
    // Slot 0 is onTap's (its target empty for the whole row), the others addTap's.
    struct TapSlot {
        std::string target;
        Tap tap;
    };
    std::vector<TapSlot> taps_{1};
    std::shared_ptr<const Json> list_;
    std::vector<stage::NodePtr> rows_;
    bool tableWired_ = false;
    struct Placement {
        stage::Vec2 first, step;
    };
    std::optional<Placement> placement_;
    std::map<std::size_t, stage::NodePtr> placed_;
};
