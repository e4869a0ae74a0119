#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "app/views/travel/MuseumView.h"
#include "tour/Areas.h"
#include "tour/TopScreen.h"

namespace tour {
namespace {

// Answers a trip's events as they come, on TravePlaceView, until the trip screen waits with nothing
// due (it is on top again, quiet) or has closed (the trip is done: TravelDetailView is on top). Each
// kind of screen an event opens is photographed the first time it comes.
bool playEvents(Walker& w, std::set<std::string>& photographed, int maxEvents) {
    int events = 0;
    while (true) {
        auto top = awaitOneOf(w, {"TravePlaceView", "TravelDetailView", "TravelStoryView", "ChallengeView",
                                  "AwardView", "ChallengeFailView"});
        if (top.empty())
            return w.fail("could not reach the trip's next event (the top screen is " + w.topName() + ")");
        auto first = [&](const std::string& name, const std::string& state) {
            photographed.insert(name);
            return w.shot(name, state);
        };
        if (top == "TravePlaceView" || top == "TravelDetailView") {
            // Quiet a while with nothing due: waiting for the next hour, or done.
            w.pass(1);
            if (!w.settle(0)) return false;
            if (w.topName() == top) return true;
            continue;
        }
        if (top == "TravelStoryView") {
            if (!w.settle() || !first("TravelStoryView", "")) return false;
            if (!closeBy(w, "center/btn1", "TravelStoryView")) return false;
            ++events;
        } else if (top == "ChallengeView") {
            if (!w.settle() || !first("ChallengeView", "trip")) return false;
            if (!tapTop(w, "bg/btn_challenge", "CombatView")) return false;
            if (!fightThrough(w, "trip")) return false;
            ++events;
        } else if (top == "AwardView") {
            if (!w.settle() || !first("AwardView", "trip")) return false;
            if (!closeBy(w, "bg/btn_confirm", "AwardView")) return false;
        } else if (top == "ChallengeFailView") {
            if (!w.settle() || !first("ChallengeFailView", "trip")) return false;
            if (!closeBy(w, "bg/btn_close", "ChallengeFailView")) return false;
        }
        if (events > maxEvents) return w.fail("could not reach the end of the trip: more events than it has");
    }
}

// A place with a pet on it (its bubble shows), or else the first open place without one.
stage::NodePtr placeOf(Walker& w, bool withPet, std::string& name) {
    for (const char* slot : {"item1", "item2"}) {
        for (const auto& item : shownNamed(w.topView(), slot)) {
            auto pao = item->getChildByName("pao");
            auto gray = item->getChildByName("gray");
            bool pet = pao && pao->isVisible();
            bool locked = gray && gray->isVisible();
            if (locked || pet != withPet) continue;
            name = textIn(item->getChildByName("name"));
            return item->getChildByName("btn");
        }
    }
    return nullptr;
}

// The first place shown locked on the trip list, wholly in view: its button.
stage::NodePtr lockedPlace(Walker& w) {
    for (const char* slot : {"item1", "item2"})
        for (const auto& item : shownNamed(w.topView(), slot))
            if (auto gray = item->getChildByName("gray");
                gray && gray->isVisible() && centreWithin(item, inTop(w, "bg/panel")))
                return item->getChildByName("btn");
    return nullptr;
}

// Trips: the list, the trip under way with its events answered to the end, then a new trip started
// from the pet picker, sped up and its events answered.
bool walkTrips(Walker& w) {
    if (!openBy(w, "ScrollView/btn_travel", "TravelDetailView")) return false;
    if (!w.shotTop()) return false;
    std::set<std::string> photographed;

    std::string name;
    if (auto place = placeOf(w, true, name)) {
        // The trip under way has events due: the first comes at once.
        if (!w.tapNode(place, "the trip under way at " + name)) return false;
        if (!playEvents(w, photographed, 5)) return false;
        if (w.topName() == "TravePlaceView" && !closeBy(w, "bg/btn_close", "TravePlaceView")) return false;
        if (!w.expect("TravelDetailView")) return false;
    }

    auto place = placeOf(w, false, name);
    if (!place)
        return w.fail("could not reach TakePetView: no open place without a trip on TravelDetailView");
    if (!w.tapNode(place, "the place " + name) || !w.expect("TakePetView")) return false;
    if (!w.shotTop()) return false;
    bool chosen = pickFreePet(w);
    w.pass(2);  // the refusals' notices go
    if (!chosen) {
        // Every pet is away (working or travelling): no trip can start now.
        std::printf("tour: no pet is free to travel\n");
        if (!closeBy(w, "bg/btn_close", "TakePetView")) return false;
        return closeBy(w, "bg/btn_close", "TravelDetailView");
    }
    if (!w.shotTop("chosen")) return false;
    if (!tapTop(w, "bottom_travel/btn_walk", "TravePlaceView") || !w.expect("TravePlaceView")) return false;
    if (!w.shotTop()) return false;
    // Each speed-up brings an event due.
    for (int speed = 1; speed <= 3 && shownInTop(w, "btn_quick"); ++speed) {
        if (!tapTop(w, "btn_quick", "TravePlaceView")) return false;
        if (!playEvents(w, photographed, 1)) return false;
        if (w.topName() != "TravePlaceView") return w.fail("could not reach TravePlaceView after a speed-up");
        w.pass(1);  // past the speed-up's guard
    }
    if (!w.shotTop("sped")) return false;
    if (!closeBy(w, "bg/btn_close", "TravePlaceView")) return false;
    if (!w.expect("TravelDetailView")) return false;
    for (const char* screen : {"TravelStoryView", "ChallengeView", "AwardView"})
        if (!photographed.count(screen))
            return w.fail(std::string("could not reach ") + screen + " on a trip");
    if (auto locked = lockedPlace(w)) {
        // A place not open yet says what opens it.
        if (!w.tapNode(locked, "a locked place") || !w.settle(0)) return false;
        if (!w.shot("TravelDetailView", "locked")) return false;
        w.pass(2);
    }
    return closeBy(w, "bg/btn_close", "TravelDetailView");
}

bool walkMuseum(Walker& w) {
    if (!openBy(w, "ScrollView/btn_museum", "MuseumView")) return false;
    if (!w.shotTop()) return false;
    if (!commonDialog(w, "bg/btn_about", "museum")) return false;
    auto museum = std::dynamic_pointer_cast<MuseumView>(w.topView());
    if (!museum || !museum->getCurrentPetIndex()) {
        // Every pet has rolled today: the die only says to come back tomorrow.
        std::printf("tour: no pet may roll in the museum today\n");
        return closeBy(w, "bg/btn_close", "MuseumView");
    }
    if (!tapTop(w, "bg/btn_dice", "MuseumView")) return false;
    if (!takeAward(w, "museum", "MuseumView") || !w.shotTop("rolled")) return false;
    return closeBy(w, "bg/btn_close", "MuseumView");
}

// Photographs (as `state`) and closes what the end of a battle brings, its prizes, the contest's star
// card or the failure's advice, until `back` is on top again.
bool afterBattle(Walker& w, const std::string& back, const std::string& state) {
    while (true) {
        auto top = awaitOneOf(w, {back, "RewardStarView", "AwardView", "ChallengeFailView"});
        if (top.empty())
            return w.fail("could not reach " + back + " after its battle (the top screen is " + w.topName() +
                          ")");
        if (top == back) return true;
        if (!w.shotTop(top == "RewardStarView" ? "" : state)) return false;
        const char* close = top == "RewardStarView" ? "panel/btn_close"
                            : top == "AwardView"    ? "bg/btn_confirm"
                                                    : "bg/btn_close";
        if (!closeBy(w, close, top)) return false;
    }
}

bool walkTower(Walker& w) {
    if (!openBy(w, "ScrollView/btn_tower", "TowerView")) return false;
    if (!w.shotTop()) return false;
    if (!commonDialog(w, "bg/btn_about", "tower")) return false;
    if (shownInTop(w, "bg/btn_opeation") && textIn(inTop(w, "bg/btn_opeation/txt")) == "领取") {
        if (!openBy(w, "bg/btn_opeation", "AwardThreeView")) return false;
        if (!w.shotTop("tower")) return false;
        if (!closeBy(w, "bg/btn_one", "AwardThreeView")) return false;
        if (!w.expect("TowerView") || !w.shotTop("claimed")) return false;
    }
    if (!openBy(w, "bg/panel/btn", "ChallengeView")) return false;
    if (!w.shotTop("tower")) return false;
    if (!tapTop(w, "bg/btn_challenge", "CombatView")) return false;
    if (!fightThrough(w, "tower")) return false;
    if (!afterBattle(w, "TowerView", "tower")) return false;
    if (!w.shotTop("climbed")) return false;
    // The next floor, answered wrongly: lost, with the advice.
    if (!openBy(w, "bg/panel/btn", "ChallengeView")) return false;
    if (!tapTop(w, "bg/btn_challenge", "CombatView")) return false;
    if (!fightThrough(w, "", false)) return false;
    if (!afterBattle(w, "TowerView", "tower")) return false;
    return closeBy(w, "bg/btn_close", "TowerView");
}

bool walkContest(Walker& w) {
    if (!openBy(w, "ScrollView/btn_match", "MatchView")) return false;
    if (!w.shotTop()) return false;
    if (!commonDialog(w, "bg/btn_about", "contest")) return false;
    if (shownInTop(w, "bg/btn_match")) {
        if (!tapTop(w, "bg/btn_match", "CombatView")) return false;
        if (!fightThrough(w, "contest")) return false;
        if (!afterBattle(w, "MatchView", "contest") || !w.shotTop("matched")) return false;
    }
    if (!openBy(w, "bg/btn_reward", "TitleRewardView")) return false;
    if (!w.shotTop()) return false;
    if (shownInTop(w, "bg/btn_reward")) {
        if (!tapTop(w, "bg/btn_reward", "AwardView") || !takeAward(w, "title", "TitleRewardView"))
            return false;
        if (!w.shotTop("claimed")) return false;
    }
    if (!closeBy(w, "bg/btn_close", "TitleRewardView")) return false;
    return closeBy(w, "bg/btn_close", "MatchView");
}

}  // namespace

bool tourOutings(Walker& w) {
    if (!openFromHome(w, "btn_travel", "TravelView")) return false;
    if (!w.shotTop()) return false;
    if (!walkTrips(w) || !w.expect("TravelView")) return false;
    if (!walkMuseum(w) || !w.expect("TravelView")) return false;
    // The menu's list holds more than it shows: the lower entries come into view after a swipe up.
    if (!dragTop(w, "ScrollView", {0, 150}, "TowerView")) return false;
    if (!walkTower(w) || !w.expect("TravelView")) return false;
    if (!walkContest(w) || !w.expect("TravelView")) return false;
    return closeBy(w, "bg/btn_close", "TravelView");
}

}  // namespace tour
