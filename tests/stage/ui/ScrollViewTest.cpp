/*
 * Checks how a view moves content larger than itself: by percentage, over time, under a finger and
 * by a tap on a button inside it. A shared helper puts a view of one fixed size on the scene, and
 * the tests vary the direction and the content's size. Most of them read the content's position,
 * which is negative or zero, since the content's lower left corner lies at or beyond the view's.
 * The bar tests read pixels instead, so they render again after each jump.
 */
#include "UiTest.h"

namespace uitest {
namespace {
UITEST_PRINT_CASES_BY_NAME

// The view: x 50..250, y 100..200.
constexpr Rect kView{50, 100, 200, 100};

class ScrollViewTest : public UiTest {
protected:
    ScrollViewPtr makeView(ScrollDirection d, Size inner) {
        auto v = ScrollView::create();
        v->setDirection(d);
        v->setContentSize(kView.size);
        v->setPosition(kView.origin);
        v->setInnerContainerSize(inner);
        scene->addChild(v);
        return v;
    }
};

struct PercentCase {
    const char* name;
    ScrollDirection direction;
    float percent;
    Vec2 inner;
};

class ScrollPercent : public ScrollViewTest, public ::testing::WithParamInterface<PercentCase> {};

// The content can travel its own length less the view's, 400 points in both layouts (500 - 100 and
// 600 - 200). With y up, the top shows at y -400, so 50 percent gives -400 + 200 = -200.
// Horizontally the left edge shows at x 0, so 25 percent gives -100. The two axes therefore run in
// opposite senses.
TEST_P(ScrollPercent, PercentagesCountFromTheTopAndFromTheLeft) {
    const auto& c = GetParam();
    bool vertical = c.direction == ScrollDirection::Vertical;
    auto v = makeView(c.direction, vertical ? Size{200, 500} : Size{600, 100});
    EXPECT_EQ(v->getInnerContainerPosition(), vertical ? Vec2(0, -400) : Vec2(0, 0))
        << "starts at the top left";
    if (vertical)
        v->jumpToPercentVertical(c.percent);
    else
        v->jumpToPercentHorizontal(c.percent);
    EXPECT_EQ(v->getInnerContainerPosition(), c.inner);
    // Reading the percentage back has to undo the same conversion.
    EXPECT_FLOAT_EQ(vertical ? v->getScrolledPercentVertical() : v->getScrolledPercentHorizontal(),
                    c.percent);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollPercent,
                         ::testing::Values(PercentCase{"top", ScrollDirection::Vertical, 0, {0, -400}},
                                           PercentCase{"middle", ScrollDirection::Vertical, 50, {0, -200}},
                                           PercentCase{"bottom", ScrollDirection::Vertical, 100, {0, 0}},
                                           PercentCase{"left", ScrollDirection::Horizontal, 0, {0, 0}},
                                           PercentCase{"quarter", ScrollDirection::Horizontal, 25, {-100, 0}},
                                           PercentCase{"right", ScrollDirection::Horizontal, 100, {-400, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollViewTest, ScrollingOverTimeArrivesOnTimeAndReportsItsEnd) {
    auto v = makeView(ScrollDirection::Vertical, {200, 500});
    int ended = 0;
    v->addScrollEventListener([&](ScrollView*, ScrollView::EventType t) {
        // Other event types arrive here too and are passed over, so the count stands for finished
        // scrolls alone.
        if (t == ScrollView::EventType::ScrollEnded) ++ended;
    });
    v->scrollToBottom(1.0f, false);
    advance(0.5);
    // The way from -400 to 0 is 400 points, so at 0.5 of 1 second an even scroll stands at -200.
    EXPECT_NEAR(v->getInnerContainerPosition().y, -200, 1) << "an even scroll is halfway at half time";
    EXPECT_TRUE(v->isAutoScrolling());
    // The total becomes 1.01 seconds, just past the end, so rounding in the time steps can't leave
    // the scroll unfinished.
    advance(0.51);
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, 0);
    EXPECT_FALSE(v->isAutoScrolling());
    EXPECT_EQ(ended, 1);
}

TEST_F(ScrollViewTest, AFingerStopsAScrollWhereItIs) {
    auto v = makeView(ScrollDirection::Vertical, {200, 500});
    v->scrollToBottom(1.0f);
    advance(0.3);
    touch(TouchPhase::Began, {150, 150});
    // Read after the press, so it is the place where the finger caught the content. The next half
    // second ends at 0.8 of the scroll's 1 second, when an uncaught scroll would still be moving
    // and the values would differ.
    float held = v->getInnerContainerPosition().y;
    advance(0.5);
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, held);
    touch(TouchPhase::Ended, {150, 150});
}

TEST_F(ScrollViewTest, ChildrenGivenToTheViewMoveIntoTheContentKeepingTheirPlace) {
    auto v = ScrollView::create();
    v->setContentSize(kView.size);
    v->setPosition(kView.origin);
    auto text = Text::create("top line", 16);
    text->setPosition(100, 480);
    // The child is added before the content has its size, so growing the content afterwards must
    // not shift it.
    v->addChild(text);  // as a layout file does
    v->setInnerContainerSize({200, 500});
    scene->addChild(v);
    EXPECT_EQ(text->getParent(), v->getInnerContainer().get());
    EXPECT_EQ(text->getPosition(), Vec2(100, 480));
    // Adding half the height to the text's lower edge gives its middle. That is the view's y 100,
    // plus the content's -400, plus 480, so 180: 20 points below the view's top, just as 480 is 20
    // below the content's top.
    EXPECT_FLOAT_EQ(text->convertToWorldSpace({0, 0}).y + text->getContentSize().height / 2, 180)
        << "the content's top shows at the view's top";
    EXPECT_EQ(v->getChildrenCount(), 2u) << "only the content and the bar stay on the view";
}

TEST_F(ScrollViewTest, ContentSmallerThanTheViewFillsItAndDoesNotScroll) {
    auto v = makeView(ScrollDirection::Vertical, {50, 30});
    // The asked size of 50 x 30 is raised to the view's 200 x 100 on both axes, which leaves no
    // distance to scroll, so the drag of 40 points moves nothing.
    EXPECT_EQ(v->getInnerContainerSize(), kView.size);
    drag({150, 150}, {150, 190});
    EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, 0));
}

struct BarCase {
    const char* name;
    bool enabled;
};

class ScrollBarTest : public ScrollViewTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ScrollBarTest, AThinBarShowsWhereTheViewIs) {
    auto v = makeView(ScrollDirection::Vertical, {200, 400});
    v->setScrollBarEnabled(GetParam().enabled);
    render();
    // Content 4 times the view: the bar is 25 points long, at the top first.
    Color4B atTop = pixel(kView.maxX() - 3, kView.maxY() - 10);
    EXPECT_EQ(atTop.r > 40, GetParam().enabled) << rgbText(atTop);
    EXPECT_LT(pixel(kView.maxX() - 3, kView.minY() + 10).r, 40) << "nothing at the bottom yet";
    v->jumpToBottom();
    render();
    EXPECT_EQ(pixel(kView.maxX() - 3, kView.minY() + 10).r > 40, GetParam().enabled);
    // 8 points in from the right edge must stay dark while 3 points in is lit, which bounds the
    // bar's width.
    EXPECT_LT(pixel(kView.maxX() - 8, kView.minY() + 10).r, 40) << "the bar is thin";
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollBarTest, ::testing::Values(BarCase{"on", true}, BarCase{"off", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A button on the content counts a release as its tap only when the view says the finger stayed put.
TEST_F(ScrollViewTest, ATapOnTheContentHoldsItsMoveToTheViewsRule) {
    // The threshold is 2. By distance, 1.5 both ways is a move of 2.12 and no tap; axis by axis,
    // each 1.5 is below 2 and it is one. A move of exactly 2 on one axis already fails.
    struct Case {
        const char* what;
        ScrollView::TapRule rule;
        Vec2 move;
        bool tap;
    } cases[] = {
        {"distance: still", ScrollView::TapRule::Distance, {0, 0}, true},
        {"distance: 1.5 both ways", ScrollView::TapRule::Distance, {1.5f, 1.5f}, false},
        {"distance: 1.9 across", ScrollView::TapRule::Distance, {1.9f, 0}, true},
        {"each axis: 1.5 both ways", ScrollView::TapRule::EachAxis, {1.5f, 1.5f}, true},
        {"each axis: 1.9 both ways", ScrollView::TapRule::EachAxis, {-1.9f, 1.9f}, true},
        {"each axis: 2 up", ScrollView::TapRule::EachAxis, {0, 2}, false},
        {"each axis: 2 across", ScrollView::TapRule::EachAxis, {-2, 0.5f}, false},
    };
    auto v = makeView(ScrollDirection::Horizontal, {600, 100});
    v->setTapThreshold(2);
    auto button = Button::create();
    button->setContentSize({100, 80});
    button->setPosition({100, 50});
    v->addChild(button);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        v->setTapRule(c.rule);
        // Puts the button back under the press for each case: at scroll 0 the screen point (150,
        // 150) is (100, 50) in the content, the button's own position.
        v->jumpToPercentHorizontal(0);
        int clicks = 0;
        button->addClickEventListener([&](Widget*) { ++clicks; });
        Vec2 start{150, 150};
        touch(TouchPhase::Began, start);
        // No move event comes first, so the release's own position has to be measured against the
        // press.
        touch(TouchPhase::Ended, start + c.move);
        // The view's answer and the button's behaviour are checked apart, since both must follow
        // the same rule.
        EXPECT_EQ(v->isTapMove(start, start + c.move), c.tap);
        EXPECT_EQ(clicks, c.tap ? 1 : 0);
    }
}

}  // namespace
}  // namespace uitest
