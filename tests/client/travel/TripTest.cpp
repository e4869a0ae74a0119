/*
 * Drives the trip screen through its hourly events: questions, battles, awards, speed-ups and the
 * close after the fifth event. A trip is opened with its detail passed in as an argument, so the
 * detail request counted here is a re-read and not part of opening. Each drawing compares the
 * hours since the start with the events done and may fetch an event, and finishing one leads
 * through an award or advice dialog to a re-read and so to the next drawing. The cases therefore
 * set three things in step: the start time against the wall clock, the events done, and the reply
 * the next re-read will get. Request counts are the main evidence that an event is fetched once
 * and finished at most once.
 */
#include <gmock/gmock.h>

#include "TravelFixture.h"
#include "app/views/CombatView.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/ChallengeFailView.h"
#include "app/views/common/ChallengeView.h"
#include "app/views/common/TopicView.h"
#include "app/views/travel/TravePlaceView.h"
#include "app/views/travel/TravelStoryView.h"
#include "stage/ui/LoadingBar.h"

using namespace traveltest;

namespace {

constexpr std::int64_t kHour = 3600;

// The re-read sends this customsId back to the server.
json place() {
    return {{"customsId", 3}, {"name", "长城"}, {"icon", "changcheng.png"}, {"lock", 2}};
}
// `start` is raw json, so a case can pass a time text or something that cannot be read as one.
json tripDetail(int eventNum, json start, int speedTimes = 2) {
    return {{"status", 2},
            {"pet", {{"icon", "dog2.png"}}},
            {"playerCustomsId", kTripId},
            {"speedTimes", speedTimes},
            {"eventNum", eventNum},
            {"startTime", std::move(start)},
            {"walk", 100},
            {"riding", 200}};
}
// Options are numbered from 1 and the answer is 1, so the first button is right and the second
// wrong. Zero options gives an empty list, not a missing one.
json questionEvent(int options = 4) {
    json opts = json::array();
    for (int i = 1; i <= options; ++i)
        opts.push_back({{"content", "答案" + std::to_string(i)}, {"answerType", i}});
    return {{"eventId", kEventId},
            {"type", 2},
            {"question", {{"topicText", "长城有多长?"}, {"options", opts}, {"answer", 1}}}};
}
// Both lists are raw json, so a case can send a string or null in their place.
json battleEvent(json npcs = json::array({{{"icon", "npc_fox.png"}, {"score", 280}}}),
                 json drops = json::array({{{"code", "icon_jinbi.png"}, {"value", 50}, {"name", "金币"}}})) {
    return {{"eventId", kEventId}, {"type", 3}, {"npcs", std::move(npcs)}, {"drops", std::move(drops)}};
}
json awards() {
    return json::array({{{"code", "icon_jinbi.png"}, {"value", 30}, {"name", "金币"}}});
}

class TripTest : public TravelFixture {
protected:
    // Standing replies for a trip on which nothing happens: a null event opens no dialog. Cases
    // register their own replies over these.
    void SetUp() override {
        TravelFixture::SetUp();
        on("GET", "/player/section/getEvent", ok(nullptr));
        on("GET", "/player/section/finishEvent", ok(awards()));
        on("GET", "/player/section/speed", ok(nullptr));
    }
    // Opens the trip with the place as its data and the detail among its values. The callback
    // counts how often the screen reports its closing. It holds `this`, so the views must not call
    // it after the fixture is gone.
    std::shared_ptr<TravePlaceView> openTrip(const json& detail) {
        ViewArgs args = ViewArgs::withData(std::make_shared<Json>(place()));
        args.values = std::make_shared<Json>(json{{"detail", detail}});
        args.callbacks["cb"] = [this](const Json&) { ++closings; };
        trip = UIHelp::getInstance()->showLayer<TravePlaceView>(std::move(args));
        settle();
        return trip;
    }
    stage::NodePtr node(const std::string& p) { return trip->getRootNode()->findPath(p); }
    bool tripOpen() const { return countShown<TravePlaceView>() == 1; }
    // Sets what the next re-read gets. It should be called before the tap or call that triggers
    // the re-read.
    void rereadReplies(const json& detail) { on("POST", "/player/section/customs/detail", ok(detail)); }
    // Scripts a travel battle that ends after its first question with `result` (1 won, 2 lost).
    void scriptBattle(int result) {
        on("POST", "/player/section/enterEvent",
           ok({{"bizData", {{"watchRole", {{"score", 100}}}, {"fightRole", {{"score", 80}}}}}}));
        // The first option carries answerType 1, which equals the answer, so the tap in fight()
        // picks the right one. The battle's result still comes from the scripted bout reply.
        on("GET", "/question/getOneQuestion",
           ok({{"id", 901},
               {"questions", json::array({{{"topicText", "1+1=?"},
                                           {"options", json::array({{{"content", "2"}, {"answerType", 1}},
                                                                    {{"content", "3"}, {"answerType", 2}}})},
                                           {"answer", 1}}})}}));
        on("POST", "/question/saveQuestion", ok(nullptr));
        on("POST", "/player/section/boutEvent",
           ok({{"combatResult", result},
               {"boutNum", 1},
               {"sessions", json::array()},
               {"suggest", "多读书"}}));
    }
    // From the pre-battle dialog's challenge button to the battle's end.
    void fight() {
        tapIn(top<ChallengeView>(), "bg/btn_challenge");
        settle();
        ASSERT_TRUE(top<CombatView>());
        // Each stretch of client time is followed by settle(), so that a reply asked for during it
        // has arrived before the next step. The topic is expected to be open after this one.
        advance(2.05);
        settle();
        auto topic = top<TopicView>();
        ASSERT_TRUE(topic);
        auto bottom = topic->getRootNode()->findByName("bottom");
        ASSERT_TRUE(bottom && !bottom->getChildren().empty());
        nextSecond();
        tapNode(bottom->getChildren().front());
        advance(1.55);
        settle();
        // Runs the client until the finished battle has closed itself, which the last check
        // confirms.
        advance(3.6);
        settle();
        EXPECT_FALSE(top<CombatView>());
    }

    // Kept after the screen has closed, so a test can still ask the view about its state.
    std::shared_ptr<TravePlaceView> trip;
    // Grows over the whole test, so cases that loop reset it themselves.
    int closings = 0;
};

TEST_F(TripTest, AnEventIsFetchedOnlyWhenOneMoreFullHourHasPassedThanEventsAreDone) {
    // An event is due when the full hours since the start exceed the events done. With three done,
    // 4 h 10 min counts as 4 and fetches, while one second short of 4 h counts as 3 and does not.
    // A start in the future gives no full hour, and five events done after five hours is not due.
    struct Case {
        std::int64_t ago;  // seconds since the start
        int eventNum;
        bool fetch;
    } cases[] = {
        {4 * kHour + 600, 3, true}, {4 * kHour - 1, 3, false}, {3 * kHour, 0, true},
        {kHour, 0, true},           {kHour - 1, 0, false},     {0, 0, false},
        {-2 * kHour, 0, false},     {2 * kHour, 1, true},      {2 * kHour - 1, 1, false},
        {10 * kHour, 4, true},      {5 * kHour, 5, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ago) + "s / " + std::to_string(c.eventNum));
        server->clearRequests();
        openTrip(tripDetail(c.eventNum, localTime(c.ago)));
        EXPECT_EQ(sent("/player/section/getEvent"), c.fetch ? 1u : 0u);
        closeAll();
    }
    // No timer: an event that falls due while the screen only stays open is not fetched.
    server->clearRequests();
    // One second short of the fourth hour with three events done, so opening does not fetch.
    openTrip(tripDetail(3, localTime(4 * kHour - 1)));
    // Now about six hours have passed and an event is overdue, yet a minute of client time must
    // not fetch it. Only a new drawing looks at the clock.
    setWall(wall + 2 * kHour);
    advance(60);
    settle();
    EXPECT_EQ(sent("/player/section/getEvent"), 0u);
}

TEST_F(TripTest, AStartThatCannotBeReadLeavesTheDueDecisionToTheServer) {
    // Neither a cut-off date, null, a number nor plain words give a time. In each case the event
    // is asked for, and the server's reply decides.
    for (json start : {json("2026-01"), json(nullptr), json(20260101), json("凌晨"), json::object()}) {
        SCOPED_TRACE(start.dump());
        server->clearRequests();
        json d = tripDetail(2, start);
        // The empty object in the list stands for a detail without the field at all.
        if (start.is_object()) d.erase("startTime");
        openTrip(d);
        EXPECT_EQ(sent("/player/section/getEvent"), 1u);
        closeAll();
    }
    // A seventh run of digits (a fraction of a second) is ignored.
    server->clearRequests();
    openTrip(tripDetail(1, localTime(2 * kHour) + ".250"));
    EXPECT_EQ(sent("/player/section/getEvent"), 1u);
}

TEST_F(TripTest, DrawingShowsProgressMarksPetAndSpeedUps) {
    // Each event done is worth 20 percent and one mark, so 2 gives 40 and two marks. A negative
    // count is drawn as 0, and the string "3" as 3.
    struct Case {
        json eventNum;
        int speeds;
        float percent;
        int marks;
    } cases[] = {{0, 3, 0, 0}, {1, 1, 20, 1}, {2, 0, 40, 2}, {4, 2, 80, 4}, {-3, 1, 0, 0}, {"3", 1, 60, 3}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.eventNum.dump());
        // A start equal to the current time means no event is due, so no dialog covers the
        // drawing. The raw count is written over the 0 afterwards, because tripDetail() takes an
        // int.
        json d = tripDetail(0, localTime(0), c.speeds);
        d["eventNum"] = c.eventNum;
        openTrip(d);
        auto bar = std::dynamic_pointer_cast<stage::ui::LoadingBar>(node("place/bar/progressBar"));
        ASSERT_TRUE(bar);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.percent);
        // The pet moves with the bar, from 20 at 0 percent over a span of 230: at 40 percent it
        // stands at 112.
        EXPECT_FLOAT_EQ(node("place/bar/icon")->getPositionX(), 20 + 230 * c.percent / 100);
        EXPECT_EQ(pictureOf(node("place/bar/icon")), "npc/dog2.png");
        EXPECT_TRUE(shown(node("place/bar")));
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(pictureOf(node("place/event" + std::to_string(k))),
                      k <= c.marks ? "ui_help2.png" : "ui_help.png")
                << k;
        // Exactly one of the two is shown: the speed-up button while any are left, the other at
        // zero.
        EXPECT_EQ(shown(node("btn_quick")), c.speeds > 0);
        EXPECT_EQ(shown(node("btn_tomorrow")), c.speeds == 0);
        if (c.speeds > 0) {
            EXPECT_EQ(textOf(node("btn_quick/txt_num")), "(" + std::to_string(c.speeds) + ")次");
        }
        closeAll();
    }
    // The closeAll() calls in the loop do not go through the callback.
    EXPECT_EQ(closings, 0);
}

TEST_F(TripTest, QuestionEventFinishesShowsTheAwardAndItsConfirmRereadsAndFetchesTheNext) {
    on("GET", "/player/section/getEvent", ok(questionEvent()));
    // Three full hours with none done, so an event is due now and another will be after the first.
    openTrip(tripDetail(0, localTime(3 * kHour)));
    auto ask = last("/player/section/getEvent");
    EXPECT_EQ(ask.method, "GET");
    // The id is beyond what a double holds exactly, so a detour through one would change its last
    // digit.
    EXPECT_EQ(ask.param("playerCustomsId"), "9007199254740993");
    // The player travels in the header for this request and not among its parameters.
    EXPECT_FALSE(ask.param("playerId"));
    EXPECT_EQ(ask.header("playerId"), "7");

    auto story = top<TravelStoryView>();
    ASSERT_TRUE(story);
    auto root = story->getRootNode();
    EXPECT_EQ(textOf(root->findPath("center/Panel_1/txt")), "长城有多长?");
    EXPECT_EQ(textOf(root->findPath("center/btn1/txt")), "答案1");
    EXPECT_EQ(textOf(root->findPath("center/btn2/txt")), "答案2");
    EXPECT_TRUE(shown(root->findPath("center/btn2")));

    // The wrong answer finishes the event as the right one would.
    tapIn(story, "center/btn2");
    settle();
    EXPECT_FALSE(top<TravelStoryView>());
    auto finish = last("/player/section/finishEvent");
    EXPECT_EQ(finish.param("eventId"), "9007199254740995");
    EXPECT_EQ(finish.param("playerCustomsId"), "9007199254740993");
    auto award = top<AwardView>();
    ASSERT_TRUE(award);
    EXPECT_EQ(award->getLocalZOrder(), LayerZIndex::Dialog);
    // The award is shown first. The trip is not read again until the award is confirmed.
    EXPECT_EQ(sent("/player/section/customs/detail"), 0u);

    // Registered before the confirm, which triggers the read. It reports one event done, so the
    // first mark changes.
    rereadReplies(tripDetail(1, localTime(3 * kHour)));
    tapIn(award, "bg/btn_confirm");
    settle();
    auto reread = last("/player/section/customs/detail");
    EXPECT_EQ(reread.method, "POST");
    // Unlike the event requests, this one carries the player's id in its JSON body.
    EXPECT_EQ(reread.json, json({{"customsId", 3}, {"playerId", kPlayer}}));
    EXPECT_EQ(pictureOf(node("place/event1")), "ui_help2.png");
    EXPECT_EQ(sent("/player/section/getEvent"), 2u);  // three hours, one done: the next is due
    EXPECT_EQ(sent("/player/playerDetail"), 1u);

    // The award's close re-reads nothing.
    tapIn(top<TravelStoryView>(), "center/btn1");
    settle();
    tapIn(top<AwardView>(), "bg/btn_close");
    settle();
    // Still the one from the first award's confirm.
    EXPECT_EQ(sent("/player/section/customs/detail"), 1u);
    EXPECT_FALSE(top<AwardView>());
    EXPECT_TRUE(tripOpen());
}

TEST_F(TripTest, AnEventDueForeverSendsABoundedNumberOfRequestsWithNoInput) {
    // A story (or an unknown kind) opens nothing and stays unfinished; a finish whose reply holds no
    // list shows the empty award and re-reads only on its confirm. Neither may spin: the screen only
    // draws on opening and after a re-read.
    struct Case {
        json event;
        // A complete reply, already wrapped by ok(), whereas `event` is wrapped when it is
        // registered.
        json finished;
        std::size_t finishes;
    } cases[] = {
        {{{"eventId", kEventId}, {"type", 1}}, ok(nullptr), 0},
        {{{"eventId", kEventId}, {"type", 1}}, ok(awards()), 0},
        {{{"eventId", kEventId}, {"type", 9}}, ok(awards()), 0},
        {{{"eventId", kEventId}, {"type", nullptr}}, ok(awards()), 0},
        {{{"eventId", kEventId}, {"type", "x"}}, ok(awards()), 0},
        {questionEvent(), ok(nullptr), 1},
        {questionEvent(), ok("none"), 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.event.dump() + " / " + c.finished.dump());
        server->clearRequests();
        on("GET", "/player/section/getEvent", ok(c.event));
        on("GET", "/player/section/finishEvent", c.finished);
        // The re-read reports the same due event as the opening, so nothing in the data would stop
        // a loop.
        rereadReplies(tripDetail(0, localTime(kHour)));
        openTrip(tripDetail(0, localTime(kHour)));
        if (auto story = top<TravelStoryView>()) {
            tapIn(story, "center/btn1");
            settle();
        }
        EXPECT_FALSE(top<ChallengeView>());
        // 600 steps of 0.1 s make a minute of client time. settle() runs in every hundredth, six
        // times in all, so requests that a drawing had sent would be answered and could lead to
        // others.
        for (int i = 0; i < 600; ++i) {
            advance(0.1);
            if (i % 100 == 0) settle();
        }
        settle();
        // One fetch after a minute without input, although the event is still due.
        EXPECT_EQ(sent("/player/section/getEvent"), 1u);
        EXPECT_EQ(sent("/player/section/finishEvent"), c.finishes);
        EXPECT_EQ(sent("/player/section/customs/detail"), 0u);
        EXPECT_TRUE(tripOpen());
        auto award = top<AwardView>();
        // The award appears for the question events, the ones that send a finish, even though
        // their replies hold no list.
        EXPECT_EQ(award != nullptr, c.finishes == 1);
        if (award) {
            EXPECT_TRUE(award->itemBlocks().empty());
            // Its confirm re-reads, and that drawing finds the event due again.
            tapIn(award, "bg/btn_confirm");
            settle();
            EXPECT_EQ(sent("/player/section/customs/detail"), 1u);
            EXPECT_EQ(sent("/player/section/getEvent"), 2u);
        } else {
            // Unfinished: the next drawing that finds it due fetches it again.
            trip->GetPlaceDetail();
            settle();
            EXPECT_EQ(sent("/player/section/getEvent"), 2u);
            EXPECT_EQ(sent("/player/section/finishEvent"), 0u);
        }
        closeAll();
    }
}

TEST_F(TripTest, QuestionWithFewOptionsCanStillBeAnsweredAndClosingStepsOutOfTheTrip) {
    // The first button is shown even with no option to put on it, so the question can be answered.
    // The second needs a second option. A missing question, or one that is not an object, leaves
    // the text empty.
    struct Case {
        json event;
        std::string text, first;
        bool second;
    } cases[] = {
        {questionEvent(1), "长城有多长?", "答案1", false},
        {questionEvent(0), "长城有多长?", "", false},
        {{{"eventId", kEventId}, {"type", 2}}, "", "", false},
        {{{"eventId", kEventId}, {"type", 2}, {"question", "坏"}}, "", "", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.event.dump());
        on("GET", "/player/section/getEvent", ok(c.event));
        // Each event is tried both ways: answering finishes it and keeps the trip open, while
        // closing the question sends no finish and closes the trip with one callback.
        for (bool answerIt : {true, false}) {
            server->clearRequests();
            // Closing adds to the count, which has to start at zero for each way.
            closings = 0;
            openTrip(tripDetail(0, localTime(kHour)));
            auto story = top<TravelStoryView>();
            ASSERT_TRUE(story);
            auto root = story->getRootNode();
            EXPECT_EQ(textOf(root->findPath("center/Panel_1/txt")), c.text);
            EXPECT_EQ(textOf(root->findPath("center/btn1/txt")), c.first);
            EXPECT_TRUE(shown(root->findPath("center/btn1")));
            EXPECT_EQ(shown(root->findPath("center/btn2")), c.second);
            tapIn(story, answerIt ? "center/btn1" : "bg/btn_close");
            settle();
            EXPECT_EQ(sent("/player/section/finishEvent"), answerIt ? 1u : 0u);
            EXPECT_EQ(tripOpen(), answerIt);
            EXPECT_EQ(closings, answerIt ? 0 : 1);
            closeAll();
        }
    }
}

TEST_F(TripTest, BattleWonShowsTheAwardAndLostShowsAdviceAndRereadsOnlyOnItsClose) {
    // 1 is a won battle and 2 a lost one.
    for (int result : {1, 2}) {
        SCOPED_TRACE(result);
        server->clearRequests();
        scriptBattle(result);
        on("GET", "/player/section/getEvent", ok(battleEvent()));
        // One event done after one hour, so the drawing after the re-read finds nothing due and
        // opens no second battle.
        rereadReplies(tripDetail(1, localTime(kHour)));
        openTrip(tripDetail(0, localTime(kHour)));
        auto challenge = top<ChallengeView>();
        ASSERT_TRUE(challenge);
        fight();
        auto enter = last("/player/section/enterEvent");
        // The body is optional, and the next line reads from it.
        ASSERT_TRUE(enter.json);
        EXPECT_EQ(enter.json->at("eventId"), kEventId);
        EXPECT_EQ(last("/player/section/boutEvent").json->at("playerCustomsId"), kTripId);
        // Sent for a lost battle too.
        EXPECT_EQ(last("/player/section/finishEvent").param("playerCustomsId"), "9007199254740993");
        if (result == 1) {
            // A won battle leads to the award, whose confirm re-reads the trip just as after a
            // question.
            ASSERT_TRUE(top<AwardView>());
            EXPECT_FALSE(top<ChallengeFailView>());
            tapIn(top<AwardView>(), "bg/btn_confirm");
        } else {
            EXPECT_FALSE(top<AwardView>());
            auto fail = top<ChallengeFailView>();
            ASSERT_TRUE(fail);
            auto texts = visibleTexts();
            EXPECT_NE(std::find(texts.begin(), texts.end(), "建议:多读书"), texts.end());
            // The finish has been sent by now, but the trip is not read again while the advice is
            // open.
            EXPECT_EQ(sent("/player/section/customs/detail"), 0u);
            tapIn(fail, "bg/btn_close");
        }
        settle();
        // One re-read for either result, made when its dialog is left.
        EXPECT_EQ(sent("/player/section/customs/detail"), 1u);
        EXPECT_EQ(pictureOf(node("place/event1")), "ui_help2.png");
        closeAll();
    }
}

TEST_F(TripTest, BattleEventWithoutListsOpensAnEmptyPreBattleDialogWhoseCloseEndsTheTrip) {
    // A string and null take the place of the two lists. The dialog still opens, with no children
    // in its npc panel.
    on("GET", "/player/section/getEvent", ok(battleEvent("many", nullptr)));
    openTrip(tripDetail(0, localTime(kHour)));
    auto challenge = top<ChallengeView>();
    ASSERT_TRUE(challenge);
    EXPECT_TRUE(challenge->getRootNode()->findPath("bg/panel_npc")->getChildren().empty());
    tapIn(challenge, "bg/btn_close");
    settle();
    // Leaving the dialog without fighting closes the trip and reports it once. The event is not
    // finished, so no request for that goes out.
    EXPECT_FALSE(tripOpen());
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(sent("/player/section/finishEvent"), 0u);
}

TEST_F(TripTest, OneEventIsInHandAtATimeWhateverRereadsAndSpeedUpsCome) {
    on("GET", "/player/section/getEvent", ok(questionEvent()));
    // Five hours with none done: each re-read below finds an event due, so only the one already in
    // hand holds back another fetch.
    rereadReplies(tripDetail(0, localTime(5 * kHour)));
    // Held: re-reads while the fetch runs ask for nothing more.
    server->hold(path("/player/section/getEvent"));
    // Built by hand because openTrip() settles, and here the event's reply is being held on the
    // server. No closing callback is passed.
    ViewArgs args = ViewArgs::withData(std::make_shared<Json>(place()));
    args.values = std::make_shared<Json>(json{{"detail", tripDetail(0, localTime(5 * kHour))}});
    trip = UIHelp::getInstance()->showLayer<TravePlaceView>(std::move(args));
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::milliseconds(2000)));
    trip->GetPlaceDetail();
    trip->GetPlaceDetail();
    // Waits, for at most ten short steps, until both re-reads have gone out while the fetch is
    // still held.
    for (int i = 0; i < 10 && sent("/player/section/customs/detail") < 2; ++i) advance(0.05);
    server->release(path("/player/section/getEvent"));
    settle();
    // One fetch although the opening and two re-reads each found the event due.
    EXPECT_EQ(sent("/player/section/getEvent"), 1u);
    EXPECT_EQ(countShown<TravelStoryView>(), 1u);
    // While the question is open.
    trip->GetPlaceDetail();
    settle();
    EXPECT_EQ(sent("/player/section/getEvent"), 1u);
    // While the award is open: a speed-up and its re-read.
    tapIn(top<TravelStoryView>(), "center/btn1");
    settle();
    ASSERT_TRUE(top<AwardView>());
    // The speed-up leads to a re-read of its own, which must not fetch an event or finish this one
    // again while the award is open.
    trip->AddSpeed();
    settle();
    EXPECT_EQ(sent("/player/section/speed"), 1u);
    EXPECT_EQ(sent("/player/section/getEvent"), 1u);
    EXPECT_EQ(sent("/player/section/finishEvent"), 1u);
    EXPECT_EQ(countShown<AwardView>(), 1u);
    // Done with the award: the next drawing fetches again.
    tapIn(top<AwardView>(), "bg/btn_confirm");
    // The confirm frees the event and re-reads the trip. That drawing finds one due and fetches
    // it.
    settle();
    EXPECT_EQ(sent("/player/section/getEvent"), 2u);
}

TEST_F(TripTest, FailedOrEmptyRepliesOpenNothingAndFreeTheEvent) {
    // A failed fetch: its toast, nothing opens; the next drawing fetches again.
    on("GET", "/player/section/getEvent", failed("没有事件"));
    rereadReplies(tripDetail(0, localTime(kHour)));
    openTrip(tripDetail(0, localTime(kHour)));
    // Exactly one toast, with the server's own message.
    EXPECT_EQ(toasts(), std::vector<std::string>{"没有事件"});
    trip->GetPlaceDetail();
    settle();
    // The failed fetch left no event in hand, so the next drawing could ask again.
    EXPECT_EQ(sent("/player/section/getEvent"), 2u);
    // A failed finish opens no dialog and re-reads nothing.
    on("GET", "/player/section/getEvent", ok(questionEvent()));
    on("GET", "/player/section/finishEvent", failed("稍后再试"));
    trip->GetPlaceDetail();
    settle();
    tapIn(top<TravelStoryView>(), "center/btn1");
    settle();
    EXPECT_FALSE(top<AwardView>());
    // Both come from the two GetPlaceDetail() calls above. The failed finish added none.
    EXPECT_EQ(sent("/player/section/customs/detail"), 2u);
    // A failed finish frees the event as well, or no later drawing could fetch one.
    EXPECT_FALSE(trip->eventInHand());
}

TEST_F(TripTest, SpeedUpSendsOnceWithinItsGuardAndRedrawsFromTheReread) {
    // The trip opens with one speed-up and the re-read reports none, so the swap of buttons below
    // can come only from the re-read.
    rereadReplies(tripDetail(0, localTime(0), 0));
    openTrip(tripDetail(0, localTime(0), 1));
    tapIn(trip, "btn_quick");
    settle();
    auto speed = last("/player/section/speed");
    EXPECT_EQ(speed.method, "GET");
    EXPECT_EQ(speed.param("playerCustomsId"), "9007199254740993");
    EXPECT_FALSE(speed.param("playerId"));
    EXPECT_EQ(sent("/player/section/customs/detail"), 1u);
    // The re-read tells no speed-up is left.
    EXPECT_FALSE(shown(node("btn_quick")));
    EXPECT_TRUE(shown(node("btn_tomorrow")));

    // With the guard on: the same second is dropped by the cool-down, a later one is refused.
    openTrip(tripDetail(0, localTime(0), 3));
    // Three left after each re-read, so the button stays on the screen for all the taps that
    // follow.
    rereadReplies(tripDetail(0, localTime(0), 3));
    server->clearRequests();
    tapIn(trip, "btn_quick");
    // Sent without moving the wall clock, so it falls in the same second as the tap before and is
    // dropped without a toast.
    tapNode(node("btn_quick"));
    EXPECT_TRUE(toasts().empty());
    advance(1);
    // A second later the tap passes the cool-down but meets the guard, which answers with a toast
    // and sends nothing.
    tapIn(trip, "btn_quick");
    settle();
    EXPECT_EQ(toasts(), std::vector<std::string>{"操作频繁"});
    EXPECT_EQ(sent("/player/section/speed"), 1u);
    // Together with the second above, enough client time for the guard to lift, after which a tap
    // sends again.
    advance(1.05);
    EXPECT_FALSE(trip->isSpeedGuardOn());
    tapIn(trip, "btn_quick");
    settle();
    EXPECT_EQ(sent("/player/section/speed"), 2u);
}

TEST_F(TripTest, ATripFoundCompleteClosesOnceAfterOpeningAndAFifthEventClosesIt) {
    // All five events are done, so no fetch is expected although nine hours have passed.
    openTrip(tripDetail(5, localTime(9 * kHour)));
    EXPECT_EQ(closings, 0);  // still opening
    // The close comes a moment after opening and not during it, so the callback runs once the
    // screen is up.
    advance(0.05);
    EXPECT_FALSE(tripOpen());
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(trip->getParent());
    // More time must not report the closing a second time.
    advance(1);
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(sent("/player/section/getEvent"), 0u);

    closings = 0;
    on("GET", "/player/section/getEvent", ok(questionEvent()));
    // The re-read after the fourth trip event's successor reports five done, which is what closes
    // the trip.
    rereadReplies(tripDetail(5, localTime(9 * kHour)));
    // Nine full hours and four done: one more event is due.
    openTrip(tripDetail(4, localTime(9 * kHour)));
    tapIn(top<TravelStoryView>(), "center/btn1");
    settle();
    tapIn(top<AwardView>(), "bg/btn_confirm");
    settle();
    EXPECT_FALSE(tripOpen());
    EXPECT_EQ(closings, 1);
    advance(1);
    EXPECT_EQ(closings, 1);
}

TEST_F(TripTest, ScreenshotOfATripWithAnEvent) {
    on("GET", "/player/section/getEvent", ok(questionEvent()));
    // Three full hours and two done, so the question opens over the trip.
    openTrip(tripDetail(2, localTime(3 * kHour + 60), 3));
    advance(0.3);
    auto story = top<TravelStoryView>();
    ASSERT_TRUE(story);
    screenshot("travel_event_question.png");
    EXPECT_THAT(visibleTexts(), testing::IsSupersetOf({"长城有多长?", "答案1", "答案2"}));
    // Hides the question without answering or closing it, so the trip beneath can be pictured
    // while it stays open.
    story->setVisible(false);
    advance(0.05);
    screenshot("travel_trip.png");
    // An exact match: with the question hidden, the speed-up count is the one text left on the
    // screen.
    EXPECT_EQ(visibleTexts(), std::vector<std::string>{"(3)次"});
}

}  // namespace
