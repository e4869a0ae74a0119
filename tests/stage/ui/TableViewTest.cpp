/*
 * Checks that a table keeps cells only for the rows in view, hands them round as it scrolls, and
 * reports taps by row. The fixture supplies the row count, the sizes and the cells through
 * callbacks, and records which cells were made, which were reused and which rows were touched. The
 * row count is a plain field, so a test that changes it calls reloadData() to make the table ask
 * again.
 */
#include <set>

#include "UiTest.h"

namespace uitest {
namespace {
UITEST_PRINT_CASES_BY_NAME

// A 300 x 120 table at x 10..310, y 100..220; rows 50 high.
class TableViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        table = TableView::create({300, 120});
        table->setPosition(10, 100);
        table->setNumberOfCellsSource([this](TableView*) { return rows; });
        table->setCellSizeSource([](TableView*, int) { return Size{300, 50}; });
        table->setCellSource([this](TableView* t, int index) {
            // The table is asked for a spare cell first, and a new one is made only when it has
            // none. Keeping to this is what lets the tests tell reuse from creation.
            auto cell = t->dequeueCell();
            if (cell) {
                reused.push_back(cell.get());
            } else {
                cell = TableViewCell::create();
                made.insert(cell.get());
                auto row = Layout::create();
                row->setName("item");
                row->setContentSize({300, 50});
                cell->addChild(row);
            }
            cell->setTag(index);  // filled anew every time it is shown
            return cell;
        });
        table->setCellTouchedCallback(
            [this](TableView*, TableViewCell* c) { touched.push_back(c->getIdx()); });
        scene->addChild(table);
        // Comes last because it makes the table ask the callbacks set above.
        table->reloadData();
    }
    std::vector<int> shown() const {
        std::vector<int> out;
        for (auto& c : table->getCellsInUse()) out.push_back(c->getIdx());
        return out;
    }
    float topOf(int index) const {
        auto c = table->cellAtIndex(index);
        // The point 50 up a row is its top edge. A row without a cell gives -1, which no expected
        // position here equals.
        return c ? c->convertToWorldSpace({0, 50}).y : -1;
    }
    TableViewPtr table;
    int rows = 20;
    // This set and the list below hold bare addresses for counting and comparing; they keep no
    // cell alive.
    std::set<TableViewCell*> made;
    std::vector<TableViewCell*> reused;
    std::vector<int> touched;
};

TEST_F(TableViewTest, FillsFromTheTopWithOnlyTheRowsInView) {
    // The rows' tops are at 220, 170 and 120. Row 2 is cut by the table's lower edge at 100 but
    // still needs a cell, while row 3 would start at 70, out of sight.
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(topOf(0), 220) << "row 0 is the top row";
    EXPECT_FLOAT_EQ(topOf(1), 170);
    EXPECT_EQ(table->cellAtIndex(3), nullptr);
    EXPECT_EQ(made.size(), 3u);
    EXPECT_FLOAT_EQ(table->getInnerContainerSize().height, 1000);
}

TEST_F(TableViewTest, RowsLeavingTheViewAreHandedBackForOthers) {
    auto first = table->cellAtIndex(0).get(), second = table->cellAtIndex(1).get();
    drag({160, 110}, {160, 210});  // 100 points up: rows 2 to 4 in view
    EXPECT_EQ(shown(), (std::vector<int>{2, 3, 4}));
    // Rows 3 and 4 take over the cells of rows 0 and 1, in the order those left.
    EXPECT_EQ(reused, (std::vector<TableViewCell*>{first, second}));
    EXPECT_EQ(table->cellAtIndex(3)->getTag(), 3) << "refilled for its new row";
    EXPECT_FLOAT_EQ(topOf(3), 170);
    table->jumpToBottom();
    table->jumpToTop();
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(table->cellAtIndex(0)->getTag(), 0);
    // Three cells are enough because three rows show at each resting place: 0 to 2, 2 to 4, and 17
    // to 19 at the bottom. Resting 40 points down would show four rows and need a fourth cell.
    EXPECT_EQ(made.size(), 3u) << "scrolling through twenty rows made no more rows";
}

struct TapCase {
    const char* name;
    float scrolledBy;        // dragged up first
    std::vector<Vec2> path;  // press at the first point, release at the last
    std::vector<int> reported;
};

class TableTap : public TableViewTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TableTap, ATapReportsTheRowUnderIt) {
    const auto& c = GetParam();
    if (c.scrolledBy > 0) drag({160, 110}, {160, 110 + c.scrolledBy});
    touch(TouchPhase::Began, c.path.front());
    for (std::size_t i = 1; i < c.path.size(); ++i) touch(TouchPhase::Moved, c.path[i]);
    touch(TouchPhase::Ended, c.path.back());
    // The whole list is compared, so a drag that scrolls the table first must not be reported as a
    // tap itself.
    EXPECT_EQ(touched, c.reported);
}

// The row is the scroll plus the depth below the table's top, divided by 50. After 250 points a
// tap at y 195 is 275 down, so row 5; at y 105 unscrolled it is 115 down, so row 2. Moving 2
// points on both axes, 2.8 in all, still counts as a tap, but 20 does not.
INSTANTIATE_TEST_SUITE_P(Cases, TableTap,
                         ::testing::Values(TapCase{"first_row", 0, {{100, 195}}, {0}},
                                           TapCase{"second_row", 0, {{100, 145}}, {1}},
                                           TapCase{"partly_shown_row", 0, {{100, 105}}, {2}},
                                           TapCase{"after_scrolling", 250, {{100, 195}}, {5}},
                                           TapCase{"moved_3_points", 0, {{100, 195}, {102, 197}}, {0}},
                                           TapCase{"dragged_20_points", 0, {{100, 175}, {100, 195}}, {}},
                                           TapCase{"outside_the_table", 0, {{100, 230}}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableViewTest, ATapOnAButtonInARowReportsTheRowToo) {
    auto cell = table->cellAtIndex(1);
    auto b = Button::create();
    b->setContentSize({60, 40});
    b->setPosition(250, 25);
    EventLog log;
    b->addTouchEventListener(log.callback());
    cell->addChild(b);
    // Row 1 spans y 120 to 170 and the table starts at x 10, so the button's place (250, 25) in
    // the row is (260, 145) on screen.
    tap({260, 145});
    EXPECT_EQ(log.last(), TouchEventType::Ended);
    EXPECT_EQ(touched, std::vector<int>{1});
}

TEST_F(TableViewTest, ReloadingKeepsTheScrollAsFarAsTheLengthAllows) {
    drag({160, 110}, {160, 210});
    rows = 30;
    table->reloadData();
    // The content grows from 1000 to 1500 points, yet the same rows stay in view: the scroll is
    // kept as a distance from the top, not from the bottom.
    EXPECT_EQ(shown(), (std::vector<int>{2, 3, 4}));
    EXPECT_FLOAT_EQ(topOf(3), 170);
    rows = 2;
    table->reloadData();
    EXPECT_EQ(shown(), (std::vector<int>{0, 1}));
    // Two rows are 100 points in a table of 120, so there is nothing to scroll, and they must sit
    // at the top with the gap below them.
    EXPECT_FLOAT_EQ(topOf(0), 220);
    rows = 0;
    table->reloadData();
    EXPECT_TRUE(shown().empty());
}

TEST_F(TableViewTest, AHorizontalTableStartsAtTheLeft) {
    table->setCellSizeSource([](TableView*, int) { return Size{100, 120}; });
    // No reload is called here, so changing the direction has to lay the cells out again by
    // itself, with the sizes set just before.
    table->setDirection(ScrollDirection::Horizontal);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->convertToWorldSpace({0, 0}).x, 10);
    EXPECT_FLOAT_EQ(table->cellAtIndex(2)->convertToWorldSpace({0, 0}).x, 210);
    drag({200, 150}, {50, 150});
    // 150 points to the left shows the stretch from 150 to 450, which cuts columns 1 and 4 in
    // half, so four cells are in use.
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace uitest
