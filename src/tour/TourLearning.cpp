#include <string>

#include "tour/Areas.h"
#include "tour/TopSteps.h"

namespace tour {
namespace {

using steps::answerTopic;
using steps::closeTop;
using steps::firstShown;
using steps::onTop;
using steps::reach;
using steps::reachFromHome;
using steps::reachInScroll;
using steps::tapOnTop;
using steps::tapTableRow;

// The award dialog that a claim or a win opened, photographed as `state`, taken with its confirm
// button; `back` is the screen it leaves on top.
bool takeAward(Walker& w, const std::string& state, const std::string& back) {
    if (!w.expect("AwardView") || !w.shotTop(state)) return false;
    return closeTop(w, "AwardView", "bg/btn_confirm") && w.expect(back);
}

// A learning task answered right, then the reward of the next milestone claimed.
bool learningTask(Walker& w) {
    if (!reachInScroll(w, "scrollView", "btn_learn", "LearnTestView") || !w.shotTop()) return false;
    // The first task is open to every player.
    if (!tapTableRow(w, "bg/panel/tableView", 0)) return false;
    if (!w.expect("TopicView") || !w.shotTop()) return false;
    if (!answerTopic(w, true) || !takeAward(w, "", "LearnTestView")) return false;

    if (!reach(w, "bg/btn_mileage", "LearnRecordView") || !w.shotTop()) return false;
    auto claim = firstShown(onTop(w, "bg/listview"), "btn_learn");
    if (!claim) return w.fail("LearnRecordView shows no milestone to claim");
    if (!w.tapNode(claim, "a milestone's claim on LearnRecordView")) return false;
    if (!takeAward(w, "milestone", "LearnRecordView")) return false;
    return closeTop(w, "LearnRecordView") && closeTop(w, "LearnTestView") && w.expect("KnowledgeView");
}

bool knowledgeMenu(Walker& w) {
    if (!reachFromHome(w, "btn_knowledge", "KnowledgeView") || !w.shotTop()) return false;
    return learningTask(w) && closeTop(w, "KnowledgeView", "btn_close");
}

// One tower battle from the challenge card: answered right it climbs a floor and shows the floor's
// prizes; answered wrong it is lost and the failure's advice shows.
bool towerBattle(Walker& w, bool right) {
    if (!reach(w, "bg/panel/btn", "ChallengeView")) return false;
    if (right && !w.shotTop()) return false;
    if (!reach(w, "bg/btn_challenge", "CombatView")) return false;
    // Before its first question comes up over it.
    if (right && !w.shot("CombatView")) return false;
    if (!w.expect("TopicView")) return false;
    if (right && !w.shotTop("battle")) return false;
    if (!answerTopic(w, right)) return false;
    if (right) {
        // Halfway through the replay of the bouts.
        w.pass(2.5);
        if (w.topName() != "CombatView") return w.fail("CombatView closed before its bouts were shown");
        if (!w.shot("CombatView", "bouts")) return false;
        return takeAward(w, "battle", "TowerView");
    }
    if (!w.expect("ChallengeFailView") || !w.shotTop()) return false;
    // Its advice leads to the knowledge menu, opened over the tower.
    if (!reach(w, "bg/Panel_1/btn_book", "KnowledgeView") || !w.expectGone("ChallengeFailView")) return false;
    return closeTop(w, "KnowledgeView", "btn_close") && w.expect("TowerView");
}

// One contest match won: the star card, then the match's prizes.
bool contestMatch(Walker& w) {
    // The match button comes with the current rank's page.
    if (!w.settle(0.5) || !reach(w, "bg/btn_match", "CombatView")) return false;
    if (!answerTopic(w, true)) return false;
    if (!w.expect("RewardStarView") || !w.shotTop()) return false;
    if (!closeTop(w, "RewardStarView", "panel/btn_close")) return false;
    return takeAward(w, "contest", "MatchView");
}

// The battles are fought in the tower and the contest, reached through the outings menu.
bool battles(Walker& w) {
    if (!reachFromHome(w, "btn_travel", "TravelView")) return false;
    if (!reachInScroll(w, "ScrollView", "btn_tower", "TowerView")) return false;
    if (!towerBattle(w, true) || !towerBattle(w, false)) return false;
    if (!closeTop(w, "TowerView") || !w.expect("TravelView")) return false;
    if (!reachInScroll(w, "ScrollView", "btn_match", "MatchView")) return false;
    if (!contestMatch(w)) return false;
    return closeTop(w, "MatchView") && closeTop(w, "TravelView");
}

}  // namespace

bool tourLearning(Walker& w) {
    return knowledgeMenu(w) && battles(w) && w.settle();
}

}  // namespace tour
