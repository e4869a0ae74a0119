#include "app/views/common/ChallengeView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "extensions/UIImageViewEx.h"
#include "stage/ui/ListView.h"
#include "stage/ui/Text.h"

namespace {
void setText(const stage::NodePtr& node, const std::string& s) {
    if (auto t = std::dynamic_pointer_cast<stage::ui::Text>(node)) t->setString(s);
}

// A count or score as the server sent it: a number in plain decimal form, a text as it is.
std::string plain(const Json* v) {
    if (auto s = appdf::getUserDataString(v)) return *s;
    if (v && v->is_number()) return appdf::numberToString(v->get<double>());
    return {};
}

const Json* listField(const JsonPtr& data, const char* key) {
    const Json* v = appdf::field(data.get(), key);
    return v && v->is_array() ? v : nullptr;
}
}  // namespace

void ChallengeView::onCreate(const ViewArgs& args) {
    callback = args.callback("cb");
    closecb = args.callback("closecb");
    loadUI();
}

void ChallengeView::loadUI() {
    auto root = getRootNode();
    FunExternal::playOpenLayerAnimation(root);
    auto bg = root->findByName("bg");
    if (!bg) return;
    btnClose = bg->findByName("btn_close");
    btnChallenge = bg->findByName("btn_challenge");
    panelNpc = bg->findByName("panel_npc");
    itemNpc = bg->findByName("item_npc");
    listview = bg->findByName("listview");
    itemDemo = bg->findByName("item_demo");
    for (auto& b : {btnClose, btnChallenge})
        if (b) addClickListener(b);
    updateView();
    updateListView();
}

void ChallengeView::updateView() {
    const Json* npcs = listField(_data, "npcs");
    if (!npcs || !panelNpc || !itemNpc) return;
    auto size = panelNpc->getContentSize();
    float n = static_cast<float>(npcs->size());
    float i = 1;
    for (const auto& npc : *npcs) {
        auto item = itemNpc->clone();
        item->setVisible(true);
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition((i - 0.5f) * size.width / n, size.height / 2);
        if (auto icon = item->findByName("icon"))
            if (auto name = appdf::getUserDataString(npc, "icon"))
                UIImageViewEx::loadTextureEx(icon, *name, "npc");
        auto label = item->findByName("Image_2");
        setText(label ? label->findByName("txt") : nullptr, "学识" + plain(appdf::field(npc, "score")));
        panelNpc->addChild(item);
        ++i;
    }
}

void ChallengeView::updateListView() {
    auto list = std::dynamic_pointer_cast<stage::ui::ListView>(listview);
    if (!list) return;
    list->removeAllItems();
    const Json* drops = listField(_data, "drops");
    std::size_t count = 0;
    if (drops && itemDemo) {
        for (const auto& drop : *drops) {
            auto item = itemDemo->clone();
            item->setVisible(true);
            if (auto img = item->findByName("img"))
                if (auto code = appdf::getUserDataString(drop, "code"))
                    UIImageViewEx::loadTextureEx(img, *code, "icon");
            setText(item->findByName("num"), plain(appdf::field(drop, "value")));
            setText(item->findByName("name"), plain(appdf::field(drop, "name")));
            list->pushBackCustomItem(item);
            ++count;
        }
    }
    list->setItemsMargin(10);
    float width = count == 1 ? 80.0f : 90.0f * static_cast<float>(count);
    list->setContentSize({width, 115});
}

void ChallengeView::onClicked(stage::Node* ref, int) {
    auto keep = shared_from_this();
    if (ref == btnChallenge.get()) {
        if (!callback) return;
        callback(Json());
        removeFromParent();
    } else if (ref == btnClose.get()) {
        if (closecb) closecb(Json());
        removeFromParent();
    }
}
