/*
 * Moves learning tasks and milestones through their statuses and pays their rewards. Finishing a
 * task credits its drops, scaled by the ratio in the request, and adds to a running question
 * count; that count opens milestones, which progressAward then pays once each. Both steps work on
 * the same kept progress document, so a milestone opened by one request can be claimed by the
 * next.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "PlayerRecords.h"

// The learning tasks, their rewards in the share of right answers, and the milestones they reach.
namespace devserver::players {
namespace {

// Each finished task counts as this many questions, whatever the share of right answers.
constexpr int kQuestionsPerTask = 5;

Reply taskList(State& s, Player& p, const RecordedRequest& r) {
    return kept(s, p, r, "general/task/record/list.json");
}

Reply finishTask(State& s, Player& p, const RecordedRequest& r) {
    json* task = entryWith(doc(s, p, "general/task/record/list.json"), "id", param(r, "taskRecordId"));
    if (!task) return fail("没有这个任务");
    if (count(*task, "status") != 1) return fail("这个任务已经完成了");
    if (count(*task, "vipLevel") >= 1 && !isMember(s, p)) return fail("需要开通会员才能做这个任务");
    // Stays 0 if the request gives no ratio, and the clamp keeps a larger number from paying more
    // than the full reward. A drop of 15 at 0.5 is 7.5, which llround makes 8.
    double ratio = 0;
    if (r.json && r.json->is_object() && (*r.json)["awardRatio"].is_number())
        ratio = std::clamp((*r.json)["awardRatio"].get<double>(), 0.0, 1.0);
    else if (auto q = r.param("awardRatio"))
        ratio = std::clamp(std::atof(q->c_str()), 0.0, 1.0);
    (*task)["status"] = 3;
    // The rewards, in the share of right answers.
    json awards = json::array();
    if (task->value("drops", json()).is_array())
        for (auto& drop : (*task)["drops"])
            awards.push_back(awardItem(text(drop, "code"),
                                       std::llround(static_cast<double>(count(drop, "value")) * ratio)));
    credit(p, awards);
    if (json* progress = doc(s, p, "general/task/record/progress.json"); progress && progress->is_object()) {
        // Only milestones in status 1 are opened, so a claimed one is not offered again. Going
        // from 18 to 23 opens the one at level 20.
        std::int64_t done = count(*progress, "progress") + kQuestionsPerTask;
        (*progress)["progress"] = done;
        if (progress->contains("progressBOS") && (*progress)["progressBOS"].is_array())
            for (auto& m : (*progress)["progressBOS"])
                if (count(m, "status") == 1 && count(m, "level") <= done) m["status"] = 2;
    }
    return ok(awards);
}

Reply progress(State& s, Player& p, const RecordedRequest& r) {
    return kept(s, p, r, "general/task/record/progress.json");
}

Reply progressAward(State& s, Player& p, const RecordedRequest& r) {
    json* milestone = entryWith(listIn(doc(s, p, "general/task/record/progress.json"), "progressBOS"),
                                "progressId", param(r, "progressId"));
    if (!milestone) return fail("没有这个奖励");
    if (count(*milestone, "status") == 3) return fail("已经领取过了");
    // Status 2 is set by finishTask when the count reaches the milestone; 3 marks it paid. Unlike
    // a task's drops, these are paid in full.
    if (count(*milestone, "status") != 2) return fail("做题数量还不够");
    (*milestone)["status"] = 3;
    json awards = json::array();
    if (milestone->value("drops", json()).is_array())
        for (auto& drop : (*milestone)["drops"])
            awards.push_back(awardItem(text(drop, "code"), count(drop, "value")));
    credit(p, awards);
    return ok(awards);
}

}  // namespace

void routeLearning(const Route& route) {
    route("/general/task/record/list", taskList);
    route("/general/task/record/finish", finishTask);
    route("/general/task/record/progress", progress);
    route("/general/task/record/progressAward", progressAward);
}

}  // namespace devserver::players
