/*
 * Checks where a list view puts its items and how it answers fingers. The tests fill a list with
 * plain layouts or buttons, change it through its methods or simulated touches, and compare item
 * boxes in world coordinates or the inner container's position. For a vertical list that position
 * grows as the content moves up, and the first item starts at the top of the view. Glides, bounces
 * and flicks need advance to run before their results are read.
 */
#include <map>

#include "UiTest.h"

namespace uitest {
namespace {
UITEST_PRINT_CASES_BY_NAME

// The list's view: x 50..250, y 100..200.
constexpr Rect kView{50, 100, 200, 100};

// Takes two opposite corners to world space and orders them, so a mirrored node still gives a
// positive size. Two corners are enough only while the node is not rotated.
Rect worldBox(const Node& n) {
    Size s = n.getContentSize();
    Vec2 a = n.convertToWorldSpace({0, 0}), b = n.convertToWorldSpace({s.width, s.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

class ListViewTest : public UiTest {
protected:
    // The list must be in the scene for touches and frames to reach it. Its position is the view's
    // lower left corner, which matches kView as long as the anchor stays at (0, 0).
    ListViewPtr makeList(ScrollDirection d = ScrollDirection::Vertical) {
        auto l = ListView::create();
        l->setDirection(d);
        l->setContentSize(kView.size);
        l->setPosition(kView.origin);
        scene->addChild(l);
        return l;
    }
    static LayoutPtr item(const std::string& name, Size s) {
        auto l = Layout::create();
        l->setName(name);
        l->setContentSize(s);
        return l;
    }
};

// edit runs on a list that already holds a, b and c; d is in the map but not in the list. order
// names the items expected afterwards, from the top down.
struct EditCase {
    const char* name;
    std::function<void(ListView&, std::map<std::string, LayoutPtr>&)> edit;
    std::vector<std::string> order;
};

class ListEdit : public ListViewTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ListEdit, ItemsStackFromTheTopInListOrder) {
    const auto& c = GetParam();
    auto list = makeList();
    list->setItemsMargin(5);
    std::map<std::string, LayoutPtr> items{{"a", item("a", {100, 30})},
                                           {"b", item("b", {100, 40})},
                                           {"c", item("c", {100, 50})},
                                           {"d", item("d", {100, 20})}};
    for (const char* n : {"a", "b", "c"}) list->pushBackCustomItem(items[n]);
    c.edit(*list, items);

    ASSERT_EQ(list->getItems().size(), c.order.size());
    // top is where the next item's upper edge must lie. For a, b, c: 200, then 200 - 30 - 5 = 165,
    // then 165 - 40 - 5 = 120. No frame is run after the edit, so positions must already be right.
    float top = kView.maxY();
    for (std::size_t i = 0; i < c.order.size(); ++i) {
        const auto& it = items[c.order[i]];
        EXPECT_EQ(list->getItem(i), it) << i;
        EXPECT_EQ(list->getIndex(it.get()), static_cast<int>(i));
        Rect box = worldBox(*it);
        EXPECT_FLOAT_EQ(box.maxY(), top) << c.order[i] << " lies right under the one before";
        EXPECT_FLOAT_EQ(box.minX(), kView.minX() + 50) << "centred across the list";
        top -= box.size.height + 5;
    }
    for (auto& [name, it] : items) {
        bool listed = std::find(c.order.begin(), c.order.end(), name) != c.order.end();
        EXPECT_EQ(it->getParent() != nullptr, listed) << name;
        if (!listed) {
            EXPECT_EQ(list->getIndex(it.get()), -1);
        }
    }
}

// Index 9 in a list of three appends, and removing index 7 changes nothing. Looking up an unknown
// letter with [] would add a null item to the map, so edits must keep to a..d.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListEdit,
    ::testing::Values(
        EditCase{"push_back", [](ListView&, auto&) {}, {"a", "b", "c"}},
        EditCase{"insert_middle",
                 [](ListView& l, auto& m) { l.insertCustomItem(m["d"], 1); },
                 {"a", "d", "b", "c"}},
        EditCase{"insert_front",
                 [](ListView& l, auto& m) { l.insertCustomItem(m["d"], 0); },
                 {"d", "a", "b", "c"}},
        EditCase{"insert_past_end",
                 [](ListView& l, auto& m) { l.insertCustomItem(m["d"], 9); },
                 {"a", "b", "c", "d"}},
        EditCase{"remove_middle", [](ListView& l, auto&) { l.removeItem(1); }, {"a", "c"}},
        EditCase{"remove_out_of_range", [](ListView& l, auto&) { l.removeItem(7); }, {"a", "b", "c"}},
        EditCase{"remove_last", [](ListView& l, auto&) { l.removeLastItem(); }, {"a", "b"}},
        EditCase{"clear_then_push",
                 [](ListView& l, auto& m) {
                     l.removeAllItems();
                     l.pushBackCustomItem(m["d"]);
                 },
                 {"d"}},
        EditCase{"resized_item",
                 [](ListView& l, auto& m) {
                     // a grows from 30 to 60, so b's upper edge must move from 165 to 135 once the
                     // list is laid out again.
                     m["a"]->setContentSize({100, 60});
                     l.doLayout();
                 },
                 {"a", "b", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct GravityCase {
    const char* name;
    ScrollDirection direction;
    ListGravity gravity;
    float expectedMin;  // the item's left edge (vertical list) or lower edge (horizontal list)
};

class ListGravityTest : public ListViewTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(ListGravityTest, GravityPlacesItemsAcrossTheList) {
    const auto& c = GetParam();
    auto list = makeList(c.direction);
    list->setGravity(c.gravity);
    auto it = item("x", {60, 30});
    list->pushBackCustomItem(it);
    advance(1.0 / 60);  // items are placed by the frame's layout pass
    Rect box = worldBox(*it);
    bool vertical = c.direction == ScrollDirection::Vertical;
    EXPECT_FLOAT_EQ(vertical ? box.minX() : box.minY(), c.expectedMin);
    EXPECT_FLOAT_EQ(vertical ? box.maxY() : box.minX(), vertical ? kView.maxY() : kView.minX())
        << "the first item starts the list";
}

// For the 60 x 30 item, centred across is 50 + (200 - 60) / 2 = 120 and right is 250 - 60 = 190.
// In a horizontal list the centre is 100 + (100 - 30) / 2 = 135 and top is 200 - 30 = 170.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListGravityTest,
    ::testing::Values(
        GravityCase{"left", ScrollDirection::Vertical, ListGravity::Left, 50},
        GravityCase{"centre_across", ScrollDirection::Vertical, ListGravity::CenterHorizontal, 120},
        GravityCase{"right", ScrollDirection::Vertical, ListGravity::Right, 190},
        GravityCase{"bottom", ScrollDirection::Horizontal, ListGravity::Bottom, 100},
        GravityCase{"centre_up_down", ScrollDirection::Horizontal, ListGravity::CenterVertical, 135},
        GravityCase{"top", ScrollDirection::Horizontal, ListGravity::Top, 170}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, AHorizontalRowSizedAfterFillingRunsFromItsLeftEdge) {
    auto list = makeList(ScrollDirection::Horizontal);
    list->setAnchorPoint({0.5f, 0});
    list->setPosition(160, 100);
    list->setItemsMargin(10);
    for (int i = 0; i < 3; ++i) list->pushBackCustomItem(item("r" + std::to_string(i), {80, 79}));
    // Anchored at its middle, the 270-wide list starts at 160 - 135 = 25. The 260-wide row was too
    // long for the old width of 200 and is shorter than the new one, yet must start at the left
    // edge. Across, (115 - 79) / 2 = 18.
    list->setContentSize({270, 115});
    for (int i = 0; i < 3; ++i) {
        Rect box = worldBox(*list->getItem(i));
        EXPECT_FLOAT_EQ(box.minX(), 25 + 90.0f * i);
        EXPECT_FLOAT_EQ(box.minY(), 100 + 18);
    }
}

struct JumpCase {
    const char* name;
    std::size_t index;
    float innerX;
};

class ListJump : public ListViewTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(ListJump, CentresAnItemAsFarAsTheEndsAllow) {
    const auto& c = GetParam();
    auto list = makeList(ScrollDirection::Horizontal);
    list->setContentSize({300, 100});
    list->setItemsMargin(2);
    for (int i = 0; i < 10; ++i) list->pushBackCustomItem(item("c" + std::to_string(i), {90, 100}));
    // Ten items of 90 and nine margins of 2 make 918, so the container can move from 0 down to 300
    // - 918 = -618.
    ASSERT_FLOAT_EQ(list->getInnerContainerSize().width, 918);
    list->setInnerContainerPosition({-100, 0});
    list->jumpToItem(c.index, {0.5f, 0.5f}, {0.5f, 0.5f});
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, c.innerX);
    EXPECT_FALSE(list->isAutoScrolling()) << "a jump does not animate";
}

// Item 4 starts at 4 x 92 = 368 and its middle is 413, so centring gives 150 - 413 = -263. Item 0
// would need 150 - 45 = 105 and is held at 0; item 9 would need -723 and is held at -618. Index 10
// is one past the end.
INSTANTIATE_TEST_SUITE_P(Cases, ListJump,
                         ::testing::Values(JumpCase{"first_stops_at_start", 0, 0},
                                           JumpCase{"middle_is_centred", 4, 150 - (4 * 92 + 45)},
                                           JumpCase{"last_stops_at_end", 9, 300 - 918},
                                           JumpCase{"missing_stays", 10, -100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, ScrollToItemGlidesThere) {
    auto list = makeList();
    for (int i = 0; i < 10; ++i) list->pushBackCustomItem(item("r" + std::to_string(i), {200, 50}));
    // The 500-point content starts at y = -400 with its top in view. Item 4 begins 200 further
    // down, so the glide ends at -200.
    list->scrollToItem(4, {0.5f, 1}, {0.5f, 1}, 0.5f);
    advance(0.25);
    float midway = list->getInnerContainerPosition().y;
    advance(0.3);
    EXPECT_FLOAT_EQ(worldBox(*list->getItem(4)).maxY(), kView.maxY()) << "item 4 ends at the top of the view";
    EXPECT_GT(midway, -400);
    EXPECT_LT(midway, -400 + 200);
}

// Ten rows of 200 x 50 points; the first row lies at y 150..200.
struct DragCase {
    const char* name;
    bool swallow;
    std::vector<Vec2> path;  // finger positions after the press at (150, 175); the last is the release
    bool tap;
    // Checked before the last point of path, so it tells a cancel during the drag from one at
    // release.
    bool cancelledWhileDragging;
    float scrolled;  // how far the content moved up
};

class ListDrag : public ListViewTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ListDrag, OnlyANearReleaseIsATapAndADragScrolls) {
    const auto& c = GetParam();
    auto list = makeList();
    std::vector<EventLog> logs(10);
    for (int i = 0; i < 10; ++i) {
        auto b = Button::create();
        b->setContentSize({200, 50});
        b->setSwallowTouches(c.swallow);
        b->addTouchEventListener(logs[i].callback());
        list->pushBackCustomItem(b);
    }
    float top = list->getInnerContainerPosition().y;
    touch(TouchPhase::Began, {150, 175});
    // path must hold at least one point, because back() is used below; with just one, this loop
    // does not run.
    for (std::size_t i = 0; i + 1 < c.path.size(); ++i) touch(TouchPhase::Moved, c.path[i]);
    EXPECT_EQ(logs[0].has(TouchEventType::Canceled), c.cancelledWhileDragging);
    touch(TouchPhase::Moved, c.path.back());
    touch(TouchPhase::Ended, c.path.back());
    EXPECT_EQ(logs[0].has(TouchEventType::Ended), c.tap);
    EXPECT_EQ(logs[0].last(), c.tap ? TouchEventType::Ended : TouchEventType::Canceled);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y - top, c.scrolled);
    for (int i = 1; i < 10; ++i) EXPECT_TRUE(logs[i].events.empty()) << "row " << i;
}

// A swallowing button is cancelled once the drag scrolls the list, and coming back does not
// restore the tap. A passing one is judged at release: 2 points from the press is a tap although
// the list followed the finger, 20 is not. The content moves the full 195 - 175 = 20, with nothing
// lost to the small distance that does not scroll. Sideways the list stays put, but 20 points
// still spoil the tap.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListDrag,
    ::testing::Values(DragCase{"button_still", true, {{150, 175}}, true, false, 0},
                      DragCase{"button_3_points", true, {{150, 176}, {150, 178}}, true, false, 0},
                      DragCase{"button_20_points", true, {{150, 185}, {150, 195}}, false, true, 20},
                      DragCase{"button_out_and_back", true, {{150, 205}, {150, 177}}, false, true, 2},
                      DragCase{"button_sideways", true, {{160, 175}, {170, 175}}, false, false, 0},
                      DragCase{"passing_3_points", false, {{150, 176}, {150, 178}}, true, false, 0},
                      DragCase{"passing_20_points", false, {{150, 185}, {150, 195}}, false, false, 20},
                      DragCase{"passing_out_and_back", false, {{150, 215}, {150, 177}}, true, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    bool bounce;
    float whilePulled;  // how far the content followed a 40-point pull past its top
};

class ListEnds : public ListViewTest, public ::testing::WithParamInterface<EndCase> {};

// Four rows make 200 points of content and the list starts at its top, so moving the finger down
// from 150 to 110 pulls past that end. With bounce the content follows at half the distance, 20 of
// 40.
TEST_P(ListEnds, PullingPastTheTopBouncesOnlyWhenAllowed) {
    const auto& c = GetParam();
    auto list = makeList();
    list->setBounceEnabled(c.bounce);
    for (int i = 0; i < 4; ++i) list->pushBackCustomItem(item("r", {200, 50}));
    float top = list->getInnerContainerPosition().y;
    touch(TouchPhase::Began, {150, 150});
    touch(TouchPhase::Moved, {150, 130});
    touch(TouchPhase::Moved, {150, 110});
    EXPECT_FLOAT_EQ(top - list->getInnerContainerPosition().y, c.whilePulled);
    touch(TouchPhase::Ended, {150, 110});
    advance(1);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top) << "back at the top once let go";
}

INSTANTIATE_TEST_SUITE_P(Cases, ListEnds,
                         ::testing::Values(EndCase{"bounce", true, 20}, EndCase{"no_bounce", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FlickCase {
    const char* name;
    bool inertia;
};

class ListFlick : public ListViewTest, public ::testing::WithParamInterface<FlickCase> {};

TEST_P(ListFlick, AFlickCarriesOnOnlyWithInertia) {
    const auto& c = GetParam();
    auto list = makeList();
    list->setInertiaScrollEnabled(c.inertia);
    for (int i = 0; i < 20; ++i) list->pushBackCustomItem(item("r", {200, 50}));
    float top = list->getInnerContainerPosition().y;
    touch(TouchPhase::Began, {150, 110});
    // A frame goes by before each move so that the finger has a speed: 15 points in 1/60 second is
    // 900 a second. The content follows the whole 60 points before release.
    for (int i = 1; i <= 4; ++i) {
        advance(1.0 / 60);
        touch(TouchPhase::Moved, {150, 110 + 15.0f * i});
    }
    touch(TouchPhase::Ended, {150, 170});
    float released = list->getInnerContainerPosition().y;
    EXPECT_FLOAT_EQ(released - top, 60);
    // Long enough for the flick to die out; 1000 points of rows leave 840 to run after the drag.
    advance(2);
    float after = list->getInnerContainerPosition().y;
    if (c.inertia) {
        EXPECT_GT(after - released, 100) << "a flick at 900 points a second goes on";
        EXPECT_FALSE(list->isAutoScrolling()) << "and comes to rest";
    } else {
        EXPECT_FLOAT_EQ(after, released);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListFlick,
                         ::testing::Values(FlickCase{"inertia", true}, FlickCase{"none", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, RowsScrolledOutOfTheClipTakeNoTaps) {
    auto list = makeList();
    EventLog hidden;
    for (int i = 0; i < 3; ++i) {
        auto b = Button::create();
        b->setContentSize({200, 50});
        if (i == 2) b->addTouchEventListener(hidden.callback());
        list->pushBackCustomItem(b);
    }
    // Row 2 lies at y 50..100 in the world, just below the view.
    tap({150, 75});
    EXPECT_TRUE(hidden.events.empty());
    // Moves the content up by 50, so row 2 now fills y 100..150. The same button then answers,
    // which shows that the silence before came from its place outside the view.
    list->jumpToBottom();
    tap({150, 125});
    EXPECT_EQ(hidden.last(), TouchEventType::Ended);
}

}  // namespace
}  // namespace uitest
