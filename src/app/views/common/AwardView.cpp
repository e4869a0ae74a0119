/*
 * Lays out a granted reward list as blocks and closes on confirm. `loadUI` finds the nodes and
 * creates the binder with `fillBlock` as its filler; `refreshView` then filters the list, picks
 * panel or scrolling row, and binds the items. `loadUI` therefore has to run first. The item count
 * decides the container, the positions and whether the scroll view shows.
 */
#include "app/views/common/AwardView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/common/RowBinder.h"
#include "app/views/common/AwardItem.h"
#include "stage/Action.h"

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
    FunExternal::playOpenDialogAnimation(getRootNode());
    bg = child("bg");
    if (!bg) return;
    btn_close = child<stage::ui::Button>("bg/btn_close");
    btn_confirm = child<stage::ui::Button>("bg/btn_confirm");
    addCloseButton(btn_close);
    addClickListener(btn_confirm, [this] {
        // Copied so that the Cleanup listener can clear `confirmCb` without destroying a callback
        // that is still running.
        auto cb = confirmCb;
        if (cb) cb();
        HttpHelp::getPlayInfo();
        removeFromParent();
    });
    scrollView = child<stage::ui::ScrollView>("bg/ScrollView");
    if (scrollView) scrollView->setScrollBarEnabled(false);
    itemDemo = child<stage::ui::Layout>("bg/itemDemo");
    blocks = RowBinder::create(bg, itemDemo, [this](stage::Node& block, const Json& item, std::size_t i) {
        fillBlock(block, item, i);
    });
}

void AwardView::fillBlock(stage::Node& block, const Json& item, std::size_t i) {
    block.setName("item_" + std::to_string(i + 1));
    auto content = block.getChildByName("content");
    if (AwardItem::hasName(item)) {
        setText(block.getChildByName("name"), AwardItem::nameText(item));
    } else {
        if (content) content->setPositionY(50);
        show(block.getChildByName("name"), false);
    }
    if (content) {
        AwardItem::showIcon(content->getChildByName("img"), item);
        setText(content->getChildByName("num"), AwardItem::numText(item));
    }
}

void AwardView::refreshView() {
    // Only records are items; each gets a block.
    auto items = std::make_shared<Json>(Json::array());
    if (_data && _data->is_array())
        for (const auto& item : *_data)
            if (item.is_object()) items->push_back(item);
    // Counted after the filter: three entries of which one is a plain text are laid out as two.
    const std::size_t n = items->size();

    if (scrollView) {
        scrollView->setVisible(n >= 3);
        // 105 per item: three items give a width of 315, four give 420.
        if (n >= 3) scrollView->setInnerContainerSize({std::max(260.f, 105.f * static_cast<float>(n)), 130});
    }
    // Without `bg`, `loadUI` returned before it created `blocks`, so going on would use a null
    // pointer.
    if (!itemDemo || !bg) return;
    // One or two on the panel, three or more in the scrolling row.
    if (n >= 3 && !scrollView) items = nullptr;
    blocks->setContainer(n >= 3 && scrollView ? stage::NodePtr(scrollView->getInnerContainer()) : bg);
    // Two blocks stand at x 90 and 210, evenly around the 150 of a single one.
    if (n == 1)
        blocks->placeRows({150, 115}, {});
    else if (n == 2)
        blocks->placeRows({90, 115}, {120, 0});
    else
        blocks->placeRows({50, 65}, {100, 0});
    blocks->bind(items);
}

const std::vector<stage::NodePtr>& AwardView::itemBlocks() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::vector<stage::NodePtr> none;
    return blocks ? blocks->rows() : none;
}
