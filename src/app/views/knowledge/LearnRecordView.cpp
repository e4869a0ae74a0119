/*
 * Fetches the answered-question count and the milestones, and shows the milestones as rows that
 * alternate between two positions. refresh overwrites the contents of taskData, loadRecord binds
 * it to the rows, and fillRow styles a row from its status. A tap on a claimable row goes through
 * clickItemCell to GetReward, which shows the reward and refreshes, so the new status comes from
 * the server and is not set locally. loadUI must run before refresh, as it creates the row binder
 * that loadRecord uses.
 */
#include "app/views/knowledge/LearnRecordView.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/common/RowBinder.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/common/AwardSeam.h"
#include "extensions/UIImageViewEx.h"
#include "stage/FileUtils.h"
#include "stage/ui/ImageView.h"

namespace {

// A milestone's `status`, read once per row: every code above 1 looks reached, but only exactly 2 can be
// claimed and only exactly 3 counts as claimed.
struct MilestoneStatus {
    bool reached = false, claimable = false, claimed = false;

    // A missing status reads as 0 and leaves all three false. A 2 gives reached and claimable, a 3
    // reached and claimed, a 4 reached alone.
    static MilestoneStatus of(const Json& milestone) {
        double code = appdf::getUserDataValue(milestone, "status").value_or(0);
        return {code > 1, code == 2, code == 3};
    }
};
std::string counterText(double progress) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "累计做题:%lld道", static_cast<long long>(appdf::toInt64(progress)));
    return buf;
}
}  // namespace

void LearnRecordView::onCreate(const ViewArgs&) {
    taskData = std::make_shared<Json>(Json::array());
    progress = 0;
    loadUI();
    refresh();
}

void LearnRecordView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    addCloseButton(child("bg/btn_close"));
    txtNum = child("bg/txt_num");
    rows = RowBinder::create(child("bg/listview"), child("bg/item_demo"),
                             [this](stage::Node& row, const Json& milestone, std::size_t index) {
                                 // The binder counts rows from 0 and fillRow from 1, so the first
                                 // row gets i == 1.
                                 fillRow(row, milestone, index + 1);
                             });
    rows->onTap([this](std::size_t index,
                       const Json& milestone) { clickItemCell(milestone, static_cast<int>(index) + 1); },
                "btn_learn");
    setText(txtNum, "累计做题：0道");
}

void LearnRecordView::refresh() {
    onGetRequest("/general/task/record/progress", {{"playerId", playerId()}, {"bizType", 1}}, false,
                 [this](Json& reply) {
                     const Json& data = replyData(reply);
                     // A reply without a progressBOS array empties the list instead of keeping the
                     // former milestones.
                     const Json* list = appdf::getUserDataTable(data, "progressBOS");
                     *taskData = list && list->is_array() ? *list : Json::array();
                     progress = appdf::getUserDataValue(data, "progress").value_or(0);
                     loadRecord();
                 });
}

void LearnRecordView::loadRecord() {
    rows->bind(taskData);
    setText(txtNum, counterText(progress));
}

void LearnRecordView::fillRow(stage::Node& row, const Json& milestone, std::size_t i) {
    auto line1 = row.findByName("img_line_1"), line2 = row.findByName("img_line_2");
    auto line3 = row.findByName("img_line_3"), line4 = row.findByName("img_line_4");
    auto mid = row.findByName("img_mid"), firstTip = row.findByName("btn_firsttip");
    auto box = row.findByName("img_item_bg");
    auto picture = box ? box->findByName("img_item") : nullptr;
    auto claim = box ? box->findByName("btn_learn") : nullptr;

    show(firstTip, false);
    setText(row.findByName("txt_id"), appdf::plainText(appdf::field(milestone, "level")));
    // Odd rows take line1 and x 50, even rows line2 and x 260: rows 1, 2 and 3 stand at 50, 260
    // and 50, which makes the zig-zag.
    bool odd = i % 2 == 1;
    show(line1, odd);
    show(line2, !odd);
    if (box) box->setPositionX(odd ? 50 : 260);

    const Json* drops = appdf::getUserDataTable(milestone, "drops");
    if (const Json* first = appdf::element(drops, 0); first && picture) {
        if (auto code = appdf::getUserDataString(*first, "code")) {
            auto file = stage::FileUtils::safeJoin("icon", *code);
            auto view = std::dynamic_pointer_cast<stage::ui::ImageView>(picture);
            if (view && file && appdf::isFileExist(*file)) view->loadTexture(*file);
        }
    }
    show(claim, false);
    // Claim button and line4 start hidden and the status turns them on below, so a milestone not
    // reached shows neither.
    show(line4, false);
    auto status = MilestoneStatus::of(milestone);
    if (status.reached) {
        for (auto& l : {line1, line2}) UIImageViewEx::setSpriteFrameEx(l, "ui_line_2.png");
        show(line4, true);
        UIImageViewEx::setSpriteFrameEx(mid, "ui_circle_2.png");
    }
    if (status.claimable) show(claim, true);
    // Only the first row swaps its box for the tip once claimed; a later claimed row keeps its
    // box, without the claim button.
    if (status.claimed && i == 1) {
        show(box, false);
        show(firstTip, true);
    }
    // Nothing follows the last row, so its line3 and line4 go off. This has to come after the
    // status step, which may just have shown line4.
    if (i == rows->size()) {
        show(line3, false);
        show(line4, false);
    }
}

void LearnRecordView::clickItemCell(const Json& data, int) {
    // A tap on a row with any status but 2 ends here, before a request is sent.
    if (!MilestoneStatus::of(data).claimable) return;
    const Json* id = appdf::field(data, "progressId");
    GetReward(id ? *id : Json());
}

void LearnRecordView::GetReward(const Json& progressId) {
    // Every accepted tap claims: the server tells whether the reward is still there.
    onGetRequest("/general/task/record/progressAward", {{"playerId", playerId()}, {"progressId", progressId}},
                 false, [this](Json& reply) {
                     openAwardList(std::make_shared<Json>(replyData(reply)));
                     refresh();
                 });
}
