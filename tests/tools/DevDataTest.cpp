/*
 * Plays battles of three kinds to their end and opens two learning screens, all fed by canned
 * server replies. The battle test shows the view, lets it settle, answers the questions on top and
 * moves time on until the view has left its parent, then checks the outcome passed to the
 * callback.
 */
#include "app/views/CombatView.h"
#include "app/views/common/ChallengeFailView.h"
#include "app/views/knowledge/LearnRecordView.h"
#include "app/views/knowledge/LearnTestView.h"
#include "support/DevServerData.h"
#include "support/LoggedInTest.h"

using namespace testsupport;
using nlohmann::json;

namespace {

// The development server's canned replies carry whole battles and tasks through.
class DevDataTest : public DevServerDataTest<LoggedInTest> {
protected:
    // Answers every question the dialogs on top ask.
    void answerAll() {
        // The bound of ten ends the loop even if a question never leaves the top.
        for (int n = 0; top<TopicView>() && n < 10; ++n) {
            ASSERT_TRUE(answer(0));
            advance(1.05);
        }
        advance(0.5);
        settle();
    }
};

TEST_F(DevDataTest, EachKindOfBattleEnds) {
    struct Case {
        CombatView::FightType type;
        bool won;
    } cases[] = {{CombatView::FIGHT_TYPE_TRAVEL, true},
                 {CombatView::FIGHT_TYPE_TOWER, true},
                 {CombatView::FIGHT_TYPE_MATCH, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        std::vector<json> outcomes;
        ViewArgs args;
        args.values = std::make_shared<json>(json{{"fromPage", c.type}});
        args.data = std::make_shared<json>(json{{"eventId", 1}, {"playerCustomsId", 2}});
        args.callbacks["cb"] = [&](const Json& o) { outcomes.push_back(o); };
        auto battle = UIHelp::getInstance()->showLayer<CombatView>(std::move(args));
        settle();
        advance(2.05);
        settle();
        answerAll();
        // At most 120 steps of 0.5, so a battle that stays open cannot hang the test.
        for (int i = 0; i < 120 && battle->getParent(); ++i) advance(0.5);
        // A callback that ran twice fails here just as one that never ran.
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0]["combatResult"], c.won);
        if (auto fail = top<ChallengeFailView>()) fail->removeFromParent();
        // Closing the dialogs also clears the way for the next case.
        EXPECT_EQ(closeAwardLists(), c.type == CombatView::FIGHT_TYPE_TOWER ? kAwardDialog : 0u);
    }
}

TEST_F(DevDataTest, TasksAndMilestonesDraw) {
    auto tasks = UIHelp::getInstance()->showLayer<LearnTestView>();
    settle();
    EXPECT_EQ(tasks->taskData->size(), 5u);
    auto path = UIHelp::getInstance()->showLayer<LearnRecordView>();
    settle();
    EXPECT_EQ(path->taskData->size(), 4u);
    EXPECT_EQ(textOf(path->getRootNode()->findPath("bg/txt_num")), "累计做题:46道");
}

}  // namespace
