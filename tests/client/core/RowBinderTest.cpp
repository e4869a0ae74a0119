/*
 * Binds JSON lists to scrolling containers through RowBinder and checks which rows appear, which
 * taps are reported and what is left behind. The fixture holds one hidden row template, and its
 * binder callbacks write into the shared fills and taps that the tests read afterwards. A test
 * places a container, binds a list, lets the director advance where needed and then injects
 * touches at world positions worked out from a row. The parameterized tests repeat this over three
 * kinds of container with twenty thousand entries, comparing node and listener counts with
 * baselines taken earlier.
 */
#include <nlohmann/json.hpp>

#include "app/common/RowBinder.h"
#include "stage/Touch.h"
#include "stage/ui/Button.h"
#include "stage/ui/ListView.h"
#include "stage/ui/PageView.h"
#include "stage/ui/TableView.h"
#include "stage/ui/Text.h"
#include "support/StageTest.h"

using nlohmann::json;

namespace {

// Holds its own copy of the entry, so a recorded tap can still be read after the binder has been
// given another list.
struct Tapped {
    std::size_t index;
    json entry;
};

// A vertical list 200 x 100 at (50, 100); rows are 200 x 40 with a 60 x 30 button at their left.
class RowBinderTest : public testsupport::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        rowTemplate = stage::ui::Layout::create();
        rowTemplate->setContentSize({200, 40});
        rowTemplate->setVisible(false);
        auto label = stage::ui::Text::create("", 12);
        label->setName("label");
        rowTemplate->addChild(label);
        auto button = stage::ui::Button::create();
        button->setName("btn");
        button->setContentSize({60, 30});
        // With the anchor at the corner and the position at (5, 5), the button covers x 5 to 65
        // and y 5 to 35 of the row. A press at (20, 20) in the row is therefore on the button, and
        // one at (150, 20) is beside it.
        button->setAnchorPoint({0, 0});
        button->setPosition(5, 5);
        rowTemplate->addChild(button);
    }
    // Returns the pointer in its own type, so a caller keeps the methods that only a list or a
    // table has.
    template <class T>
    std::shared_ptr<T> place(std::shared_ptr<T> container) {
        container->setDirection(stage::ui::ScrollDirection::Vertical);
        container->setContentSize({200, 100});
        container->setPosition(50, 100);
        scene->addChild(container);
        return container;
    }
    // The callbacks hold a plain pointer to the fixture, so the binder must not fill or report
    // after the test ends. A target names the child whose taps count; the tests leave it empty to
    // have a press beside the button count.
    std::shared_ptr<RowBinder> bindList(const stage::NodePtr& container, std::string target = {}) {
        auto binder =
            RowBinder::create(container, rowTemplate, [this](stage::Node& row, const json& e, std::size_t i) {
                // Counts each call of the filler, which is how the tests see how many rows were
                // really made or refilled.
                ++fills;
                row.setName("row" + std::to_string(i));
                // The text is written even when the entry is no string, so a reused row cannot go
                // on showing its former label.
                if (auto t = row.findAs<stage::ui::Text>("label"))
                    t->setString(e.is_string() ? e.get<std::string>() : "");
            });
        binder->onTap([this](std::size_t i, const json& e) { taps.push_back({i, e}); }, std::move(target));
        return binder;
    }
    static std::string label(const stage::NodePtr& row) {
        auto t = row ? row->findAs<stage::ui::Text>("label") : nullptr;
        return t ? t->getString() : "<none>";
    }

    stage::ui::LayoutPtr rowTemplate;
    std::vector<Tapped> taps;
    int fills = 0;
    json list = json::array({"a", "b", "c", "d", "e"});
};

TEST_F(RowBinderTest, EachBindShowsTheListAfreshAndAnythingButAListShowsNothing) {
    auto view = place(stage::ui::ListView::create());
    auto binder = bindList(view);
    binder->bind(std::make_shared<json>(list));
    ASSERT_EQ(view->getItemCount(), 5u);
    EXPECT_EQ(label(view->getItem(0)), "a");
    EXPECT_TRUE(view->getItem(0)->isVisible()) << "rows are shown although the template is hidden";
    EXPECT_FALSE(view->getItem(4)) << "100 points show two and a half rows of 40, one more is ready";
    view->jumpToBottom();
    EXPECT_EQ(label(view->getItem(4)), "e");

    // Two rows take 80 of the 100 points, so both exist at once and the child count must be
    // exactly 2.
    binder->bind(std::make_shared<json>(json::array({"x", "y"})));
    ASSERT_EQ(view->getItemCount(), 2u);
    EXPECT_EQ(binder->size(), 2u);
    EXPECT_EQ(label(binder->rowAt(1)), "y");
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 2u) << "no row of the longer list is left";

    // In nlohmann's json the size is 1 for the one-member object, the string and the number, and 0
    // for null. Counting by size alone would show a row for three of these four, so the type has
    // to decide.
    for (const json& notAList : {json(), json::object({{"0", "a"}}), json("abc"), json(3)}) {
        binder->bind(std::make_shared<json>(notAList));
        EXPECT_EQ(view->getItemCount(), 0u) << notAList.dump();
        EXPECT_EQ(binder->size(), 0u);
    }
    // A null pointer is a different input from a pointer to a JSON null, which the loop above
    // covers.
    binder->bind(nullptr);
    EXPECT_EQ(view->getItemCount(), 0u);
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(RowBinderTest, ATapIsReportedOnlyWithinTheContainersTapDistanceAndNeverAfterADrag) {
    struct Case {
        const char* what;
        std::string target;
        std::vector<stage::Vec2> path;  // offsets from the press
        bool counts;
    };
    // The limit lies above 4 points and no higher than 5, and it is measured along the straight
    // line: (3, 4) is 5 away though neither axis reaches 5. The drags that come back end 0 points
    // from the press, so the farthest point reached must count, not the last one.
    const std::vector<Case> cases = {
        {"still", "", {}, true},
        {"4 points", "", {{4, 0}}, true},
        {"5 points", "", {{3, 4}}, false},
        {"a drag that comes back", "", {{0, -30}, {0, -60}, {0, 0}}, false},
        {"button: still", "btn", {}, true},
        {"button: 4 points", "btn", {{0, 4}}, true},
        {"button: 5 points", "btn", {{0, 5}}, false},
        {"button: a drag that comes back", "btn", {{0, -30}, {0, -60}, {0, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Iterates over a copy because removeFromParent changes the scene's own list of children.
        // The previous case's container has to go, since the next one is placed on the same spot.
        for (auto& n : std::vector<stage::NodePtr>(scene->getChildren())) n->removeFromParent();
        auto view = place(stage::ui::ListView::create());
        auto binder = bindList(view, c.target);
        binder->bind(std::make_shared<json>(list));
        director().advance(0.1);
        taps.clear();
        // The second row (rows are 40 high from the list's top): on its button, or beside it.
        stage::Vec2 press = binder->rowAt(1)->convertToWorldSpace({c.target.empty() ? 150.f : 20.f, 20});
        // Each offset is added to the press itself, not to the point before, so {0, 0} means back
        // at the start.
        std::vector<stage::Vec2> points;
        for (auto d : c.path) points.push_back(press + d);
        director().injectTouch(stage::TouchPhase::Began, press);
        for (auto p : points) director().injectTouch(stage::TouchPhase::Moved, p);
        // A still tap has no points, and calling back() on an empty vector is undefined, so the
        // touch then ends where it began.
        director().injectTouch(stage::TouchPhase::Ended, points.empty() ? press : points.back());
        // The assertion leaves the test on a wrong count, which keeps taps[0] below from being
        // read when nothing was recorded.
        ASSERT_EQ(taps.size(), c.counts ? 1u : 0u);
        if (c.counts) {
            EXPECT_EQ(taps[0].index, 1u);
            EXPECT_EQ(taps[0].entry, "b");
        }
        director().advance(2);
    }
}

TEST_F(RowBinderTest, ATableMakesOnlyTheRowsInViewAndFillsAReusedRowAnew) {
    auto table = place(stage::ui::TableView::create());
    // Puts entry 0 at the top, so the list's start is in view first and jumpToBottom brings in
    // entry 4.
    table->setVerticalFillOrder(stage::ui::TableView::FillOrder::TopDown);
    auto binder = bindList(table);
    binder->bind(std::make_shared<json>(list));
    // Four is the most a window of 100 can touch, for example 10 + 40 + 40 + 10 points of four
    // neighbouring rows.
    EXPECT_LE(fills, 4) << "100 points hold at most three and a part rows of 40";
    EXPECT_EQ(label(binder->rowAt(0)), "a");
    EXPECT_FALSE(binder->rowAt(4));

    table->jumpToBottom();
    director().advance(0.1);
    ASSERT_TRUE(binder->rowAt(4));
    EXPECT_EQ(label(binder->rowAt(4)), "e");
    EXPECT_FALSE(binder->rowAt(0));

    // Checks that the row made for the far end reports its present index and entry, not those of a
    // row shown earlier.
    tap(binder->rowAt(4)->convertToWorldSpace({150, 20}));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].index, 4u);
    EXPECT_EQ(taps[0].entry, "e");

    // A shorter list: the table asks again, and a row left from the longer one shows its new entry.
    binder->bind(std::make_shared<json>(json::array({"z"})));
    director().advance(0.1);
    EXPECT_EQ(table->numberOfCells(), 1);
    EXPECT_EQ(label(binder->rowAt(0)), "z");
}

TEST_F(RowBinderTest, AHandlerMayBindAnotherListOrDropTheBinderWhileItRuns) {
    auto view = place(stage::ui::ListView::create());
    auto binder = bindList(view);
    // Takes the place of the handler set in bindList; if both ran, taps would hold two records at
    // the end. The lambda captures the test's locals by reference, so it can replace the list and
    // then let go of the binder that is calling it.
    binder->onTap([&](std::size_t, const json& entry) {
        // A copy made before the rebinding, to compare with what the reference still reads
        // afterwards.
        std::string was = entry.get<std::string>();
        binder->bind(std::make_shared<json>(json::array({"new"})));
        binder.reset();
        EXPECT_EQ(was, entry.get<std::string>()) << "the tapped entry outlives the rebinding";
        taps.push_back({0, entry});
    });
    binder->bind(std::make_shared<json>(list));
    director().advance(0.1);
    tap(view->getItem(0)->convertToWorldSpace({150, 20}));
    EXPECT_EQ(taps.size(), 1u);
}

// The three containers a list screen may give the binder, each 200 x 100 at (50, 100) with rows
// of 200 x 40, scrolled to the far end of their content.
struct LongCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores,
    // as GoogleTest requires.
    const char* name;
    std::function<std::shared_ptr<stage::ui::ScrollView>()> make;
    // Gets the number of entries because the page view is moved by index; the list and the table
    // ignore it.
    std::function<void(stage::ui::ScrollView&, std::size_t)> toEnd;
};

class LongListTest : public RowBinderTest, public ::testing::WithParamInterface<LongCase> {
protected:
    // Entries carry ids past what a double holds exactly.
    static std::shared_ptr<json> entries(std::size_t n) {
        auto list = std::make_shared<json>(json::array());
        for (std::size_t i = 0; i < n; ++i)
            list->push_back({{"id", 9007199254740993ULL + i}, {"name", "e" + std::to_string(i)}});
        return list;
    }
    // Like bindList, but the label comes from the entry's name. value() throws on anything but an
    // object, so only lists of objects may be bound here.
    std::shared_ptr<RowBinder> bindNamed(const stage::NodePtr& container) {
        auto binder =
            RowBinder::create(container, rowTemplate, [this](stage::Node& row, const json& e, std::size_t) {
                ++fills;
                if (auto t = row.findAs<stage::ui::Text>("label")) t->setString(e.value("name", ""));
            });
        binder->onTap([this](std::size_t i, const json& e) { taps.push_back({i, e}); });
        return binder;
    }
};

TEST_P(LongListTest, TheLastOfTwentyThousandEntriesIsShownAndTappedWithItsExactId) {
    const auto& c = GetParam();
    // Taken after the fixture has made the row template, so the differences below count the
    // container and its rows but not the template.
    const std::size_t before = stage::Node::liveCount();
    auto view = place(c.make());
    auto binder = bindNamed(view);
    binder->bind(entries(20000));
    director().advance(0.1);
    EXPECT_LT(fills, 20) << "rows are made for the view, not for the list";
    EXPECT_LT(stage::Node::liveCount() - before, 200u);

    c.toEnd(*view, 20000);
    director().advance(1);
    render();
    auto last = binder->rowAt(19999);
    ASSERT_TRUE(last);
    EXPECT_EQ(label(last), "e19999");
    EXPECT_FALSE(binder->rowAt(0)) << "the rows that left the view are gone";
    // The same limit holds after the jump, so rows must not pile up on the way to the end.
    EXPECT_LT(stage::Node::liveCount() - before, 200u);

    tap(last->convertToWorldSpace({150, 20}));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].index, 19999u);
    EXPECT_EQ(taps[0].entry["id"].get<std::uint64_t>(), 9007199254740993ULL + 19999);
}

TEST_P(LongListTest, AListReadAgainShorterKeepsNoStaleRowOrListener) {
    const auto& c = GetParam();
    const std::size_t before = stage::Node::liveCount();
    const std::size_t listenersBefore = director().getTouchDispatcher().listenerCount();
    auto view = place(c.make());
    auto binder = bindNamed(view);
    binder->bind(entries(3));
    director().advance(0.1);
    // These counts are the yardstick: going through the long list and back to three entries must
    // end with exactly the same numbers.
    const std::size_t nodesOfThree = stage::Node::liveCount();
    const std::size_t listenersOfThree = director().getTouchDispatcher().listenerCount();

    binder->bind(entries(20000));
    c.toEnd(*view, 20000);
    director().advance(1);
    binder->bind(entries(3));
    director().advance(1);
    render();
    // The view keeps its place as far as the shorter list allows: its end.
    EXPECT_EQ(label(binder->rowAt(2)), "e2");
    EXPECT_FALSE(binder->rowAt(3));
    EXPECT_EQ(stage::Node::liveCount(), nodesOfThree) << "a row of the longer list is left";
    EXPECT_EQ(director().getTouchDispatcher().listenerCount(), listenersOfThree)
        << "a listener of the longer list's rows is left";

    // A tap where the long list's rows stood reaches only the short list's.
    tap({150, 120});
    // No tap at all passes too; what fails is an index such as 19998, which only the long list
    // has.
    for (auto& t : taps) EXPECT_LT(t.index, 3u);

    // The scene and the test each hold the container, so both must let go, and the binder as well,
    // before the nodes are counted.
    view->removeFromParent();
    view.reset();
    binder.reset();
    director().advance(0.1);
    EXPECT_EQ(stage::Node::liveCount(), before) << "closing gave every node back";
    EXPECT_EQ(director().getTouchDispatcher().listenerCount(), listenersBefore);
}

// The last argument names each run after its container, so a failure ends in /list, /pages or
// /table instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Containers, LongListTest,
    ::testing::Values(LongCase{"list",
                               [] {
                                   auto v = stage::ui::ListView::create();
                                   v->setDirection(stage::ui::ScrollDirection::Vertical);
                                   return v;
                               },
                               [](stage::ui::ScrollView& v, std::size_t) { v.jumpToBottom(); }},
                      LongCase{"pages",
                               [] {
                                   auto v = stage::ui::PageView::create();
                                   v->setDirection(stage::ui::ScrollDirection::Vertical);
                                   return v;
                               },
                               [](stage::ui::ScrollView& v, std::size_t n) {
                                   // The cast holds because this case's make returns a PageView.
                                   // Indexes start at 0, so 20000 entries end at page 19999.
                                   static_cast<stage::ui::PageView&>(v).setCurrentPageIndex(
                                       static_cast<int>(n) - 1);
                               }},
                      LongCase{"table",
                               [] {
                                   auto v = stage::ui::TableView::create();
                                   v->setDirection(stage::ui::ScrollDirection::Vertical);
                                   return v;
                               },
                               [](stage::ui::ScrollView& v, std::size_t) { v.jumpToBottom(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
