/*
 * Feeds the task screen and the milestone screen replies whose fields have unexpected JSON types,
 * then checks what is drawn and what is sent back. Each case registers a reply, opens its screen
 * through UIHelp, settles, then registers the next reply for the same path before the refresh or
 * click that reads it, so the order of these steps matters. Request counts run on through a case,
 * so a later expected total builds on the earlier clicks.
 */
#include <functional>

#include "Appdf.h"
#include "app/views/common/TopicView.h"
#include "app/views/knowledge/LearnRecordView.h"
#include "app/views/knowledge/LearnTestView.h"
#include "stage/ui/ListView.h"
#include "stage/ui/TableView.h"
#include "support/LoggedInTest.h"

using namespace testsupport;
using nlohmann::json;

namespace {

// Replies of the wrong type on the learning tasks and milestones: texts where numbers are, true,
// null, records where lists are, entries that are no records. Each screen reads them with the
// lenient readers, sends back only ids as they were sent, and goes on.
class KnowledgeWrongTypesTest : public LoggedInTest {
protected:
    void SetUp() override {
        LoggedInTest::SetUp();
        on("POST", "/question/saveQuestion", ok(nullptr));
        on("GET", "/player/playerDetail", ok({{"coin", 5}, {"isVip", 0}}));
    }
    // A null view gives a null node here instead of being dereferenced.
    static stage::NodePtr in(const std::shared_ptr<ViewBase>& v, const std::string& p) {
        return v ? v->getRootNode()->findPath(p) : nullptr;
    }
    // An absent row, an absent child and a hidden child all give false, so a false result does not
    // tell that the row exists.
    static bool shows(const stage::NodePtr& row, const char* name) {
        auto n = row ? row->findByName(name) : nullptr;
        return n && n->isVisible();
    }
};

TEST_F(KnowledgeWrongTypesTest, TasksAndMilestonesReadWrongTypesLenientlyAndSendNoMadeUpIds) {
    runCases({
        {"tasks: a record for the list, then entries of every kind",
         [&] {
             on("GET", "/general/task/record/list", ok({{"id", 1}, {"status", 1}}));
             auto tasks = UIHelp::getInstance()->showLayer<LearnTestView>();
             settle();
             // The record has two members, yet they must not be counted as two tasks.
             EXPECT_EQ(tasks->taskData->size(), 0u);
             on("GET", "/general/task/record/list",
                ok(json::array({7,
                                "x",
                                nullptr,
                                {{"id", "t9"},
                                 {"title", 12},
                                 {"status", "1"},
                                 {"vipLevel", true},
                                 {"drops", {{"code", "icon_jinbi.png"}, {"value", 3}}}},
                                {{"status", true}}})));
             tasks->refresh();
             settle();
             // Entries that are no records keep their places, so the index of a task still matches
             // its place in the reply.
             ASSERT_EQ(tasks->taskData->size(), 5u);
             // The table holds only the rows in view.
             auto row = [&](int i) {
                 // A row out of view has no cell, so the table is scrolled first: rows 3 and 4 to
                 // the bottom, rows 0 to 2 to the top.
                 if (!tasks->tableView->cellAtIndex(i)) {
                     if (i >= 3)
                         tasks->tableView->jumpToBottom();
                     else
                         tasks->tableView->jumpToTop();
                 }
                 auto cell = tasks->tableView->cellAtIndex(i);
                 return cell ? cell->getChildByName("item") : nullptr;
             };
             // "1" is status 1; vipLevel true reads -1, below a member's level: open to all.
             EXPECT_TRUE(shows(row(3), "btn_learn"));
             EXPECT_EQ(textOf(row(3)->findByName("tip")), "");
             EXPECT_FALSE(shows(row(3), "txt_1")) << "drops that are a record show no reward";
             // true reads -1: no status of the table.
             for (int i : {0, 1, 2}) {
                 EXPECT_FALSE(shows(row(i), "btn_learn"));
                 EXPECT_FALSE(shows(row(i), "tip_end"));
             }
             // clickItemCell counts from 1, so these are entries 0, 1, 2 and 4. None has status 1,
             // so no question may be asked for.
             for (int i : {1, 2, 3, 5}) tasks->clickItemCell(i, nullptr);
             settle();
             EXPECT_EQ(sent("/question/getOneQuestion"), 0u);
             // A group that is a list has no questions: no dialog.
             on("GET", "/question/getOneQuestion", ok(json::array({question("题", 1, {1, 2})})));
             tasks->clickItemCell(4, nullptr);
             settle();
             EXPECT_EQ(sent("/question/getOneQuestion"), 1u);
             EXPECT_FALSE(top<TopicView>());
             // A group whose id is true: the task's id and the group's go back as sent.
             on("GET", "/question/getOneQuestion",
                ok({{"id", true}, {"questions", json::array({question("题", 1, {1, 2})})}}));
             // Registered before the answer is given, because answering leads to this request.
             on("POST", "/general/task/record/finish", ok({{"code", "x"}}));
             tasks->clickItemCell(4, nullptr);
             settle();
             ASSERT_TRUE(top<TopicView>());
             ASSERT_TRUE(answer(0));
             advance(1.05);
             advance(0.5);
             settle();
             auto body = last("/general/task/record/finish").json;
             ASSERT_TRUE(body);
             // The id stays the text it was.
             EXPECT_EQ((*body)["taskRecordId"], "t9");
             EXPECT_EQ((*body)["awardRatio"], 1);
             // The group id stays a boolean here, although true reads as -1 where a number is
             // wanted.
             EXPECT_EQ(last("/question/saveQuestion").json,
                       json::array({{{"playerId", kPlayer}, {"groupId", true}}}));
         }},
        {"milestones: a list for the progress record, then counts as texts and true",
         [&] {
             on("GET", "/general/task/record/progress", ok(json::array({1, 2})));
             auto path = UIHelp::getInstance()->showLayer<LearnRecordView>();
             settle();
             auto list = path->getRootNode()->findAs<stage::ui::ListView>("bg/listview");
             EXPECT_EQ(list->getItemCount(), 0u);
             EXPECT_EQ(textOf(in(path, "bg/txt_num")), "累计做题:0道");
             on("GET", "/general/task/record/progress",
                ok({{"progress", "12"},
                    {"progressBOS",
                     json::array({5,
                                  {{"progressId", "p1"}, {"level", true}, {"status", "2"}, {"drops", "x"}},
                                  {{"progressId", 3}, {"status", true}}})}}));
             path->refresh();
             settle();
             EXPECT_EQ(textOf(in(path, "bg/txt_num")), "累计做题:12道");
             // The bare number 5 also takes a row, so positions follow the reply.
             ASSERT_EQ(list->getItemCount(), 3u);
             EXPECT_FALSE(shows(rowInView(list, 0), "btn_learn"));
             EXPECT_TRUE(shows(rowInView(list, 1), "btn_learn")) << "a status \"2\" is claimable";
             EXPECT_FALSE(shows(rowInView(list, 2), "btn_learn")) << "true reads -1";
             on("GET", "/general/task/record/progressAward", ok("none"));
             // Set before the clicks: the -1 and the empty list checked at the end can come only
             // from a read made after the award.
             on("GET", "/general/task/record/progress", ok({{"progress", true}, {"progressBOS", "x"}}));
             // The second argument is the position counted from 1. The entry 5 has no id, and the
             // third entry's status true is not claimable, so neither click sends a request.
             path->clickItemCell(json(5), 1);
             path->clickItemCell(*appdf::element(*path->taskData, 2), 3);
             settle();
             EXPECT_EQ(sent("/general/task/record/progressAward"), 0u);
             path->clickItemCell(*appdf::element(*path->taskData, 1), 2);
             settle();
             EXPECT_EQ(last("/general/task/record/progressAward").param("progressId"), "p1");
             EXPECT_EQ(textOf(in(path, "bg/txt_num")), "累计做题:-1道");
             // The three rows drawn before must go when the list turns into a text.
             EXPECT_EQ(list->getItemCount(), 0u);
         }},
    });
}

}  // namespace
