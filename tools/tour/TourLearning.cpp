#include <string>

#include "tour/Areas.h"
#include "tour/TopScreen.h"

namespace tour {
namespace {

// A learning task answered right, then the reward of the next milestone claimed.
bool learningTask(Walker& w) {
    if (!openInScroll(w, "scrollView", "btn_learn", "LearnTestView") || !w.shotTop()) return false;
    // The first task is open to every player.
    auto task = tableRow(w, "bg/panel/tableView", 0);
    if (!task) return w.fail("could not reach TopicView: no task is shown on LearnTestView");
    if (!w.tapNode(task, "the first task of LearnTestView")) return false;
    if (!w.expect("TopicView") || !w.shotTop()) return false;
    if (!answerTopic(w, true) || !takeAward(w, "", "LearnTestView")) return false;

    if (!openBy(w, "bg/btn_mileage", "LearnRecordView") || !w.shotTop()) return false;
    auto claims = shownNamed(inTop(w, "bg/listview"), "btn_learn");
    if (claims.empty())
        return w.fail("could not reach AwardView: LearnRecordView shows no milestone to claim");
    if (!w.tapNode(claims.front(), "a milestone's claim on LearnRecordView")) return false;
    if (!takeAward(w, "milestone", "LearnRecordView")) return false;
    return closeBy(w, "bg/btn_close", "LearnRecordView") && closeBy(w, "bg/btn_close", "LearnTestView") &&
           w.expect("KnowledgeView");
}

bool knowledgeMenu(Walker& w) {
    if (!openFromHome(w, "btn_knowledge", "KnowledgeView") || !w.shotTop()) return false;
    return learningTask(w) && closeBy(w, "btn_close", "KnowledgeView");
}

// One tower battle from the challenge card: answered right it climbs a floor and shows the floor's
// prizes; answered wrong it is lost and the failure's advice shows.
bool towerBattle(Walker& w, bool right) {
    if (!openBy(w, "bg/panel/btn", "ChallengeView")) return false;
    if (right && !w.shotTop()) return false;
    if (!openBy(w, "bg/btn_challenge", "CombatView")) return false;
    // Before its first question comes up over it.
    if (right && !w.shot("CombatView")) return false;
    if (!w.expect("TopicView")) return false;
    if (right && !w.shotTop("battle")) return false;
    if (!answerTopic(w, right)) return false;
    if (right) {
        // Mid-bout: a hit's number risen a little way over its figure.
        auto hitRising = [&] {
            for (const char* name : {"tv_blood1", "tv_blood2"})
                if (auto t = inTop(w, name); t && t->isVisibleInTree() && t->getOpacity() == 255) return true;
            return false;
        };
        if (!w.until(hitRising) || w.topName() != "CombatView")
            return w.fail("CombatView closed before its bouts were shown");
        w.pass(0.2);
        if (!w.shot("CombatView", "bouts")) return false;
        return takeAward(w, "battle", "TowerView");
    }
    if (!w.expect("ChallengeFailView") || !w.shotTop()) return false;
    // Its advice leads to the knowledge menu, opened over the tower.
    if (!openBy(w, "bg/Panel_1/btn_book", "KnowledgeView") || !w.expectGone("ChallengeFailView"))
        return false;
    return closeBy(w, "btn_close", "KnowledgeView") && w.expect("TowerView");
}

// One contest match won: the star card, then the match's prizes.
bool contestMatch(Walker& w) {
    // The match button comes with the current rank's page.
    if (!w.settle(0.5) || !openBy(w, "bg/btn_match", "CombatView")) return false;
    if (!answerTopic(w, true)) return false;
    if (!w.expect("RewardStarView") || !w.shotTop()) return false;
    if (!closeBy(w, "panel/btn_close", "RewardStarView")) return false;
    return takeAward(w, "contest", "MatchView");
}

// The battles are fought in the tower and the contest, reached through the outings menu.
bool battles(Walker& w) {
    if (!openFromHome(w, "btn_travel", "TravelView")) return false;
    if (!openInScroll(w, "ScrollView", "btn_tower", "TowerView")) return false;
    if (!towerBattle(w, true) || !towerBattle(w, false)) return false;
    if (!closeBy(w, "bg/btn_close", "TowerView") || !w.expect("TravelView")) return false;
    if (!openInScroll(w, "ScrollView", "btn_match", "MatchView")) return false;
    if (!contestMatch(w)) return false;
    return closeBy(w, "bg/btn_close", "MatchView") && closeBy(w, "bg/btn_close", "TravelView");
}

}  // namespace

bool tourLearning(Walker& w) {
    return knowledgeMenu(w) && battles(w) && w.settle();
}

}  // namespace tour
