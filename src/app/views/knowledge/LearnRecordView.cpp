#include "app/views/knowledge/LearnRecordView.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/common/AwardSeam.h"
#include "extensions/UIImageViewEx.h"
#include "stage/FileUtils.h"
#include "stage/ui/Button.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/ListView.h"
#include "stage/ui/Text.h"

namespace {
Json playerId() {
    return GlobalUserItem::instance().userInfo.playerId;
}

void setText(const stage::NodePtr& node, const std::string& s) {
    if (auto t = std::dynamic_pointer_cast<stage::ui::Text>(node)) t->setString(s);
}

void show(const stage::NodePtr& node, bool on) {
    if (node) node->setVisible(on);
}

std::string plain(const Json* v) {
    if (auto s = appdf::getUserDataString(v)) return *s;
    if (v && v->is_number()) return appdf::numberToString(v->get<double>());
    return {};
}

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
    auto root = getRootNode();
    FunExternal::playOpenLayerAnimation(root);
    auto bg = root->findByName("bg");
    if (!bg) return;
    btnClose = bg->findByName("btn_close");
    txtNum = bg->findByName("txt_num");
    listview = bg->findByName("listview");
    itemDemo = bg->findByName("item_demo");
    if (btnClose) addClickListener(btnClose);
    setText(txtNum, "累计做题：0道");
}

void LearnRecordView::refresh() {
    onGetRequest("/general/task/record/progress", {{"playerId", playerId()}, {"bizType", 1}}, false,
                 [this](Json& reply) {
                     const Json* data = appdf::getUserDataTable(reply, "data");
                     const Json* list = appdf::getUserDataTable(data, "progressBOS");
                     *taskData = list && list->is_array() ? *list : Json::array();
                     progress = appdf::getUserDataValue(data, "progress").value_or(0);
                     claiming.clear();
                     loadRecord();
                 });
}

void LearnRecordView::loadRecord() {
    auto list = std::dynamic_pointer_cast<stage::ui::ListView>(listview);
    if (list) list->removeAllItems();
    std::size_t count = taskData->size();
    for (std::size_t i = 1; list && itemDemo && i <= count; ++i) {
        const Json& milestone = (*taskData)[i - 1];
        auto row = itemDemo->clone();
        row->setVisible(true);
        auto line1 = row->findByName("img_line_1"), line2 = row->findByName("img_line_2");
        auto line3 = row->findByName("img_line_3"), line4 = row->findByName("img_line_4");
        auto mid = row->findByName("img_mid"), firstTip = row->findByName("btn_firsttip");
        auto box = row->findByName("img_item_bg");
        auto picture = box ? box->findByName("img_item") : nullptr;
        auto claim = box ? box->findByName("btn_learn") : nullptr;

        show(firstTip, false);
        setText(row->findByName("txt_id"), plain(appdf::field(milestone, "level")));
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
        show(line4, false);
        double status = appdf::getUserDataValue(milestone, "status").value_or(0);
        if (status > 1) {
            for (auto& l : {line1, line2}) UIImageViewEx::setSpriteFrameEx(l, "ui_line_2.png");
            show(line4, true);
            UIImageViewEx::setSpriteFrameEx(mid, "ui_circle_2.png");
        }
        if (status == 2) show(claim, true);
        if (status == 3 && i == 1) {
            show(box, false);
            show(firstTip, true);
        }
        if (i == count) {
            show(line3, false);
            show(line4, false);
        }
        wireClaim(claim, milestone, static_cast<int>(i));
        list->pushBackCustomItem(row);
    }
    setText(txtNum, counterText(progress));
}

void LearnRecordView::wireClaim(const stage::NodePtr& node, const Json& milestone, int index) {
    auto button = std::dynamic_pointer_cast<stage::ui::Button>(node);
    if (!button) return;
    // Its own tap rule, so that a drag that starts on it scrolls the path instead.
    button->setSwallowTouches(false);
    std::weak_ptr<stage::Node> weak = weak_from_this();
    button->addTouchEventListener(
        [weak, milestone, index](stage::ui::Widget* w, stage::ui::TouchEventType type) {
            using stage::ui::TouchEventType;
            if (type == TouchEventType::Began) {
                w->setScale(0.95f);
            } else if (type == TouchEventType::Canceled) {
                w->setScale(1);
            } else if (type == TouchEventType::Ended) {
                w->setScale(1);
                auto d = w->getTouchEndPosition() - w->getTouchBeganPosition();
                if (d.length() >= kTapDistance) return;
                if (auto self = std::static_pointer_cast<LearnRecordView>(weak.lock()))
                    self->clickItemCell(milestone, index);
            }
        });
}

void LearnRecordView::clickItemCell(const Json& data, int) {
    if (appdf::getUserDataValue(data, "status").value_or(0) != 2) return;
    const Json* id = appdf::field(data, "progressId");
    GetReward(id ? *id : Json());
}

void LearnRecordView::GetReward(const Json& progressId) {
    // One claim per milestone at a time: the button stays until the path is drawn again.
    std::string key = progressId.dump();
    if (!claiming.insert(key).second) return;
    onGetRequest(
        "/general/task/record/progressAward", {{"playerId", playerId()}, {"progressId", progressId}}, false,
        [this](Json& reply) {
            // Still claimed until the path is drawn again from the server's new state.
            const Json* awards = appdf::field(reply, "data");
            openAwardList(awards ? std::make_shared<Json>(*awards) : nullptr);
            refresh();
        },
        [this, key](Json&) { claiming.erase(key); });
}

void LearnRecordView::onClicked(stage::Node* ref, int) {
    auto keep = shared_from_this();
    if (ref == btnClose.get()) removeFromParent();
}
