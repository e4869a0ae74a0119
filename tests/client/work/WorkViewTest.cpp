/*
 * Checks the screen that lays out the places: where its list comes from, how free and occupied
 * places are drawn, and what a tap opens. A cached list is drawn without a request; otherwise the
 * screen fetches one. Later lists arrive through post and redraw the open screen. Animations are
 * counted after repeated lists, as each redraw must replace the running one.
 */
#include "WorkFixture.h"

using namespace worktest;

namespace {

class WorkViewTest : public WorkFixture {
protected:
    std::shared_ptr<WorkView> openPlaces() {
        v = open<WorkView>();
        return v;
    }
    // Here i counts from 1, matching btn1 to btn3 and the tags kPlaceTagBase + 1 to + 3.
    stage::NodePtr place(int i) { return at(v, "bg/btn" + std::to_string(i)); }
    stage::NodePtr part(int i, const std::string& name) { return place(i)->findByName(name); }
    // Looks for the action by its tag, so another action on the node does not count as blinking.
    bool blinking(int i) { return part(i, "tag")->getActionByTag(WorkView::kBlinkTag) != nullptr; }
    std::shared_ptr<WorkView> v;
};

TEST_F(WorkViewTest, FetchesWithoutACacheAndDrawsFreeAndOccupiedPlaces) {
    openPlaces();
    EXPECT_EQ(sent("/player/hold/list"), 1u);
    EXPECT_EQ(sentValue("/player/hold/list", "playerId"), std::to_string(kPlayer));
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(shown(place(i)));
        EXPECT_EQ(place(i)->getTag(), WorkView::kPlaceTagBase + i);
        EXPECT_EQ(textOf(part(i, "name")), "地点" + std::to_string(i));
    }
    EXPECT_FALSE(blinking(1));
    EXPECT_TRUE(shown(part(1, "icon")));
    EXPECT_EQ(pictureOf(part(1, "icon")), "Default/ImageFile.png");  // npc/dog2.png is not shipped here
    EXPECT_TRUE(logContains("缺少资源dog2.png"));
    EXPECT_EQ(textOf(part(1, "txt_coin")), "+10");
    EXPECT_TRUE(shown(part(1, "txt_coin")));
    for (int i : {2, 3}) {
        EXPECT_TRUE(blinking(i));
        EXPECT_FALSE(shown(part(i, "icon")));
        EXPECT_FALSE(shown(part(i, "txt_coin")));
    }
    // The rate of pay rises 40 points in half a second after its fade-in; a redraw starts it afresh.
    post(places);
    advance(0.1 + 0.5);
    EXPECT_NEAR(part(1, "txt_coin")->getPositionY(), WorkView::kCoinHigh, 0.5);
}

TEST_F(WorkViewTest, ACachedListDrawsAtOnceAndEachMessageRedrawsWithoutStackingAnimations) {
    // Must be set before the screen opens. With two records in it, place 3 has nothing to draw and
    // stays hidden.
    GlobalUserItem::instance().setWorkData(json::array({hold(1, 0), hold(2, 1)}));
    openPlaces();
    EXPECT_EQ(sent("/player/hold/list"), 0u);
    EXPECT_TRUE(blinking(1));
    EXPECT_FALSE(shown(place(3)));

    // Free turns occupied and back; a free place still listing a pet shows only its tag.
    post(json::array({hold(1, 1), hold(2, 0, 0, 0, json::array({{{"icon", "cat.png"}}}))}));
    post(json::array({hold(1, 1), hold(2, 0, 0, 0, json::array({{{"icon", "cat.png"}}}))}));
    EXPECT_FALSE(blinking(1));
    EXPECT_TRUE(shown(part(1, "icon")));
    EXPECT_EQ(part(1, "txt_coin")->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(blinking(2));
    EXPECT_EQ(part(2, "tag")->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(shown(part(2, "icon")));
    EXPECT_FALSE(shown(part(2, "txt_coin")));

    // No list, or a shorter one: what is gone is hidden and opens nothing.
    post(nullptr);
    EXPECT_TRUE(shown(place(2)));
    post(json::array({hold(1, 0)}));
    EXPECT_FALSE(shown(place(2)));
    EXPECT_TRUE(blinking(1));
    // Called directly, because place 2 is hidden; the handler itself must find that it has no
    // record.
    v->onClicked(place(2).get(), WorkView::kPlaceTagBase + 2);
    EXPECT_FALSE(top<WorkDetailView>());
}

TEST_F(WorkViewTest, APlaceOpensItsDetailAboveAndTheCloseButtonCloses) {
    openPlaces();
    ASSERT_TRUE(clickIn(v, "bg/btn2"));
    auto detail = top<WorkDetailView>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->index, 2);
    EXPECT_EQ((*detail->_data)["holdId"], 2);
    EXPECT_EQ(UIHelp::getInstance()->shownViews().back(), detail);
    detail->removeFromParent();
    advance(0.01);
    ASSERT_TRUE(clickIn(v, "bg/btn_close"));
    advance(0.01);
    EXPECT_FALSE(v->getParent());
    // Still the one fetch from opening; coming back from the detail asks for nothing.
    EXPECT_EQ(sent("/player/hold/list"), 1u);
}

TEST_F(WorkViewTest, AFailedFetchLeavesThePlacesHidden) {
    on("GET", "/player/hold/list", failed("网络不好"));
    openPlaces();
    EXPECT_TRUE(has(toasts(), "网络不好"));
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(shown(place(i)));
}

TEST_F(WorkViewTest, Screenshot) {
    openPlaces();
    advance(0.3);
    screenshot("work_places.png");
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"地点1", "+10", "地点2", "地点3"}));
}

}  // namespace
