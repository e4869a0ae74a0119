/*
 * Shows the equipment of one slot as pages and runs the fit, unlock and detail requests behind
 * them. Entering the view calls refresh, which stores the reply in `list`; updateList then derives
 * `pageEntries`, from which the pages are filled. A successful fit or unlock, and the closing of
 * the detail view, lead back to refresh. Touch handlers keep the entry array their page was filled
 * from, so they act on what that page shows. `curPageIndex` counts from 0, page positions and tags
 * from 1.
 */
#include "app/views/family/FamilyDetailView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/manager/UiMessage.h"
#include "app/views/common/AnimationView.h"
#include "app/views/family/EquipDetailView.h"
#include "app/views/family/Equipage.h"
#include "stage/Action.h"
#include "stage/ui/Button.h"
#include "stage/ui/PageView.h"

namespace {
// Tells a tap from a drag that happens to end on the same widget. Squared lengths are compared,
// which saves the root: a move by 3 and 4 gives 25, set against kTapDistance squared.
bool isTap(const stage::ui::Widget& w) {
    auto a = w.getTouchBeganPosition(), b = w.getTouchEndPosition();
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < FamilyDetailView::kTapDistance * FamilyDetailView::kTapDistance;
}

const char* actionLabel(EquipageStatus status) {
    switch (status) {
        case EquipageStatus::NotOwned:
            return "获取";
        case EquipageStatus::Owned:
            return "使用";
        case EquipageStatus::Fitted:
            return "已使用";
    }
    // Reached only by a value outside the three enumerators.
    return "";
}
}  // namespace

void FamilyDetailView::onCreate(const ViewArgs& args) {
    const Json* i = args.value("index");
    auto type = equipageTypeOf(i);
    // An absent or unknown slot becomes 0, which is no slot code (they run from 1 to 5); the list
    // request is still sent with it.
    index = type ? static_cast<int>(*type) : 0;
    loadUI();
}

void FamilyDetailView::loadUI() {
    btn_close = child("bg/btn_close");
    addClickListener(btn_close);
    pageView = child<stage::ui::PageView>("bg/panel/pageView");
    item_demo = child("bg/panel/item_demo");
    setText(child("bg/top/title"), "学识:0");
    // The page view belongs to this view and holds the listener, so a strong pointer in it would
    // keep both alive.
    std::weak_ptr<stage::Node> weak = weak_from_this();
    if (pageView)
        pageView->addPageEventListener([weak](stage::ui::PageView*, stage::ui::PageView::EventType) {
            if (auto self = std::static_pointer_cast<FamilyDetailView>(weak.lock())) self->onPageViewEvent();
        });
    curPageIndex = 0;
}

void FamilyDetailView::onEnter() {
    refresh(index);
}

void FamilyDetailView::refresh(int type) {
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/equipage/list", Json{{"playerId", playerId()}, {"type", type}}, true,
                 [weak](Json& reply) {
                     auto self = std::static_pointer_cast<FamilyDetailView>(weak.lock());
                     if (!self) return;
                     // Moved out, not copied: a list of thousands of furnishings is held once.
                     auto data = std::make_shared<Json>(std::move(replyData(reply)));
                     // What is no list leaves the pages as they were.
                     if (!data->is_array()) return;
                     self->list = std::move(data);
                     self->updateList();
                 });
}

void FamilyDetailView::updateList() {
    if (!pageView || !item_demo || !list) return;
    // Pages are never taken away. Only the pages in view exist, so one past the end of a shorter
    // list is made again from the entry it showed last, handlers included, as if it had stayed.
    if (!pageEntries || pageEntries->size() <= list->size()) {
        pageEntries = list;  // shared: a long list is held once
    } else {
        // With 5 entries shown and a new list of 3, the result is the 3 new entries followed by
        // old entries 4 and 5. It is a copy, so `list` keeps the length the server sent.
        auto shown = std::make_shared<Json>(*list);
        for (std::size_t i = list->size(); i < pageEntries->size(); ++i) shown->push_back((*pageEntries)[i]);
        pageEntries = shown;
    }
    if (pageView->hasItemSource()) {
        // The pages held are filled again in place; the others are filled when they are made.
        pageView->refillItems(pageEntries->size(), [this](std::size_t i, stage::Node& page) {
            fillPage(page, static_cast<int>(i) + 1);
        });
    } else {
        makePages();
    }
    scrollLater();
}

// Installs the factory that the page view calls when it needs a page. It looks up `pageEntries` at
// that moment, not now, so the same factory also serves lists that arrive later.
void FamilyDetailView::makePages() {
    std::weak_ptr<stage::Node> owner = weak_from_this();
    auto demo = item_demo;
    pageView->setItemSource(pageEntries->size(), demo->getContentSize(),
                            [owner, demo](std::size_t i) -> stage::NodePtr {
                                auto self = std::static_pointer_cast<FamilyDetailView>(owner.lock());
                                // The view may be gone, or the index may lie past the entries, by
                                // the time a page is asked for.
                                if (!self || !self->pageEntries || i >= self->pageEntries->size())
                                    return nullptr;
                                auto page = demo->clone();
                                int position = static_cast<int>(i) + 1;
                                page->setTag(kPageTagBase + position);
                                page->setVisible(true);
                                self->fillPage(*page, position);
                                return page;
                            });
}

// Restores the page and its score after a delay. `curPageIndex` is read when the delay ends, so a
// page turned in the meantime is respected. updateList has already made sure that `pageView`
// exists.
void FamilyDetailView::scrollLater() {
    std::weak_ptr<stage::Node> weak = weak_from_this();
    runAction(
        stage::Sequence::create({stage::DelayTime::create(kScrollDelay), stage::CallFunc::create([weak] {
                                     auto self = std::static_pointer_cast<FamilyDetailView>(weak.lock());
                                     if (!self) return;
                                     self->updateScoreView(self->curPageIndex);
                                     self->pageView->scrollToPage(self->curPageIndex);
                                 })}));
}

// Fills a new page or refills a held one, so every state set here must also be undone here. The
// position counts from 1 and must not exceed the size of `pageEntries`.
void FamilyDetailView::fillPage(stage::Node& page, int position) {
    const Json& entry = (*pageEntries)[static_cast<std::size_t>(position - 1)];
    auto item = Equipage::read(entry);
    setPicture(page.findPath("top/img"), item.icon, "icon");
    setText(page.findPath("name_bg/name"), item.name);
    show(page.findPath("top/hot"), item.redStatus > 0);
    show(page.findPath("top/mask"), item.status == EquipageStatus::NotOwned);

    std::weak_ptr<stage::Node> weak = weak_from_this();
    // The handlers share the whole array and keep an index, which avoids a copy of the entry. A
    // later refresh puts another array in `pageEntries`, but this one lives on while a handler
    // holds it.
    auto shared = pageEntries;
    auto at = static_cast<std::size_t>(position - 1);
    if (auto img = std::dynamic_pointer_cast<stage::ui::Widget>(page.findPath("top/img"))) {
        img->setTouchEnabled(true);
        // Touches pass on to the page view so that a drag begun on the picture can still turn the
        // page; isTap then keeps such a drag from opening the item.
        img->setSwallowTouches(false);
        img->addTouchEventListener(
            [weak, shared, at, position](stage::ui::Widget* w, stage::ui::TouchEventType t) {
                if (t != stage::ui::TouchEventType::Ended || !isTap(*w)) return;
                if (auto self = std::static_pointer_cast<FamilyDetailView>(weak.lock()))
                    self->clickItem((*shared)[at], position);
            });
    }
    auto button = std::dynamic_pointer_cast<stage::ui::Widget>(page.findPath("btn_opeation"));
    if (!button) return;
    button->setTouchEnabled(true);
    button->setSwallowTouches(false);
    setText(button->findByName("txt"), actionLabel(item.status));
    if (item.status == EquipageStatus::Fitted) {
        FunExternal::setGray(button);
        button->setTouchEnabled(false);
        // Inert, not only untouchable: no handler of an earlier fill may act for it.
        button->addTouchEventListener(nullptr);
        // A refill can arrive while the button is pressed and shrunk to 0.95. With its handler
        // gone, nothing else would restore the size.
        button->setScale(1);
        return;
    }
    // The page may have been filled as fitted before, so the grey look has to be taken off again.
    FunExternal::removeGray(button);
    button->addTouchEventListener(
        [weak, shared, at, position](stage::ui::Widget* w, stage::ui::TouchEventType t) {
            using stage::ui::TouchEventType;
            if (t == TouchEventType::Began) {
                w->setScale(0.95f);
                return;
            }
            if (t == TouchEventType::Moved) return;
            // Comes before the tap test, so a drag or a cancelled touch also gives the button its
            // full size back.
            w->setScale(1);
            if (t != TouchEventType::Ended || !isTap(*w)) return;
            if (auto self = std::static_pointer_cast<FamilyDetailView>(weak.lock()))
                self->clickOpeation((*shared)[at], position);
        });
}

void FamilyDetailView::onPageViewEvent() {
    if (!pageView) return;
    int k = pageView->getCurrentPageIndex();
    // A negative index names no page, so the last known one is kept.
    if (k < 0) return;
    curPageIndex = k;
    updateScoreView(k);
}

// Reads `list`, not `pageEntries`: for a page kept past the end of a shorter list there is no
// entry, and the title keeps the score it had.
void FamilyDetailView::updateScoreView(int page) {
    const Json* entry = list && page >= 0 ? appdf::element(*list, static_cast<std::size_t>(page)) : nullptr;
    if (!entry) return;
    setText(child("bg/top/title"), "学识:" + std::to_string(Equipage::read(*entry).score));
}

// An item not owned opens the animation layer with a copy of its entry; an owned or fitted one has
// its detail requested first.
void FamilyDetailView::clickItem(const Json& entry, int) {
    auto item = Equipage::read(entry);
    if (!item.owned()) {
        UIHelp::getInstance()->showLayer<AnimationView>(ViewArgs::withData(std::make_shared<Json>(entry)));
        return;
    }
    GetEequiDetail(item.id);
}

// Owned items are fitted; items not owned are unlocked here or lead to their link. A fitted item
// matches neither branch.
void FamilyDetailView::clickOpeation(const Json& entry, int) {
    auto item = Equipage::read(entry);
    if (item.status == EquipageStatus::Owned) {
        fitItem(item.id);
    } else if (item.status == EquipageStatus::NotOwned) {
        // Both sides are compared as JSON numbers. Equipage::read has already turned a text "6"
        // into 6, so it matches, while 6.5 does not and is posted as a link.
        if (item.link == Equipage::kUnlockHere)
            buyItem(item.id);
        else
            UIHelp::getInstance()->postMessage(UiMessage::kLinkLayer, Json{{"link", item.link}});
    }
}

void FamilyDetailView::buyItem(const Json& equipageId) {
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/equipage/unlock", Json{{"playerId", playerId()}, {"equipageId", equipageId}}, true,
                 [weak](Json&) {
                     // The reply itself is not read; the pages change only once the list has been
                     // fetched again.
                     if (auto self = std::static_pointer_cast<FamilyDetailView>(weak.lock()))
                         self->refresh(self->index);
                 });
}

void FamilyDetailView::fitItem(const Json& equipageId) {
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/equipage/fit", Json{{"playerId", playerId()}, {"equipageId", equipageId}}, true,
                 [weak](Json&) {
                     auto self = std::static_pointer_cast<FamilyDetailView>(weak.lock());
                     if (!self) return;
                     self->toast("使用成功 家园已更新", 2);
                     // Fitting one item can change the status of another, so the whole list is
                     // read again instead of this page alone.
                     self->refresh(self->index);
                 });
}

void FamilyDetailView::GetEequiDetail(const Json& equipageId) {
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/equipage/detail", Json{{"playerId", playerId()}, {"equipageId", equipageId}}, true,
                 [weak](Json& reply) {
                     auto self = std::static_pointer_cast<FamilyDetailView>(weak.lock());
                     if (!self) return;
                     const Json& data = replyData(reply);
                     // A success without the record has nothing to show.
                     if (!data.is_object()) return;
                     // The detail view gets its own copy, which it overwrites after an upgrade.
                     ViewArgs args = ViewArgs::withData(std::make_shared<Json>(data));
                     // Runs when the detail view is closed with its button, so an upgrade made
                     // there reaches these pages. They may be gone by then, hence the weak
                     // pointer.
                     args.callbacks["cb"] = [weak](const Json&) {
                         if (auto opener = std::static_pointer_cast<FamilyDetailView>(weak.lock()))
                             opener->refresh(opener->index);
                     };
                     UIHelp::getInstance()->showLayer<EquipDetailView>(std::move(args));
                 });
}

void FamilyDetailView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) {
        // Whether anything was fitted or unlocked is not tracked, so this call is made at every
        // close by the button.
        HttpHelp::getPlayInfo();
        removeFromParent();
    }
}
