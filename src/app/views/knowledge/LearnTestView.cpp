#include "app/views/knowledge/LearnTestView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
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

Json playerId() {
    return GlobalUserItem::instance().userInfo.playerId;
}

void setText(const stage::NodePtr& node, const std::string& s) {
    if (auto t = std::dynamic_pointer_cast<stage::ui::Text>(node)) t->setString(s);
}

std::string plain(const Json* v) {
    if (auto s = appdf::getUserDataString(v)) return *s;
    if (v && v->is_number()) return appdf::numberToString(v->get<double>());
    return {};
}

void show(const stage::NodePtr& node, bool on) {
    if (node) node->setVisible(on);
}

// Lets a touch on the node go on to the table, which reports the tap on the whole row.
void passTouches(const stage::NodePtr& node) {
    if (auto w = std::dynamic_pointer_cast<stage::ui::Widget>(node)) {
        w->setTouchEnabled(false);
        w->setSwallowTouches(false);
    }
}

int statusOf(const Json& task) {
    return static_cast<int>(appdf::toInt64(appdf::getUserDataValue(task, "status").value_or(0)));
}

// One reward of a row: its count, and its picture when the icon file is there.
void fillReward(const stage::NodePtr& text, const Json* drop, const std::string& defaultPicture) {
    if (!text) return;
    auto picture = std::dynamic_pointer_cast<stage::ui::ImageView>(text->findByName("Image_1"));
    // A reused row must not keep the picture of the task it showed before.
    if (picture) picture->loadTexture(defaultPicture, stage::ui::TextureResType::Plist);
    if (!drop) return;
    text->setVisible(true);
    setText(text, plain(appdf::field(*drop, "value")));
    auto code = appdf::getUserDataString(*drop, "code");
    if (!picture || !code) return;
    auto file = stage::FileUtils::safeJoin("icon", *code);
    if (file && appdf::isFileExist(*file)) picture->loadTexture(*file);
}
}  // namespace

bool LearnTestView::isOpenTo(const Json& task, bool vip) {
    return vip || appdf::getUserDataValue(task, "vipLevel").value_or(0) < 1;
}

void LearnTestView::onCreate(const ViewArgs&) {
    taskData = std::make_shared<Json>(Json::array());
    loadUI();
    refresh();
}

void LearnTestView::loadUI() {
    auto root = getRootNode();
    FunExternal::playOpenLayerAnimation(root);
    auto bg = root->findByName("bg");
    if (!bg) return;
    btnClose = bg->findByName("btn_close");
    btnMileage = bg->findByName("btn_mileage");
    panel = bg->findByName("panel");
    itemDemo = bg->findByName("item_demo");
    for (auto& b : {btnClose, btnMileage})
        if (b) addClickListener(b);
}

void LearnTestView::refresh() {
    onGetRequest("/general/task/record/list", {{"playerId", playerId()}, {"bizType", 1}}, false,
                 [this](Json& reply) {
                     const Json* list = appdf::getUserDataTable(reply, "data");
                     *taskData = list && list->is_array() ? *list : Json::array();
                     busy.clear();
                     loadRecord();
                 });
}

void LearnTestView::loadRecord() {
    if (!tableView && panel) {
        tableView = stage::ui::TableView::create(panel->getContentSize());
        tableView->setName("tableView");
        tableView->setDirection(stage::ui::ScrollDirection::Vertical);
        tableView->setVerticalFillOrder(stage::ui::TableView::FillOrder::TopDown);
        tableView->setScrollBarEnabled(false);
        std::weak_ptr<stage::Node> weak = weak_from_this();
        tableView->setNumberOfCellsSource(
            [this](stage::ui::TableView*) -> int { return static_cast<int>(taskData->size()); });
        tableView->setCellSizeSource([](stage::ui::TableView*, int) { return stage::Size{320, 100}; });
        tableView->setCellSource([this](stage::ui::TableView* t, int index) { return cellAt(t, index); });
        tableView->setCellTouchedCallback([weak](stage::ui::TableView*, stage::ui::TableViewCell* cell) {
            auto self = std::static_pointer_cast<LearnTestView>(weak.lock());
            if (self && cell) self->clickItemCell(cell->getIdx() + 1, cell);
        });
        panel->addChild(tableView);
    }
    if (tableView) tableView->reloadData();
}

stage::ui::TableViewCellPtr LearnTestView::cellAt(stage::ui::TableView* table, int index) {
    auto cell = table->dequeueCell();
    if (!cell) cell = stage::ui::TableViewCell::create();
    auto item = cell->getChildByName("item");
    if (!item && itemDemo) {
        item = itemDemo->clone();
        item->setName("item");
        item->setVisible(true);
        item->setAnchorPoint({0, 0});
        item->setPosition(0, 0);
        passTouches(item);
        cell->addChild(item);
    }
    const Json* task = appdf::element(*taskData, static_cast<std::size_t>(index));
    if (!item || !task) return cell;
    auto txt1 = item->findByName("txt_1"), txt2 = item->findByName("txt_2");
    auto learn = item->findByName("btn_learn"), vip = item->findByName("btn_vip"),
         end = item->findByName("tip_end");
    for (auto& n : {txt1, txt2, learn, vip, end}) show(n, false);
    passTouches(learn);
    passTouches(vip);
    setText(item->findByName("tip"), appdf::getUserDataString(*task, "title").value_or(""));
    const Json* drops = appdf::getUserDataTable(*task, "drops");
    fillReward(txt1, appdf::element(drops, 0), "ui_heart.png");
    fillReward(txt2, appdf::element(drops, 1), "img_gold.png");
    int status = statusOf(*task);
    if (status == kStatusNotStarted) {
        bool open = isOpenTo(*task, GlobalUserItem::instance().isVip());
        show(open ? learn : vip, true);
    } else if (status == kStatusCompleted) {
        show(end, true);
    }
    return cell;
}

void LearnTestView::clickItemCell(int index, stage::ui::TableViewCell*) {
    if (index < 1) return;
    const Json* task = appdf::element(*taskData, static_cast<std::size_t>(index - 1));
    if (!task || statusOf(*task) != kStatusNotStarted) return;
    if (!isOpenTo(*task, GlobalUserItem::instance().isVip())) return;
    const Json* id = appdf::field(*task, "id");
    Json taskId = id ? *id : Json();
    // One quiz per task until the list tells the task's new state.
    if (!busy.insert(taskId.dump()).second) return;
    GetQuestion(taskId);
}

void LearnTestView::release(const Json& id) {
    busy.erase(id.dump());
}

void LearnTestView::GetQuestion(const Json& id) {
    onGetRequest(
        "/question/getOneQuestion", {{"num", 5}, {"playerId", playerId()}}, true,
        [this, id](Json& reply) {
            const Json* group = appdf::getUserDataTable(reply, "data");
            const Json* questions = appdf::getUserDataTable(group, "questions");
            const Json* gid = appdf::field(group, "id");
            Json groupId = gid ? *gid : Json();
            if (!questions || !questions->is_array() || questions->empty()) {
                // Nothing to ask gives no share to report; the task stays open.
                release(id);
                return;
            }
            double count = static_cast<double>(questions->size());
            ViewArgs args;
            args.data = std::make_shared<Json>(*questions);
            std::weak_ptr<stage::Node> weak = weak_from_this();
            args.callbacks["cb"] = [weak, id, groupId, count](const Json& right) {
                auto self = std::static_pointer_cast<LearnTestView>(weak.lock());
                if (!self || !self->isRunning()) return;
                self->finishedTask(appdf::getUserDataValue(right).value_or(0) / count, id, groupId);
            };
            UIHelp::getInstance()->showLayer<TopicView>(std::move(args));
        },
        [this, id](Json&) { release(id); });
}

void LearnTestView::finishedTask(double ratio, const Json& id, const Json& groupId) {
    Json params = {{"awardRatio", ratio}, {"taskRecordId", id}};
    std::weak_ptr<stage::Node> weak = weak_from_this();
    // Sent past the screen's own request helper: once the server has granted the reward, the group is
    // saved and the details fetched even if the player has closed the screen meanwhile.
    HttpHelp::onHttpJsionTable(HttpHelp::HTTP_URL() + "/general/task/record/finish", "post", params,
                               [weak, id, groupId](Json& reply) {
                                   auto self = std::static_pointer_cast<LearnTestView>(weak.lock());
                                   bool open = self && self->isRunning();
                                   if (!reply.value("success", false)) {
                                       if (open) self->release(id);
                                       return;
                                   }
                                   if (open) {
                                       const Json* awards = appdf::field(reply, "data");
                                       openAwardList(awards ? std::make_shared<Json>(*awards) : nullptr);
                                   }
                                   LearnTestView::saveGroup(groupId);
                                   HttpHelp::getPlayInfo();
                                   if (open) self->refresh();
                               });
}

void LearnTestView::saveQuestion(const Json& groupId) {
    saveGroup(groupId);
}

void LearnTestView::saveGroup(const Json& groupId) {
    Json body = Json::array({{{"playerId", playerId()}, {"groupId", groupId}}});
    HttpHelp::onHttpJsionTable(HttpHelp::HTTP_URL() + "/question/saveQuestion", "post", body, [](Json&) {});
}

void LearnTestView::onClicked(stage::Node* ref, int) {
    auto keep = shared_from_this();
    if (ref == btnClose.get()) {
        removeFromParent();
    } else if (ref == btnMileage.get()) {
        UIHelp::getInstance()->showLayer<LearnRecordView>();
    }
}
