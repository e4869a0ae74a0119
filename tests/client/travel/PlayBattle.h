#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "TravelFixture.h"
#include "app/views/CombatView.h"
#include "app/views/common/TopicView.h"
#include "support/LoggedInTest.h"

namespace traveltest {

// The question battle scripted on the fake server: both sides, one question, and a bout reply that
// ends the battle with `bout` (combatResult 1 won, 2 lost, and whatever else the reply carries).
class BattleFixture : public TravelFixture {
protected:
    void scriptBattle(const std::string& enterMethod, const std::string& enterPath,
                      const std::string& boutPath, const json& bout) {
        on(enterMethod, enterPath,
           ok({{"bizData", {{"watchRole", {{"score", 100}}}, {"fightRole", {{"score", 80}}}}}}));
        on("GET", "/question/getOneQuestion",
           ok({{"id", 901}, {"questions", json::array({testsupport::question("1+1=?", 2, {2, 3})})}}));
        on("POST", "/question/saveQuestion", ok(nullptr));
        json reply = {{"boutNum", 1}, {"sessions", json::array()}};
        reply.update(bout);
        on("POST", boutPath, ok(reply));
    }
    // Answers the battle's questions with option `option` (from 0) until it has closed; false when it
    // is still open after a minute.
    bool playBattle(std::size_t option = 0) {
        for (int n = 0; n < 60; ++n) {
            settle();
            if (!top<CombatView>()) return true;
            if (auto topic = top<TopicView>()) {
                auto bottom = topic->getRootNode()->findByName("bottom");
                if (bottom && bottom->getChildren().size() > option) {
                    nextSecond();
                    tapNode(bottom->getChildren()[option]);
                }
            }
            advance(1);
        }
        return !top<CombatView>();
    }
};

}  // namespace traveltest
