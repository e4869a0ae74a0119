/*
 * Tests the task list of LearnTestView and the quiz a task starts. A tap on an open task fetches a
 * group of questions, TopicView asks them, and the share of right answers goes to the finish
 * request. A successful finish brings the award list, the saved group, fresh player details and a
 * reload of the tasks; a failed one brings none of these. SetUp scripts replies for everything but
 * the list, which openTasks takes from the test, and tests script a path again to change its
 * reply.
 */
#include "app/views/knowledge/LearnRecordView.h"
#include "app/views/knowledge/LearnTestView.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/ListView.h"
#include "stage/ui/TableView.h"
#include "support/LoggedInTest.h"

using namespace testsupport;
using nlohmann::json;

namespace {

// Null arguments leave their field out of the task. The level is passed as JSON so that a test can
// also send it as text, as in task(5, 1, "1").
json task(int id, int status, json vipLevel = nullptr, json drops = nullptr) {
    json t = {{"id", id}, {"title", "任务" + std::to_string(id)}, {"status", status}};
    if (!vipLevel.is_null()) t["vipLevel"] = vipLevel;
    if (!drops.is_null()) t["drops"] = drops;
    return t;
}
// Gives a whole successful reply, not just its data. The count can differ from five, and the
// group's id "g-77" is what the save request is expected to send back.
json fiveQuestions(int n = 5) {
    json qs = json::array();
    for (int i = 0; i < n; ++i) qs.push_back(question("题" + std::to_string(i), 1, {1, 2}));
    return ok({{"id", "g-77"}, {"questions", qs}});
}

class LearnTasksTest : public LoggedInTest {
protected:
    // The base SetUp has to come first, since the scripts need its server. A test that calls on
    // again for one of these paths gets its own reply instead.
    void SetUp() override {
        LoggedInTest::SetUp();
        on("POST", "/question/saveQuestion", ok(nullptr));
        on("GET", "/player/playerDetail", ok({{"coin", 5}, {"isVip", 0}}));
        on("POST", "/general/task/record/finish",
           ok(json::array({{{"code", "icon_jinbi.png"}, {"value", 30}}})));
        on("GET", "/question/getOneQuestion", fiveQuestions());
    }
    // Replaces the whole detail object, not just this field. The tests call it before openTasks,
    // so that the rows are drawn with the right membership.
    void setVip(bool vip) { GlobalUserItem::instance().userDetail = {{"isVip", vip ? 1 : 0}}; }
    // The list is scripted before the layer is shown, because opening the screen requests it;
    // after settle the rows can be looked up.
    std::shared_ptr<LearnTestView> openTasks(const json& list) {
        on("GET", "/general/task/record/list", ok(list));
        screen = UIHelp::getInstance()->showLayer<LearnTestView>();
        settle();
        return screen;
    }
    // Brings the row into view first: the table holds only the rows in view.
    stage::NodePtr row(int index) {
        // Scrolls only when the row has no cell. Rows 0 to 2 are sought at the top and later ones
        // at the bottom, which suits the lists of up to six tasks used here; in a much longer list
        // a middle row might be reached by neither jump.
        if (screen->tableView && !screen->tableView->cellAtIndex(index)) {
            if (index >= 3)
                screen->tableView->jumpToBottom();
            else
                screen->tableView->jumpToTop();
        }
        auto cell = screen->tableView ? screen->tableView->cellAtIndex(index) : nullptr;
        return cell ? cell->getChildByName("item") : nullptr;
    }
    bool shows(int index, const char* name) {
        auto r = row(index);
        auto n = r ? r->findByName(name) : nullptr;
        return n && n->isVisible();
    }
    void tapRow(int index) {
        // Calling row first matters beyond the check: it scrolls the row into view, so that the
        // cell looked up next exists.
        ASSERT_TRUE(row(index));
        auto cell = screen->tableView->cellAtIndex(index);
        ASSERT_TRUE(cell);
        tapAt(cell->convertToWorldSpace({160, 50}));
    }
    // Answers every question of the dialog on top: `right` of them right (the first option is right).
    void takeQuiz(int right, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        // Lets the questions arrive and the dialog open. If none opens, as when the request fails,
        // the loop is skipped and nothing is answered.
        settle();
        int n = 0;
        while (top<TopicView>()) {
            // With 3 right of 5 the chosen options are 0, 0, 0, 1, 1.
            ASSERT_TRUE(answer(n++ < right ? 0 : 1));
            advance(1.05);
            // Stops after eleven answers, so a dialog that does not close cannot keep the test
            // running forever.
            if (n > 10) break;
        }
        advance(0.5);
        // A test that holds a reply passes a short limit, since waiting longer would not bring it.
        settle(limit);
    }
    bool tapIn(const std::string& p) { return tapNode(screen->getRootNode()->findPath(p)); }
    std::shared_ptr<LearnTestView> screen;
};

TEST_F(LearnTasksTest, RowsShowStatusMembershipAndRewards) {
    json coin = {{"code", "icon_jinbi.png"}, {"value", 30}};
    json heart = {{"code", "heart.png"}, {"value", "2"}};
    // Levels absent, 1 and 0, rewards as numbers and as text, an empty reward list and an unknown
    // status 9 are all covered by these six tasks.
    json list = json::array({task(1, 1), task(2, 1, 1), task(3, 1, 0, json::array({coin})),
                             task(4, 2, nullptr, json::array({coin, heart, coin})),
                             task(5, 3, nullptr, json::array()), task(6, 9)});
    struct Row {
        bool learn, vip, end;
        std::string txt1, txt2;
    };
    for (bool member : {false, true}) {
        SCOPED_TRACE(member);
        setVip(member);
        openTasks(list);
        // The requests are not cleared between the two passes, so the second opening brings the
        // total to 2.
        EXPECT_EQ(sent("/general/task/record/list"), member ? 2u : 1u);
        auto req = last("/general/task/record/list");
        EXPECT_EQ(req.param("playerId"), "7");
        EXPECT_EQ(req.param("bizType"), "1");
        // Membership changes only the second row, whose level is 1: members get the learn button,
        // others the vip one. Level 0 is open to both. The fourth task has three rewards, and its
        // two texts show the first two, 30 and 2. Status 9 shows neither a button nor the end
        // mark.
        std::vector<Row> rows = {
            {true, false, false, "", ""},   {member, !member, false, "", ""},
            {true, false, false, "30", ""}, {false, false, false, "30", "2"},
            {false, false, true, "", ""},   {false, false, false, "", ""},
        };
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(row(i));
            EXPECT_EQ(textOf(row(i)->findByName("tip")), "任务" + std::to_string(i + 1));
            EXPECT_EQ(shows(i, "btn_learn"), rows[i].learn);
            EXPECT_EQ(shows(i, "btn_vip"), rows[i].vip);
            EXPECT_EQ(shows(i, "tip_end"), rows[i].end);
            EXPECT_EQ(shows(i, "txt_1"), !rows[i].txt1.empty());
            EXPECT_EQ(shows(i, "txt_2"), !rows[i].txt2.empty());
            if (!rows[i].txt1.empty()) {
                EXPECT_EQ(textOf(row(i)->findByName("txt_1")), rows[i].txt1);
            }
            if (!rows[i].txt2.empty()) {
                EXPECT_EQ(textOf(row(i)->findByName("txt_2")), rows[i].txt2);
            }
        }
        // the missing icon leaves the row's default picture
        auto pic = std::dynamic_pointer_cast<stage::ui::ImageView>(row(3)->findPath("txt_2/Image_1"));
        EXPECT_EQ(pic->getPictureName(), "img_gold.png");
        EXPECT_TRUE(logContains("缺少资源icon/heart.png"));
        screen->removeFromParent();
    }
}

TEST_F(LearnTasksTest, OnlyOpenNotStartedTasksStart) {
    // Tasks 2 and 5 need membership, one with level 2 and one with the level as text "1". Being a
    // member opens both, although setVip stores isVip as 1, so the level is not a rank to be
    // reached.
    json list = json::array({task(1, 1), task(2, 1, 2), task(3, 2), task(4, 3), task(5, 1, "1")});
    struct Case {
        bool member;
        int row;
        bool starts;
    } cases[] = {{false, 0, true},  {false, 1, false}, {false, 2, false}, {false, 3, false},
                 {false, 4, false}, {true, 1, true},   {true, 4, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.member) + " row " + std::to_string(c.row));
        setVip(c.member);
        // Cleared before the opening so that each case counts only its own requests.
        server->clearRequests();
        openTasks(list);
        tapRow(c.row);
        settle();
        EXPECT_EQ(sent("/question/getOneQuestion"), c.starts ? 1u : 0u);
        EXPECT_TRUE(soundsPlayed().empty());  // a row tap has no click sound
        // A case that starts leaves its quiz on top, which has to go before the next case looks
        // for a dialog.
        if (auto dialog = top<TopicView>()) dialog->removeFromParent();
        screen->removeFromParent();
    }
}

TEST_F(LearnTasksTest, ShareOfRightAnswersGoesToTheFinish) {
    struct Case {
        int questions, right;
        // The ratio is right answers over all questions, so 3 of 5 gives 0.6 and 2 of 4 gives 0.5.
        double ratio;
    } cases[] = {{5, 3, 0.6}, {5, 5, 1}, {5, 0, 0}, {4, 2, 0.5}, {1, 1, 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.right) + "/" + std::to_string(c.questions));
        server->clearRequests();
        on("GET", "/question/getOneQuestion", fiveQuestions(c.questions));
        openTasks(json::array({task(41, 1)}));
        tapRow(0);
        // Checked before takeQuiz, whose first step settles and lets the questions arrive.
        EXPECT_TRUE(popWaitShowing());
        takeQuiz(c.right);
        ASSERT_EQ(sent("/general/task/record/finish"), 1u);
        closeAwardLists();
        auto body = *last("/general/task/record/finish").json;
        // The body holds nothing besides the ratio and the task's id.
        EXPECT_EQ(body.size(), 2u);
        EXPECT_NEAR(body["awardRatio"].get<double>(), c.ratio, 1e-9);
        EXPECT_EQ(body["taskRecordId"], 41);
        screen->removeFromParent();
    }
}

TEST_F(LearnTasksTest, FinishRoadAndTheOldRowStillStartsBeforeTheReload) {
    openTasks(json::array({task(41, 1), task(42, 1)}));
    // Scripted after the first list has been drawn, so only the reload sees task 41 as finished.
    // Holding it opens the gap in which the old row is still on screen.
    on("GET", "/general/task/record/list", ok(json::array({task(41, 3), task(42, 1)})));
    server->hold(path("/general/task/record/list"));
    tapRow(0);
    takeQuiz(3, std::chrono::milliseconds(300));  // the list stays held
    // award, save, details and the list, all in flight together
    EXPECT_TRUE(logContains("award list: [{\"code\":\"icon_jinbi.png\",\"value\":30}]"));
    EXPECT_EQ(closeAwardLists(), kAwardDialog);
    // The save names the group by the id that came with the questions, together with the player.
    EXPECT_EQ(last("/question/saveQuestion").json,
              json::array({{{"playerId", kPlayer}, {"groupId", "g-77"}}}));
    EXPECT_EQ(sent("/player/playerDetail"), 1u);
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
    // Until the list comes the finished task's row keeps its old look and still takes a tap.
    tapRow(0);
    settle(std::chrono::milliseconds(300));
    EXPECT_EQ(sent("/question/getOneQuestion"), 2u);
    ASSERT_TRUE(top<TopicView>());
    top<TopicView>()->removeFromParent();
    server->release(path("/general/task/record/list"));
    settle();
    EXPECT_TRUE(shows(0, "tip_end"));
    // The second quiz was removed before it was answered, so no further finish was sent.
    EXPECT_EQ(sent("/general/task/record/finish"), 1u);
    tapRow(0);
    settle();
    // Now the row is drawn as finished and its tap fetches nothing, so the count stays at 2. The
    // tap on the other task raises it to 3, which shows that the list still takes taps.
    EXPECT_EQ(sent("/question/getOneQuestion"), 2u);
    tapRow(1);
    settle();
    EXPECT_EQ(sent("/question/getOneQuestion"), 3u);
}

TEST_F(LearnTasksTest, FailuresLeaveTheTaskOpen) {
    struct Case {
        const char* what;
        bool questionsFail, emptyGroup, finishFail;
    } cases[] = {
        {"questions fail", true, false, false},
        {"a group without questions", false, true, false},
        {"finish fails", false, false, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->clearRequests();
        on("GET", "/question/getOneQuestion",
           c.questionsFail ? failed("出题失败")
           : c.emptyGroup  ? ok({{"id", 1}, {"questions", json::array()}})
                           : fiveQuestions());
        on("POST", "/general/task/record/finish", c.finishFail ? failed("领取失败") : ok(json::array()));
        openTasks(json::array({task(41, 1)}));
        tapRow(0);
        takeQuiz(2);
        // Only the last case reaches a quiz that can be completed. In the other two no questions
        // can be answered, so there is nothing to finish.
        EXPECT_EQ(sent("/general/task/record/finish"), c.finishFail ? 1u : 0u);
        EXPECT_EQ(sent("/question/saveQuestion"), 0u);
        EXPECT_EQ(sent("/player/playerDetail"), 0u);
        // This one request is the opening's; a failure does not reload the list.
        EXPECT_EQ(sent("/general/task/record/list"), 1u);
        EXPECT_FALSE(logContains("award list:"));
        if (!c.emptyGroup) {
            EXPECT_EQ(toasts().back(), c.questionsFail ? "出题失败" : "领取失败");
        }
        // the task can be taken again
        on("GET", "/question/getOneQuestion", fiveQuestions());
        tapRow(0);
        settle();
        // The failed attempt and the new one each fetched questions, so the row stayed open to a
        // tap.
        EXPECT_EQ(sent("/question/getOneQuestion"), 2u);
        if (auto d = top<TopicView>()) d->removeFromParent();
        screen->removeFromParent();
    }
}

TEST_F(LearnTasksTest, ClosedDuringTheFinishNothingFollows) {
    openTasks(json::array({task(41, 1)}));
    server->hold(path("/general/task/record/finish"));
    tapRow(0);
    settle();
    int n = 0;
    // The quiz is answered here by hand instead of through takeQuiz, which would end by settling
    // while the finish is held. The limit of ten answers guards against a dialog that stays open.
    while (top<TopicView>() && n < 10) {
        ASSERT_TRUE(answer(0));
        advance(1.05);
        ++n;
    }
    advance(0.5);
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
    nextSecond();
    ASSERT_TRUE(tapIn("bg/btn_close"));
    EXPECT_FALSE(screen->getParent());
    // Drops the fixture's own reference before the reply is released, so the test itself does not
    // keep the closed screen alive when the answer comes in.
    screen.reset();
    server->release(path("/general/task/record/finish"));
    settle();
    EXPECT_EQ(sent("/question/saveQuestion"), 0u);
    EXPECT_EQ(sent("/player/playerDetail"), 0u);
    EXPECT_EQ(sent("/general/task/record/list"), 1u);  // no reload
    EXPECT_FALSE(logContains("award list:"));
}

TEST_F(LearnTasksTest, ButtonsAndScreenshot) {
    json coin = {{"code", "icon_jinbi.png"}, {"value", 30}};
    json heart = {{"code", "ui_heart.png"}, {"value", 2}};
    setVip(false);
    openTasks(json::array({task(1, 1, nullptr, json::array({heart, coin})),
                           task(2, 1, 1, json::array({coin})), task(3, 3, nullptr, json::array({heart}))}));
    advance(0.3);
    screenshot("battle_task_list.png");
    // Scripted before the tap, because the milestone screen requests its path as soon as it opens.
    on("GET", "/general/task/record/progress", ok({{"progress", 3}, {"progressBOS", json::array()}}));
    nextSecond();
    ASSERT_TRUE(tapIn("bg/btn_mileage"));
    EXPECT_TRUE(top<LearnRecordView>());
    settle();
    top<LearnRecordView>()->removeFromParent();
    EXPECT_EQ(sent("/general/task/record/list"), 1u);  // coming back does not reload
    nextSecond();
    ASSERT_TRUE(tapIn("bg/btn_close"));
    EXPECT_FALSE(screen->getParent());
}

}  // namespace
