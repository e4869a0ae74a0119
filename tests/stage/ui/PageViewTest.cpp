/*
 * Drives a view of four pages by touches and by calls, and checks which page it ends on, where its
 * content rests and what it reports. The fixture builds the pages and appends the current index to
 * a shared list at every page event, so a test can tell a reported turn from a silent one.
 * Movement takes time, so the tests advance the clock before they check a resting place.
 */
#include "UiTest.h"

namespace uitest {
namespace {
UITEST_PRINT_CASES_BY_NAME

// 140 x 240 around the screen's middle: x 90..230, y 60..300; four pages of 140 x 220.
class PageViewTest : public UiTest {
protected:
    void SetUp() override {
        // This override replaces the base set-up, so it has to call it itself before using the
        // scene.
        UiTest::SetUp();
        pages = PageView::create();
        pages->setContentSize({140, 240});
        pages->setAnchorPoint({0.5f, 0.5f});
        pages->setPosition(160, 180);
        for (int i = 0; i < 4; ++i) {
            auto p = Layout::create();
            p->setContentSize({140, 220});
            p->setAnchorPoint({0.5f, 0.5f});
            p->setTag(1000 + i);
            pages->addPage(p);
        }
        // The event type is ignored: one entry is added per event, holding the page that is
        // current at that moment.
        pages->addPageEventListener(
            [this](PageView* v, PageView::EventType) { reports.push_back(v->getCurrentPageIndex()); });
        scene->addChild(pages);
    }
    // The content moves left as the index grows, so page i rests at -140 * i: 0, -140, -280, -420.
    float shownAt() const { return pages->getInnerContainerPosition().x; }
    PageViewPtr pages;
    std::vector<int> reports;
};

TEST_F(PageViewTest, PagesSitCentredInSlotsOfTheViewsSize) {
    for (int i = 0; i < 4; ++i) {
        auto p = pages->getPageByTag(1000 + i);
        ASSERT_TRUE(p);
        EXPECT_EQ(pages->getPage(i), p);
        // (70, 110) is the centre of a 140 x 220 page. The slots are 240 high, so a centred page
        // has its middle at y 180; one resting on the slot's floor would have it at 170. Page 3
        // lies off to the right, at x 580.
        Vec2 mid = p->convertToWorldSpace({70, 110});
        EXPECT_FLOAT_EQ(mid.x, 160 + 140.0f * i);
        EXPECT_FLOAT_EQ(mid.y, 180);
    }
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
}

struct TurnCase {
    const char* name;
    int from;
    std::vector<Vec2> path;  // after the press at (160, 180); the last point is the release
    bool quick;              // one frame between moves instead of none
    int to;
};

class PageTurn : public PageViewTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(PageTurn, ADragTurnsToAPageAndReportsItWhenItRests) {
    const auto& c = GetParam();
    pages->setCurrentPageIndex(c.from);
    ASSERT_TRUE(reports.empty()) << "turning by code reports nothing";
    Vec2 start{160, 180};
    touch(TouchPhase::Began, start);
    for (Vec2 p : c.path) {
        // Time passes between the moves only here, which is what makes a short drag a flick.
        if (c.quick) advance(1.0 / 60);
        touch(TouchPhase::Moved, p);
    }
    touch(TouchPhase::Ended, c.path.empty() ? start : c.path.back());
    // Gives the page time to glide to its place before the index, the position and the report are
    // checked.
    advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), c.to);
    EXPECT_FLOAT_EQ(shownAt(), -140.0f * c.to);
    // Exactly one report is expected even when the page stays the same, as after a tap or a short
    // drag.
    EXPECT_EQ(reports, std::vector<int>{c.to});
}

// A drag of 60 of the page's 140 points turns, one of 10 falls back, and a flick of only 20 turns
// because it is quick. Past either end the view returns to the same page. The drag of 230 points
// covers 1.64 pages and settles on page 2.
INSTANTIATE_TEST_SUITE_P(Cases, PageTurn,
                         ::testing::Values(TurnCase{"long_drag_left", 0, {{130, 180}, {100, 182}}, false, 1},
                                           TurnCase{"short_drag_left", 0, {{150, 180}}, false, 0},
                                           TurnCase{"long_drag_right", 2, {{200, 180}, {230, 178}}, false, 1},
                                           TurnCase{"right_at_first", 0, {{220, 180}}, false, 0},
                                           TurnCase{"left_at_last", 3, {{100, 180}}, false, 3},
                                           TurnCase{"past_a_page", 0, {{60, 180}, {-70, 180}}, false, 2},
                                           TurnCase{"quick_flick", 1, {{150, 180}, {140, 180}}, true, 2},
                                           TurnCase{"tap", 1, {}, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageViewTest, TurningByCodeGlidesOrJumpsAndReportsNothing) {
    pages->scrollToPage(2);
    // The index changes at once while the content is still gliding, so position and index disagree
    // for a moment.
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    advance(0.1);
    EXPECT_GT(shownAt(), -280);
    advance(0.3);
    EXPECT_FLOAT_EQ(shownAt(), -280);
    // This call jumps, so the position is checked with no time advanced.
    pages->setCurrentPageIndex(3);
    EXPECT_FLOAT_EQ(shownAt(), -420);
    pages->scrollToPage(7);
    pages->setCurrentPageIndex(-1);
    advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 3) << "pages that do not exist are ignored";
    EXPECT_TRUE(reports.empty());
}

TEST_F(PageViewTest, ANeighbourShownBesideAnUnclippedViewTakesItsOwnTaps) {
    // The pet screen's way: a page's own listener turns to it when tapped beside the view.
    auto page2 = pages->getPage(2);
    auto listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch& t) { return page2->hitTest(t.location); };
    listener->onTouchEnded = [&](Touch&) { pages->scrollToPage(2); };
    page2->addTouchListener(listener);
    pages->setClippingEnabled(false);
    pages->setCurrentPageIndex(1);
    // With page 1 current, page 2 is centred at x 300 and spans 230 to 370. The tap at 270 is
    // therefore on that page but outside the view, which ends at x 230.
    tap({270, 180});
    advance(0.5);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(shownAt(), -280);
    EXPECT_TRUE(reports.empty()) << "the view never had the touch";
}

TEST_F(PageViewTest, InsertingAndRemovingKeepTheShownPage) {
    pages->setCurrentPageIndex(2);
    auto shown = pages->getPage(2);
    auto extra = Layout::create();
    extra->setContentSize({140, 220});
    // A page put in front moves the shown one from index 2 to 3, and the current index has to
    // follow it. The two removals below, one by index and one by pointer, bring it down to 1.
    pages->insertPage(extra, 0);
    EXPECT_EQ(pages->getCurrentPageIndex(), 3);
    EXPECT_EQ(pages->getPage(3), shown);
    pages->removePageAtIndex(0);
    pages->removePage(pages->getPage(0).get());
    EXPECT_EQ(pages->getPage(pages->getCurrentPageIndex()), shown);
    EXPECT_FLOAT_EQ(shown->convertToWorldSpace({70, 110}).x, 160) << "still in the middle of the view";
    pages->removeAllPages();
    // With no pages left the index is -1, not 0.
    EXPECT_EQ(pages->getCurrentPageIndex(), -1);
}

}  // namespace
}  // namespace uitest
