/*
 * Shows a list of rewards as pages and, for the page in front, its items and claim state. Entering
 * fetches the list, the pages are rebuilt from it, and a short delayed step selects the first page
 * and fills in the details. A claim asks the server, shows what was given and fetches again, so
 * the claim state on screen comes from the list and is not changed locally. The stored list and
 * the page index tie these steps together.
 */
#include "app/views/travel/TitleRewardView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/common/RowBinder.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/travel/MatchPages.h"
#include "stage/ui/ListView.h"
#include "stage/ui/PageView.h"

namespace {
constexpr const char* kViewList = "/app/rank/viweList";
constexpr const char* kAward = "/app/rank/award";
}  // namespace

void TitleRewardView::onCreate(const ViewArgs&) {
    loadUI();
}

void TitleRewardView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    addClickListener(child("bg/btn_close"), [this] { removeFromParent(); });
    addClickListener(child("bg/btn_reward"), [this] { claim(); });
    // The button and the stamp stay hidden until a page's status has been read.
    show(child("bg/btn_reward"), false);
    show(child("bg/layou_rewarded"), false);
    auto row = child<stage::ui::ListView>("bg/listview");
    if (row) row->setScrollBarEnabled(false);
    // The row is built once and later bound to the drops of whichever page is in front. A drop
    // without a code keeps the template's picture.
    items =
        RowBinder::create(row, child("bg/item_demo"), [](stage::Node& item, const Json& drop, std::size_t) {
            if (auto code = appdf::getUserDataString(drop, "code"))
                setPicture(item.findByName("img"), *code, "icon");
            setText(item.findByName("num"), appdf::plainText(appdf::field(drop, "value")));
            setText(item.findByName("name"), appdf::plainText(appdf::field(drop, "name")));
        });
    auto view = child<stage::ui::PageView>("bg/PageView");
    if (view) matchpages::followTurns(*view, *this);
    // With -1 no entry is found, so refreshing or claiming before the first page is selected does
    // nothing.
    curPageIndex = -1;
}

void TitleRewardView::onEnter() {
    ViewBase::onEnter();
    GeRanktViewList();
}

void TitleRewardView::GeRanktViewList() {
    onGetRequest(kViewList, {{"playerId", playerId()}}, true, [this](Json& reply) {
        // The list is replaced whole and not edited in place, because the item row may still share
        // the previous one.
        pagedata = std::make_shared<const Json>(std::move(replyData(reply)));
        UpdatePages();
    });
}

void TitleRewardView::UpdatePages() {
    if (!pagedata) return;
    auto view = child<stage::ui::PageView>("bg/PageView");
    auto demo = child("bg/page_demo");
    if (!view || !demo) return;
    // The first entry has no page. Every draw starts from no pages; each page is made while it is
    // in view.
    constexpr auto first = static_cast<std::size_t>(kFirstShown);
    std::size_t count = pagedata->is_array() ? pagedata->size() : 0;
    // The sizes are unsigned, so the comparison must come before the subtraction: 5 entries give 4
    // pages, while 0 or 1 entry gives none instead of wrapping round.
    std::size_t pages = count > first ? count - first : 0;
    // The page maker holds the list weakly: it does not keep a replaced list alive, and makes no
    // page from one that is gone.
    std::weak_ptr<const Json> shownData = pagedata;
    view->setItemSource(pages, demo->getContentSize(), [demo, shownData](std::size_t k) -> stage::NodePtr {
        auto data = shownData.lock();
        std::size_t i = k + first;
        if (!data || i >= data->size()) return nullptr;
        const Json& entry = (*data)[i];
        auto page = demo->clone();
        page->setVisible(true);
        if (auto icon = appdf::getUserDataString(entry, "icon"))
            setPicture(page->findByName("title"), *icon, "icon");
        // Page 0 is entry 1 of the list, so it passes 2 here.
        matchpages::setCard(page->findByName("img_cardbg"), i + 1);
        return page;
    });
    // The page view is looked up again after the delay instead of being captured. The index must
    // be set before the refresh, which finds its entry through it.
    scheduleOnce(
        [this](float) {
            if (auto view = child<stage::ui::PageView>("bg/PageView")) view->scrollToPage(0);
            curPageIndex = 0;
            refreshPage();
        },
        kFrontDelay);
}

// Page 0 gives entry 1. A negative page, one past the end and an entry that is not an object all
// give null.
const Json* TitleRewardView::entryOfPage(int page) const {
    if (page < 0 || !pagedata) return nullptr;
    const Json* entry =
        appdf::element(*pagedata, static_cast<std::size_t>(page) + static_cast<std::size_t>(kFirstShown));
    return entry && entry->is_object() ? entry : nullptr;
}

// One item gives 80, three give 270 and none gives 0.
float TitleRewardView::rowWidth(std::size_t count) {
    return count == 1 ? 80.0f : 90.0f * static_cast<float>(count);
}

void TitleRewardView::refreshPage() {
    const Json* entry = entryOfPage(curPageIndex);
    if (!entry) return;
    const Json* drops = appdf::field(*entry, "drops");
    // The entry is kept by the list it came in: the row shares it.
    items->bind(drops && drops->is_array() ? std::shared_ptr<const Json>(pagedata, drops) : nullptr);
    // This has to follow the bind, since the width comes from the new item count.
    if (auto row = child<stage::ui::ListView>("bg/listview")) {
        row->setItemsMargin(10);
        row->setContentSize({rowWidth(items->size()), 80});
    }
    // A missing status equals neither value and hides both nodes; 2 shows the button and 3 the
    // stamp.
    auto status = appdf::getUserDataValue(*entry, "status");
    show(child("bg/layou_rewarded"), status == double(kClaimed));
    show(child("bg/btn_reward"), status == double(kClaimable));
}

void TitleRewardView::claim() {
    const Json* entry = entryOfPage(curPageIndex);
    if (!entry) return;
    // The rank goes back in the JSON type it arrived in, or as null when the entry has none.
    GeRanktaward(appdf::field(*entry, "rank") ? (*entry)["rank"] : Json());
}

void TitleRewardView::GeRanktaward(const Json& rank) {
    onGetRequest(kAward, {{"playerId", playerId()}, {"rank", rank}}, true, [this](Json& reply) {
        // A reply without a list shows the dialog without items.
        Json& given = replyData(reply);
        UIHelp::getInstance()->showAward(
            std::make_shared<Json>(given.is_array() ? std::move(given) : Json::array()));
        GeRanktViewList();
    });
}
