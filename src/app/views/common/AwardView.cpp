#include "app/views/common/AwardView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/views/common/AwardItem.h"
#include "stage/Action.h"
#include "stage/ui/Text.h"

void AwardView::onCreate(const ViewArgs&) {
    AwardItem::rewrite(_data.get());
    addEventListener([this](stage::NodeEvent e) {
        if (e == stage::NodeEvent::Cleanup) confirmCb = nullptr;
    });
    loadUI();
    refreshView();
    runAction(stage::Sequence::create({stage::DelayTime::create(0.5),
                                       stage::CallFunc::create([] { FunExternal::playGetRewardEffect(); })}));
}

void AwardView::loadUI() {
    auto root = getRootNode();
    FunExternal::playOpenDialogAnimation(root);
    bg = root ? root->getChildByName("bg") : nullptr;
    if (!bg) return;
    btn_close = std::dynamic_pointer_cast<stage::ui::Button>(bg->getChildByName("btn_close"));
    btn_confirm = std::dynamic_pointer_cast<stage::ui::Button>(bg->getChildByName("btn_confirm"));
    if (btn_close) addClickListener(btn_close);
    if (btn_confirm) addClickListener(btn_confirm);
    scrollView = std::dynamic_pointer_cast<stage::ui::ScrollView>(bg->getChildByName("ScrollView"));
    if (scrollView) scrollView->setScrollBarEnabled(false);
    itemDemo = std::dynamic_pointer_cast<stage::ui::Layout>(bg->getChildByName("itemDemo"));
}

void AwardView::refreshView() {
    for (auto& b : blocks) b->removeFromParent();
    blocks.clear();
    std::vector<const Json*> items;
    if (_data && _data->is_array())
        for (const auto& item : *_data)
            if (item.is_object()) items.push_back(&item);
    const std::size_t n = items.size();

    if (scrollView) {
        scrollView->setVisible(n >= 3);
        if (n >= 3) scrollView->setInnerContainerSize({std::max(260.f, 105.f * static_cast<float>(n)), 130});
    }
    if (!itemDemo || !bg) return;
    for (std::size_t i = 0; i < n; ++i) {
        const Json& item = *items[i];
        auto block = itemDemo->clone();
        block->setName("item_" + std::to_string(i + 1));
        block->setVisible(true);
        auto content = block->getChildByName("content");
        auto name = std::dynamic_pointer_cast<stage::ui::Text>(block->getChildByName("name"));
        if (AwardItem::hasName(item)) {
            if (name) name->setString(AwardItem::nameText(item));
        } else {
            if (content) content->setPositionY(50);
            if (name) name->setVisible(false);
        }
        if (content) {
            AwardItem::showIcon(content->getChildByName("img"), item);
            if (auto num = std::dynamic_pointer_cast<stage::ui::Text>(content->getChildByName("num")))
                num->setString(AwardItem::numText(item));
        }
        auto fi = static_cast<float>(i);
        if (n == 1) {
            block->setPosition(150, 115);
            bg->addChild(block);
        } else if (n == 2) {
            block->setPosition(90 + 120 * fi, 115);
            bg->addChild(block);
        } else if (scrollView) {
            block->setPosition(50 + 100 * fi, 65);
            scrollView->getInnerContainer()->addChild(block);
        }
        blocks.push_back(block);
    }
}

void AwardView::onClicked(stage::Node* ref, int) {
    if (btn_confirm && ref == btn_confirm.get()) {
        auto cb = confirmCb;
        if (cb) cb();
        HttpHelp::getPlayInfo();
        removeFromParent();
    } else if (btn_close && ref == btn_close.get()) {
        removeFromParent();
    }
}
