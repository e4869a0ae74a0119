/*
 * Leads from the task list through a quiz and back to the list. refresh loads the tasks into
 * taskData and loadRecord binds them; a tap on an open task not yet started fetches a question
 * group, which TopicView asks. Its callback brings the number of right answers, and finishedTask
 * reports it as a share. The reply to that shows the reward, saves the question group, asks for
 * the player's info and loads the list anew. Task id and group id travel in the closures, so no
 * member holds the running quiz.
 */
#include "app/views/knowledge/LearnTestView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/common/RowBinder.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/common/AwardSeam.h"
#include "app/views/common/TopicView.h"
#include "app/views/knowledge/LearnRecordView.h"
#include "stage/FileUtils.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/Text.h"

namespace {
constexpr int kStatusNotStarted = 1;
constexpr int kStatusCompleted = 3;

// A missing status gives 0, which matches neither constant: such a row shows no button and its tap
// does nothing.
int statusOf(const Json& task) {
    return static_cast<int>(appdf::toInt64(appdf::getUserDataValue(task, "status").value_or(0)));
}

// One reward of a row: its count, and its picture when the icon file is there.
void fillReward(const stage::NodePtr& text, const Json* drop, const std::string& defaultPicture) {
    if (!text) return;
    auto picture = std::dynamic_pointer_cast<stage::ui::ImageView>(text->findByName("Image_1"));
    // A reused row must not keep the picture of the task it showed before.
    if (picture) picture->loadTexture(defaultPicture, stage::ui::TextureResType::Plist);
    // fillRow hides both reward texts beforehand, so a task with a single drop leaves the second
    // one hidden by returning here.
    if (!drop) return;
    text->setVisible(true);
    ViewBase::setText(text, appdf::plainText(appdf::field(*drop, "value")));
    auto code = appdf::getUserDataString(*drop, "code");
    // The count is already on show, so a missing code or icon file costs only the picture, which
    // stays the default.
    if (!picture || !code) return;
    auto file = stage::FileUtils::safeJoin("icon", *code);
    if (file && appdf::isFileExist(*file)) picture->loadTexture(*file);
}
}  // namespace

// A missing vipLevel counts as 0 and is open to everyone; at vipLevel 1 only a member gets in.
// fillRow and clickItemCell both ask here, so the button shown and the effect of a tap agree.
bool LearnTestView::isOpenTo(const Json& task, bool vip) {
    return vip || appdf::getUserDataValue(task, "vipLevel").value_or(0) < 1;
}

void LearnTestView::onCreate(const ViewArgs&) {
    // clickItemCell dereferences taskData unchecked, so it has to exist before the table can
    // report a tap.
    taskData = std::make_shared<Json>(Json::array());
    loadUI();
    refresh();
}

void LearnTestView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    addCloseButton(child("bg/btn_close"));
    addClickListener(child("bg/btn_mileage"), [] { UIHelp::getInstance()->showLayer<LearnRecordView>(); });
    tableView = RowBinder::tableIn(child("bg/panel"));
    rows = RowBinder::create(tableView, child("bg/item_demo"),
                             [](stage::Node& item, const Json& task, std::size_t) { fillRow(item, task); });
    rows->onTap(
        [this](std::size_t index, const Json&) { clickItemCell(static_cast<int>(index) + 1, nullptr); });
}

void LearnTestView::refresh() {
    onGetRequest("/general/task/record/list", {{"playerId", playerId()}, {"bizType", 1}}, false,
                 [this](Json& reply) {
                     const Json* list = appdf::getUserDataTable(replyData(reply));
                     *taskData = list && list->is_array() ? *list : Json::array();
                     loadRecord();
                 });
}

void LearnTestView::loadRecord() {
    rows->bind(taskData);
}

void LearnTestView::fillRow(stage::Node& item, const Json& task) {
    auto txt1 = item.findByName("txt_1"), txt2 = item.findByName("txt_2");
    auto learn = item.findByName("btn_learn"), vip = item.findByName("btn_vip"),
         end = item.findByName("tip_end");
    // Whatever the drops or the status may show is hidden first, so nothing remains from the task
    // a reused row held before.
    for (auto& n : {txt1, txt2, learn, vip, end}) show(n, false);
    for (auto& b : {learn, vip})
        if (auto w = std::dynamic_pointer_cast<stage::ui::Widget>(b)) {
            // Looks only: the table reports the tap on the whole row.
            w->setTouchEnabled(false);
            w->setSwallowTouches(false);
        }
    setText(item.findByName("tip"), appdf::getUserDataString(task, "title").value_or(""));
    const Json* drops = appdf::getUserDataTable(task, "drops");
    fillReward(txt1, appdf::element(drops, 0), "ui_heart.png");
    fillReward(txt2, appdf::element(drops, 1), "img_gold.png");
    int status = statusOf(task);
    // Status 1 shows either the learn or the vip button, 3 shows the end mark, and other values
    // show none of them.
    if (status == kStatusNotStarted) {
        bool open = isOpenTo(task, GlobalUserItem::instance().isVip());
        show(open ? learn : vip, true);
    } else if (status == kStatusCompleted) {
        show(end, true);
    }
}

void LearnTestView::clickItemCell(int index, stage::ui::TableViewCell*) {
    // Index 0 would become -1 below and, cast to an unsigned type, a huge position. Index 1 is
    // element 0.
    if (index < 1) return;
    const Json* task = appdf::element(*taskData, static_cast<std::size_t>(index - 1));
    if (!task || statusOf(*task) != kStatusNotStarted) return;
    if (!isOpenTo(*task, GlobalUserItem::instance().isVip())) return;
    const Json* id = appdf::field(*task, "id");
    GetQuestion(id ? *id : Json());
}

void LearnTestView::GetQuestion(const Json& id) {
    onGetRequest("/question/getOneQuestion", {{"num", 5}, {"playerId", playerId()}}, true,
                 [this, id](Json& reply) {
                     const Json* group = appdf::getUserDataTable(replyData(reply));
                     const Json* questions = appdf::getUserDataTable(group, "questions");
                     const Json* gid = appdf::field(group, "id");
                     // Copied because gid points into the reply, while the quiz callback runs
                     // later, when the reply may be gone.
                     Json groupId = gid ? *gid : Json();
                     // Nothing to ask gives no share to report; the task stays open.
                     if (!questions || !questions->is_array() || questions->empty()) return;
                     // Counts the questions received, not the five asked for: 3 right out of 4
                     // received gives 0.75. The check above rules out 0, so the division in the
                     // callback is defined.
                     double count = static_cast<double>(questions->size());
                     ViewArgs args;
                     args.data = std::make_shared<Json>(*questions);
                     // The quiz screen holds the callback, so the view is captured weakly: it is
                     // not kept alive by the quiz, and a result that comes after it was closed is
                     // dropped.
                     std::weak_ptr<stage::Node> weak = weak_from_this();
                     args.callbacks["cb"] = [weak, id, groupId, count](const Json& right) {
                         auto self = std::static_pointer_cast<LearnTestView>(weak.lock());
                         if (!self || !self->isRunning()) return;
                         self->finishedTask(appdf::getUserDataValue(right).value_or(0) / count, id, groupId);
                     };
                     UIHelp::getInstance()->showLayer<TopicView>(std::move(args));
                 });
}

void LearnTestView::finishedTask(double ratio, const Json& id, const Json& groupId) {
    Json params = {{"awardRatio", ratio}, {"taskRecordId", id}};
    onPostRequest("/general/task/record/finish", params, false, [this, groupId](Json& reply) {
        openAwardList(std::make_shared<Json>(replyData(reply)));
        saveQuestion(groupId);
        HttpHelp::getPlayInfo();
        refresh();
    });
}

void LearnTestView::saveQuestion(const Json& groupId) {
    HttpHelp::saveQuestion(groupId);
}
