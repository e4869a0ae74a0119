/*
 * Follows the places list from its delayed loading to the screens a tapped place leads to. A tap
 * on an open place asks the server for its detail, and the reply decides between the running trip
 * and the pet picker; a choice in the picker sends a start request and then asks for the detail
 * again. The tests steer this by swapping the canned replies between steps and by holding a reply
 * back to look at the state before it lands. openList sets screen, which slot and tapPlace work
 * on.
 */
#include <gmock/gmock.h>

#include "TravelFixture.h"
#include "app/views/travel/TakePetView.h"
#include "app/views/travel/TravePlaceView.h"
#include "app/views/travel/TravelDetailView.h"
#include "stage/ui/TableView.h"

using namespace traveltest;

namespace {

// A lock of 1 is a locked place; 2 and 0 are both open. A null suggest leaves the key out
// altogether, to test a locked place without a condition, while a null pet stays in the entry as
// null.
json placeEntry(int id, int lock = 2, json pet = nullptr, json suggest = "完成长城之旅") {
    json e = {{"customsId", id},
              {"icon", "p" + std::to_string(id) + ".png"},
              {"name", "地点" + std::to_string(id)},
              {"lock", lock},
              {"pet", std::move(pet)}};
    if (!suggest.is_null()) e["suggest"] = std::move(suggest);
    return e;
}
// No pet is on the road, so this detail leads to the picker, which shows the two costs.
json noTrip() {
    return {{"status", 1}, {"pet", nullptr}, {"walk", 100}, {"riding", 200}};
}
// Status 2 together with a pet record is what makes a trip; a status of 2 with a null pet still
// leads to the picker.
json underWay() {
    return {
        {"status", 2},   {"pet", {{"icon", "dog2.png"}}},     {"playerCustomsId", kTripId}, {"speedTimes", 1},
        {"eventNum", 0}, {"startTime", "2099-01-01 10:00:00"}};
}

class PlacesListTest : public TravelFixture {
protected:
    void SetUp() override {
        TravelFixture::SetUp();
        // The picker needs a cached pet and a mission entry with the same petId before its first
        // slot can be chosen, so both are given here. The entry has no status fields, and the pet
        // still counts as idle.
        GlobalUserItem::instance().setPlayerPets(json::array({{{"petId", 1}, {"icon", "dog2.png"}}}));
        on("POST", "/player/pet/listWithMissionStatus",
           ok({{"playerPets",
                json::array({{{"petId", 1}, {"playerPetId", json::parse("9007199254740997")}}})}}));
        // One place of each kind: 1 is open, 2 is locked with a condition, 3 has a pet, 4 is open
        // through lock 0, and 5 is locked without a condition. Five is odd, so the last row is
        // half empty.
        list(json::array({placeEntry(1), placeEntry(2, 1), placeEntry(3, 2, {{"icon", "cat1.png"}}),
                          placeEntry(4, 0), placeEntry(5, 1, nullptr, nullptr)}));
        on("POST", "/player/section/customs/detail", ok(noTrip()));
        on("POST", "/player/section/start", ok(nullptr));
    }
    void list(const json& places) {
        on("POST", "/player/section/customs/list", ok({{"customsList", places}}));
    }
    std::shared_ptr<TravelDetailView> openList() {
        screen = UIHelp::getInstance()->showLayer<TravelDetailView>();
        // The list is requested 0.2 s after the screen is shown, so time has to pass before settle
        // has a request to wait for.
        advance(0.2);
        settle();
        return screen;
    }
    stage::NodePtr slot(int index) {  // from 1
        // Two places a row: place 4 gives row (4 - 1) / 2 = 1 and, being even, the right slot;
        // place 5 gives row 2 and the left one.
        int row = (index - 1) / 2;
        auto table = screen->tableView;
        // The table can be missing while the list has not been answered, so callers get null
        // instead of a crash.
        if (!table) return nullptr;
        // Wholly in view: the panel shows a little over two rows.
        if (row == 0) table->jumpToTop();
        if (row >= 2) table->jumpToBottom();
        auto cell = table->cellAtIndex(row);
        auto item = cell ? cell->getChildByName("item") : nullptr;
        return item ? item->findByName(index % 2 ? "item1" : "item2") : nullptr;
    }
    void tapPlace(int index) {
        auto s = slot(index);
        // A fatal check leaves just this helper, and the calling test runs on.
        ASSERT_TRUE(s);
        // No settle here, so a test can tap several times before the first reply comes in.
        tapNode(s->findByName("btn"));
    }
    std::shared_ptr<TravelDetailView> screen;
};

TEST_F(PlacesListTest, LoadsAfterTheSlideAndShowsTwoPlacesARow) {
    // Holding the reply keeps the request pending long enough to see the waiting popup.
    server->hold(path("/player/section/customs/list"));
    screen = UIHelp::getInstance()->showLayer<TravelDetailView>();
    advance(0.1);
    // Real time is given to a request that might be under way, so the zero below means that none
    // was sent at 0.1 s. The next 0.1 s completes the delay.
    settle(std::chrono::milliseconds(200));
    EXPECT_EQ(sent("/player/section/customs/list"), 0u);
    advance(0.1);
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::milliseconds(2000)));
    EXPECT_TRUE(popWaitShowing());
    server->release(path("/player/section/customs/list"));
    settle();
    EXPECT_EQ(last("/player/section/customs/list").json, json({{"playerId", kPlayer}, {"sectionId", 1}}));
    ASSERT_TRUE(screen->tableView);
    // Five places at two a row make three rows.
    EXPECT_EQ(screen->tableView->numberOfCells(), 3);
    struct Slot {
        bool locked;
        std::string lockText;
        bool bubble;
    } expect[] = {{false, "", false},
                  {true, "完成长城之旅", false},
                  {false, "", true},
                  {false, "", false},
                  {true, "", false}};
    // Walks upwards from 1, so the table stands at its top for the first two rows and jumps to the
    // bottom for place 5.
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        auto s = slot(i);
        ASSERT_TRUE(s);
        EXPECT_TRUE(shown(s));
        EXPECT_EQ(pictureOf(s->findByName("img")), "place/p" + std::to_string(i) + ".png");
        EXPECT_EQ(textOf(s->findByName("name")), "地点" + std::to_string(i));
        EXPECT_EQ(shown(s->findByName("gray")), expect[i - 1].locked);
        if (expect[i - 1].locked) {
            EXPECT_EQ(textOf(s->findByName("gray")->findByName("txt")), expect[i - 1].lockText);
        }
        EXPECT_EQ(shown(s->findByName("pao")), expect[i - 1].bubble);
    }
    EXPECT_FALSE(shown(slot(6)));  // the odd place's row has no right slot
    // The canned picture names have no files behind them; the log shows that the lookup was made
    // and missed, both for a place and for a pet in its bubble.
    EXPECT_TRUE(logContains("place缺少资源p1.png"));
    EXPECT_TRUE(logContains("缺少资源cat1.png"));
}

TEST_F(PlacesListTest, NoPlacesOrNoListGiveAnEmptyTable) {
    // An empty list, a record without the list and no data at all must end alike: the table is
    // still built, with no rows, and the player sees no toast.
    for (json data : {json({{"customsList", json::array()}}), json({{"other", 1}}), json(nullptr)}) {
        SCOPED_TRACE(data.dump());
        on("POST", "/player/section/customs/list", ok(data));
        openList();
        ASSERT_TRUE(screen->tableView);
        EXPECT_EQ(screen->tableView->numberOfCells(), 0);
        EXPECT_TRUE(toasts().empty());
        closeAll();
    }
}

TEST_F(PlacesListTest, ALockedPlaceOnlyToastsItsCondition) {
    openList();
    tapPlace(2);
    settle();
    EXPECT_EQ(toasts(), std::vector<std::string>{"完成上一个旅行和\n完成长城之旅才能开始"});
    // Lets the first toast go, because the next check compares the whole list of toasts.
    advance(3);
    tapPlace(5);
    settle();
    // Without a condition the sentence closes up around the gap instead of printing a placeholder.
    EXPECT_EQ(toasts(), std::vector<std::string>{"完成上一个旅行和\n才能开始"});
    EXPECT_EQ(sent("/player/section/customs/detail"), 0u);
    EXPECT_TRUE(soundsPlayed().empty());
}

TEST_F(PlacesListTest, APlaceWithATripOpensItAndItsClosingReloadsTheList) {
    struct Case {
        json detail;
        bool trip;
    } cases[] = {{underWay(), true}, {json({{"status", 2}, {"pet", nullptr}}), false}, {noTrip(), false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.detail.dump());
        // Requests are counted per case, since the check on the list request below expects an
        // exact number.
        server->clearRequests();
        on("POST", "/player/section/customs/detail", ok(c.detail));
        openList();
        // Place 4 has lock 0, so this also proves that such a place can be opened.
        tapPlace(4);
        settle();
        EXPECT_EQ(last("/player/section/customs/detail").json,
                  json({{"customsId", 4}, {"playerId", kPlayer}}));
        EXPECT_EQ(countShown<TravePlaceView>(), c.trip ? 1u : 0u);
        EXPECT_EQ(countShown<TakePetView>(), c.trip ? 0u : 1u);
        if (c.trip) {
            tapIn(top<TravePlaceView>(), "bg/btn_close");
            settle();
            // One request from opening the list and one from closing the trip screen.
            EXPECT_EQ(sent("/player/section/customs/list"), 2u);
        }
        closeAll();
    }
}

TEST_F(PlacesListTest, PickerChoiceStartsTheTripAndOpensItFromTheStartsReply) {
    openList();
    tapPlace(1);
    settle();
    auto picker = top<TakePetView>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(textOf(picker->getRootNode()->findPath("bottom_travel/txt_walk_coin")), "100");
    // Swapped after the first detail has opened the picker, so the request that follows the start
    // finds a trip under way.
    on("POST", "/player/section/customs/detail", ok(underWay()));
    tapIn(picker, "pet1/btn");
    tapIn(picker, "bottom_travel/btn_walk");
    settle();
    auto start = last("/player/section/start");
    EXPECT_EQ(start.json, json({{"customsId", 1},
                                {"level", 1},
                                {"playerId", kPlayer},
                                {"playerPetId", json::parse("9007199254740997")}}));
    // The tap asked once and the successful start once more; it is this second reply that opens
    // the trip screen.
    EXPECT_EQ(sent("/player/section/customs/detail"), 2u);
    EXPECT_TRUE(top<TravePlaceView>());
    // Starting a trip does not reload the list; that waits until the trip screen closes.
    EXPECT_EQ(sent("/player/section/customs/list"), 1u);

    // A failed start opens nothing.
    closeAll();
    // Put back to no trip, or the tap would open the trip screen and never reach the picker.
    on("POST", "/player/section/customs/detail", ok(noTrip()));
    on("POST", "/player/section/start", failed("金币不足"));
    openList();
    tapPlace(1);
    settle();
    tapIn(top<TakePetView>(), "pet1/btn");
    tapIn(top<TakePetView>(), "bottom_travel/btn_walk");
    settle();
    EXPECT_EQ(toasts().back(), "金币不足");
    EXPECT_FALSE(top<TravePlaceView>());
    // The picker closes as soon as it hands over its choice, so it does not come back when the
    // start fails.
    EXPECT_FALSE(top<TakePetView>());
}

TEST_F(PlacesListTest, ADoubleTapOpensNoSecondTripScreenAndAnyReplyFreesTheTaps) {
    openList();
    // Both replies are set up before the taps. With the first one held, the second and third tap
    // arrive while the screen is still asking and must be dropped, even the one on another place.
    on("POST", "/player/section/customs/detail", failed("稍后再试"));
    server->hold(path("/player/section/customs/detail"));
    tapPlace(1);
    tapPlace(1);
    tapPlace(3);
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::milliseconds(2000)));
    advance(0.1);
    EXPECT_EQ(sent("/player/section/customs/detail"), 1u);
    server->release(path("/player/section/customs/detail"));
    settle();
    // A failure has to clear the flag too; otherwise one bad reply would leave the whole list dead
    // to taps.
    EXPECT_FALSE(screen->isAsking());
    advance(3);  // the failure's toast out of the way
    tapPlace(3);
    settle();
    EXPECT_EQ(sent("/player/section/customs/detail"), 2u);

    // The fault it prevents: two taps before the reply opened the trip screen twice.
    on("POST", "/player/section/customs/detail", ok(underWay()));
    // Held again, so that both taps surely land before the reply.
    server->hold(path("/player/section/customs/detail"));
    tapPlace(1);
    tapPlace(1);
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::milliseconds(2000)));
    server->release(path("/player/section/customs/detail"));
    settle();
    EXPECT_EQ(countShown<TravePlaceView>(), 1u);
}

TEST_F(PlacesListTest, ADetailWithoutARecordOpensNothing) {
    // Null, an array and a string are all successful replies that hold no record. None may open a
    // screen, and each must still free the taps, just as a failure does.
    for (json data : {json(nullptr), json::array(), json("trip")}) {
        SCOPED_TRACE(data.dump());
        on("POST", "/player/section/customs/detail", ok(data));
        openList();
        tapPlace(1);
        settle();
        EXPECT_FALSE(top<TravePlaceView>());
        EXPECT_FALSE(top<TakePetView>());
        EXPECT_FALSE(screen->isAsking());
        closeAll();
    }
}

TEST_F(PlacesListTest, ADragAcrossAPlaceOpensNothing) {
    openList();
    auto btn = slot(1)->findByName("btn");
    auto s = btn->getContentSize();
    auto p = btn->convertToWorldSpace({s.width / 2, s.height / 2});
    // The touches are injected by hand because the distance matters: the finger goes 3 points
    // down, still within a tap's reach, and then 12, beyond the limit of 5. The release at 12 must
    // therefore count as a drag.
    director().injectTouch(stage::TouchPhase::Began, p);
    director().injectTouch(stage::TouchPhase::Moved, {p.x, p.y - 3});
    director().injectTouch(stage::TouchPhase::Moved, {p.x, p.y - 12});
    director().injectTouch(stage::TouchPhase::Ended, {p.x, p.y - 12});
    settle();
    EXPECT_EQ(sent("/player/section/customs/detail"), 0u);
    // A release within 5 points of the press is a tap.
    director().injectTouch(stage::TouchPhase::Began, p);
    director().injectTouch(stage::TouchPhase::Ended, {p.x + 3, p.y});
    settle();
    // The count was 0 after the drag, so this one request belongs to the second touch, released 3
    // points to the side.
    EXPECT_EQ(sent("/player/section/customs/detail"), 1u);
}

TEST_F(PlacesListTest, Screenshot) {
    openList();
    advance(0.3);
    screenshot("travel_places.png");
    // The condition of the locked second place has to be readable along with all five names;
    // further texts are allowed.
    EXPECT_THAT(visibleTexts(),
                testing::IsSupersetOf({"地点1", "地点2", "完成长城之旅", "地点3", "地点4", "地点5"}));
}

}  // namespace
