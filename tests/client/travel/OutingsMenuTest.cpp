/*
 * Drives the travel menu with canned server replies and simulated taps, checking its blinking tag,
 * the screens its rows lead to, the rows' layout and one home link. SetUp registers the replies
 * before a test shows the menu, because the menu fetches the hold list as it opens. openMenu
 * stores the view that tip and blinking read, so a test calls it before using either. After that,
 * post changes the holds by message, leaving the canned replies alone.
 */
#include "TravelFixture.h"
#include "app/views/travel/TravelDetailView.h"
#include "app/views/travel/TravelView.h"
#include "app/views/work/WorkView.h"
#include "stage/ui/ScrollView.h"

using namespace traveltest;

namespace {

// Ids run from 1 in list order: holds({0, 1, 0}) gives holds 1, 2 and 3, of which 1 and 3 count as
// free. Status 0 is a free place and 1 is not.
json holds(std::vector<int> statuses) {
    json list = json::array();
    int id = 0;
    for (int s : statuses) list.push_back({{"holdId", ++id}, {"status", s}});
    return list;
}

class OutingsMenuTest : public TravelFixture {
protected:
    void SetUp() override {
        TravelFixture::SetUp();
        // Three free places, so a freshly opened menu should already blink.
        on("GET", "/player/hold/list", ok(holds({0, 0, 0})));
        // An empty list is enough for the tests that go on to the places screen from here.
        on("POST", "/player/section/customs/list", ok({{"customsList", json::array()}}));
    }
    std::shared_ptr<TravelView> openMenu() {
        menu = UIHelp::getInstance()->showLayer<TravelView>();
        settle();
        return menu;
    }
    // Looked up on each call through menu, which is null until openMenu has run.
    stage::NodePtr tip() { return menu->getRootNode()->findPath("ScrollView/btn_work/tip"); }
    bool blinking() { return tip()->getActionByTag(TravelView::kBlinkTag) != nullptr; }
    void post(const json& list) { UIHelp::getInstance()->postMessage("player_hold_list", list); }

    std::shared_ptr<TravelView> menu;
};

TEST_F(OutingsMenuTest, TheRecruitTagBlinksOnlyWhileExactlyThreeJobPlacesAreFree) {
    // The count of free places decides, not the length of the list: {0, 0, 0, 1} has four entries
    // and three free, so it blinks, while four free do not. An object in place of an array counts
    // as no places. The last case repeats the first to prove that a stopped blink can start again.
    struct Case {
        json list;
        bool blinks;
    } cases[] = {{holds({0, 0, 0}), true},    {holds({0, 1, 0}), false}, {holds({0, 0, 0, 0}), false},
                 {holds({0, 0, 0, 1}), true}, {json::array(), false},    {json({{"status", 0}}), false},
                 {holds({0, 0, 0}), true}};
    openMenu();
    EXPECT_EQ(last("/player/hold/list").method, "GET");
    EXPECT_TRUE(blinking());  // from the menu's own fetch
    for (auto& c : cases) {
        SCOPED_TRACE(c.list.dump());
        post(c.list);
        EXPECT_EQ(blinking(), c.blinks);
        if (!c.blinks) {
            // 0.3 s is past the hidden quarter second, so a blink left running would be in its
            // shown half here and fail the check.
            advance(0.3);
            EXPECT_FALSE(shown(tip()));
        }
    }
    // Two per second: hidden, then shown, a quarter of a second each; a restart never stacks.
    post(holds({0, 0, 0}));
    advance(0.1);
    // Posted 0.1 s into the first blink, so the action count shows that the old one was replaced.
    // From this restart the checks fall at 0.1 s (hidden), 0.35 s (shown) and 0.6 s (hidden
    // again).
    post(holds({0, 0, 0}));
    EXPECT_EQ(tip()->getNumberOfRunningActions(), 1u);
    advance(0.1);
    EXPECT_FALSE(shown(tip()));
    advance(0.25);
    EXPECT_TRUE(shown(tip()));
    advance(0.25);
    EXPECT_FALSE(shown(tip()));
}

TEST_F(OutingsMenuTest, AFailedFetchLeavesTheTagHiddenAndTheRowsWorking) {
    // Replaces the reply from SetUp, and has to come before openMenu, which triggers the fetch.
    on("GET", "/player/hold/list", failed("网络不好"));
    openMenu();
    EXPECT_FALSE(shown(tip()));
    EXPECT_FALSE(blinking());
    tapIn(menu, "ScrollView/btn_travel");
    settle();
    EXPECT_TRUE(top<TravelDetailView>());
}

TEST_F(OutingsMenuTest, EachRowOpensItsAreaByNameAboveTheMenu) {
    openMenu();
    struct Case {
        const char* button;
        const char* view;
    } cases[] = {{"btn_museum", "MuseumView"}, {"btn_tower", "TowerView"}, {"btn_match", "MatchView"}};
    // Each is built now: none says it is missing (their own tests open them through these rows).
    for (auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Emptied for each row, so the count below covers this tap alone.
        logLines.clear();
        // The lower rows come into view by scrolling.
        if (auto list = std::dynamic_pointer_cast<stage::ui::ScrollView>(
                menu->getRootNode()->findByName("ScrollView")))
            list->jumpToBottom();
        tapIn(menu, std::string("ScrollView/") + c.button);
        settle();
        EXPECT_EQ(logCount(std::string("界面不存在 ") + c.view), 0u);
        // Held in a list of its own, so removing views inside the loop does not disturb the walk.
        // The menu is spared because the next row is tapped in it.
        auto views = UIHelp::getInstance()->shownViews();
        for (auto& v : views)
            if (v != menu) v->removeFromParent();
        advance(0.1);
    }
    // The loop left the list at its bottom; the two rows tapped next are the topmost ones.
    if (auto list =
            std::dynamic_pointer_cast<stage::ui::ScrollView>(menu->getRootNode()->findByName("ScrollView")))
        list->jumpToTop();
    tapIn(menu, "ScrollView/btn_work");
    auto work = top<WorkView>();
    ASSERT_TRUE(work);
    EXPECT_EQ(UIHelp::getInstance()->shownViews().back(), work);
    work->removeFromParent();
    tapIn(menu, "ScrollView/btn_travel");
    settle();
    auto places = top<TravelDetailView>();
    ASSERT_TRUE(places);
    tapIn(places, "bg/btn_close");
    settle();
    EXPECT_EQ(top<TravelView>(), menu);
    // The one request is from openMenu; coming back from the other screens adds none.
    EXPECT_EQ(sent("/player/hold/list"), 1u);  // nothing is fetched again
    tapIn(menu, "bg/btn_close");
    EXPECT_FALSE(top<TravelView>());
}

TEST_F(OutingsMenuTest, AllFiveRowsLieWholeInsideTheListInTheirOrder) {
    openMenu();
    auto list =
        std::dynamic_pointer_cast<stage::ui::ScrollView>(menu->getRootNode()->findByName("ScrollView"));
    ASSERT_TRUE(list);
    stage::Size inner = list->getInnerContainerSize();
    // Y grows upwards, so the limit starts at the container's top edge. Each row must end at or
    // below it and then hands its own bottom edge on as the limit for the next, which proves both
    // the order and the lack of overlap.
    float above = inner.height;
    for (const char* row : {"btn_travel", "btn_work", "btn_museum", "btn_tower", "btn_match"}) {
        SCOPED_TRACE(row);
        auto button = list->getInnerContainer()->getChildByName(row);
        ASSERT_TRUE(button);
        stage::Rect box = button->getBoundingBox();
        EXPECT_GE(box.minX(), 0);
        EXPECT_LE(box.maxX(), inner.width);
        EXPECT_GE(box.minY(), 0);
        EXPECT_LE(box.maxY(), above);
        above = box.minY();
    }
}

TEST_F(OutingsMenuTest, HomeLinkFiveOpensThePlacesList) {
    // No menu is opened first: the message alone has to bring up the list.
    UIHelp::getInstance()->postMessage("link_layer", {{"link", 5}});
    EXPECT_EQ(countShown<TravelDetailView>(), 1u);
}

TEST_F(OutingsMenuTest, Screenshot) {
    auto menu = openMenu();
    advance(0.3);
    screenshot("travel_outings_menu.png");
    // The first four outings fill the screen; the fifth lies below them.
    for (const char* row : {"btn_travel", "btn_work", "btn_museum", "btn_tower"})
        EXPECT_TRUE(onScreen(menu->getRootNode()->findPath(std::string("ScrollView/") + row))) << row;
}

}  // namespace
