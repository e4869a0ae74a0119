#include <ctime>

#include "HttpHelp.h"
#include "TravelFixture.h"
#include "TripKeeper.h"
#include "app/views/CombatView.h"
#include "app/views/MainScene.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/ChallengeView.h"
#include "app/views/common/TopicView.h"
#include "app/views/travel/TakePetView.h"
#include "app/views/travel/TravePlaceView.h"
#include "app/views/travel/TravelDetailView.h"
#include "app/views/travel/TravelStoryView.h"
#include "app/views/travel/TravelView.h"
#include "stage/ui/TableView.h"
#include "support/DevServerData.h"

using namespace traveltest;

namespace {

// The development server's trips, played through as a person would: from the outings menu to the
// places, the trip under way with its five events, and a new trip started with the pet set free.
class DevTripTest : public testsupport::DevServerDataTest<TravelFixture> {
protected:
    void SetUp() override {
        DevServerDataTest::SetUp();
        devserver::serveTrips(*server, data);
        // The keeper's trips run on the real clock.
        setWall(static_cast<std::int64_t>(std::time(nullptr)));
        HttpHelp::getPlayInfo();
        settle();
    }
    void tapPlace(int index) {
        auto places = top<TravelDetailView>();
        ASSERT_TRUE(places && places->tableView);
        places->tableView->jumpToTop();
        auto cell = places->tableView->cellAtIndex((index - 1) / 2);
        ASSERT_TRUE(cell);
        tapNode(cell->getChildByName("item")->findPath(index % 2 ? "item1/btn" : "item2/btn"));
        settle();
    }
    // Plays the event on top through to its award, and confirms it.
    void playEvent() {
        settle();
        if (auto story = top<TravelStoryView>()) {
            tapIn(story, "center/btn1");
        } else if (auto challenge = top<ChallengeView>()) {
            tapIn(challenge, "bg/btn_challenge");
            for (int n = 0; top<CombatView>() && n < 60; ++n) {
                settle();
                if (auto topic = top<TopicView>()) {
                    auto bottom = topic->getRootNode()->findByName("bottom");
                    if (bottom && !bottom->getChildren().empty()) {
                        nextSecond();
                        tapNode(bottom->getChildren().front());
                    }
                }
                advance(1);
            }
        }
        settle();
        auto award = top<AwardView>();
        ASSERT_TRUE(award);
        tapIn(award, "bg/btn_confirm");
        settle();
    }
};

TEST_F(DevTripTest, ATripIsPlayedThroughAndANewOneStarted) {
    auto menu = UIHelp::getInstance()->showLayer<TravelView>();
    settle();
    tapIn(menu, "ScrollView/btn_travel");
    advance(0.2);
    settle();
    auto places = top<TravelDetailView>();
    ASSERT_TRUE(places);
    EXPECT_EQ(places->placeCount(), 5u);

    // The trip under way: all five events due, one kind after another.
    tapPlace(1);
    ASSERT_TRUE(top<TravePlaceView>());
    EXPECT_TRUE(top<TravelStoryView>());
    for (int event = 1; event <= 5; ++event) {
        SCOPED_TRACE(event);
        playEvent();
    }
    EXPECT_FALSE(top<TravePlaceView>());
    EXPECT_EQ(top<TravelDetailView>(), places);
    EXPECT_EQ(sent("/player/section/finishEvent"), 5u);
    EXPECT_EQ(sent("/player/section/enterEvent"), 2u);

    // The pet is free again: a walk to the next place, then a speed-up brings its first event.
    tapPlace(2);
    auto picker = top<TakePetView>();
    ASSERT_TRUE(picker);
    tapIn(picker, "pet2/btn");
    EXPECT_EQ(picker->selectIndex(), 2);
    tapIn(picker, "bottom_travel/btn_walk");
    settle();
    auto trip = top<TravePlaceView>();
    ASSERT_TRUE(trip);
    EXPECT_FALSE(top<TravelStoryView>());
    tapIn(trip, "btn_quick");
    settle();
    EXPECT_TRUE(top<TravelStoryView>());
    advance(0.3);
    screenshot("travel_dev_trip.png");
}

}  // namespace
