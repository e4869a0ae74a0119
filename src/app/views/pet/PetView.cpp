/*
 * Shows the player's pets as pages to swipe or tap, with the chosen pet's stage, materials and
 * buttons. The pages come from the cached list; choosing one moves curPageIndex, which counts from
 * 1, clears the former detail and, for an owned pet with a record id, asks the server for a new
 * one. Feeding, evolving and showing act on that detail, and their requests are sent only while
 * detailPage equals curPageIndex. A successful feeding or evolution posts a refresh message, which
 * this view, registered as listener while entered, answers by asking for the detail again.
 */
#include "app/views/pet/PetView.h"

#include <cmath>
#include <cstdio>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/common/RowBinder.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/manager/UiMessage.h"
#include "app/views/pet/PetEvolutionView.h"
#include "app/views/pet/PlayerPet.h"
#include "stage/Log.h"
#include "stage/Skeleton.h"
#include "stage/ui/Button.h"
#include "stage/ui/ListView.h"
#include "stage/ui/PageView.h"

namespace {
constexpr stage::Size kPageViewSize{140, 240};
constexpr stage::Size kPageSize{140, 220};
constexpr stage::Vec2 kPetPoint{70, 140};
constexpr int kInfoZOrder = 100;
// The buttons lie over the information panel: from four materials its row reaches under them.
constexpr int kButtonZOrder = kInfoZOrder + 1;
constexpr float kRowHeight = 60, kOneCellWidth = 70, kCellWidth = 65;
constexpr const char* kShowing = "ui_btn_showing.png";
constexpr const char* kShow = "ui_btn_show.png";

// Null when the page is null or holds no drawn pet, so callers must check.
std::shared_ptr<stage::Skeleton> skeletonOf(const stage::NodePtr& page) {
    return page ? std::dynamic_pointer_cast<stage::Skeleton>(page->getChildByName("pet")) : nullptr;
}

// The pet drawn on its page, with the area that takes the page's taps.
void drawPet(stage::Node& page, const std::optional<PetSkeleton>& look) {
    // The old pet goes first, even when the new one cannot be loaded: the page is then empty and
    // does not show a wrong form.
    if (auto old = page.getChildByName("pet")) old->removeFromParent();
    auto pet = look ? loadPetSkeleton(*look) : nullptr;
    if (!pet) return;
    // The name is how later calls find the skeleton to replace it or to set its opacity.
    pet->setName("pet");
    pet->setAnchorPoint({0.5f, 0.5f});
    pet->setPosition(kPetPoint);
    page.addChild(pet);
    // The tap area outlives a redraw of the pet, so a page that has one gets no second.
    if (page.getChildByName("pet_tap")) return;
    auto tapArea = stage::Node::create();
    tapArea->setName("pet_tap");
    tapArea->setContentSize(kPageSize);
    page.addChild(tapArea);
}
// The gain as the server sent it; a flag shows as its word rather than as nothing.
std::string gainText(const Json& gain) {
    if (gain.is_boolean()) return gain.get<bool>() ? "true" : "false";
    return appdf::plainText(gain);
}
}  // namespace

void PetView::onCreate(const ViewArgs&) {
    loadUI();
}

void PetView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    panel = child("panel");
    layout_info = child("panel/layout_info");
    btn_feed = child("panel/btn_feed");
    btn_evolution = child("panel/btn_evolution");
    img_remind = child("panel/img_remind");
    btn_show = child("panel/btn_show");
    img_max = child("panel/img_max");
    btn_close = child("panel/btn_close");
    listview = child<stage::ui::ListView>("panel/layout_info/listview");
    for (const auto& n : {btn_close, btn_feed, btn_evolution, btn_show}) addClickListener(n);
    // The action buttons wait for the first record: an entry that is none shows nothing to act on.
    for (const auto& n : {btn_feed, btn_evolution, btn_show, img_remind, layout_info, img_max})
        show(n, false);
    if (listview) listview->setScrollBarEnabled(false);
    materials = RowBinder::create(listview, child("panel/layout_info/item_demo"),
                                  [](stage::Node& cell, const Json& entry, std::size_t) {
                                      auto m = Material::read(entry);
                                      setPicture(cell.findByName("icon"), m.icon, "icon");
                                      char text[64];
                                      std::snprintf(text, sizeof text, "%lld/%lld",
                                                    static_cast<long long>(appdf::toInt64(m.num)),
                                                    static_cast<long long>(appdf::toInt64(m.useNum)));
                                      setText(cell.findByName("txt_num"), text);
                                  });
    // 0 stands for no page chosen. It must be set before loadPets, whose first clickPetItem(…, 1)
    // would return at once if the index were already 1.
    curPageIndex = 0;
    loadPets();
}

// Pages count from 1 and list positions from 0, so page 1 is element 0. Null for page 0, for a
// page past the end and before the list is loaded.
const Json* PetView::cachedPet(int page) const {
    return petList && page >= 1 ? appdf::element(*petList, static_cast<std::size_t>(page - 1)) : nullptr;
}

void PetView::loadPets() {
    // Shared, not copied: the record replaces its list whole when it fetches again, so the one held
    // here stays as it was when the screen opened.
    auto cached = GlobalUserItem::instance().sharedPlayerPets();
    petList = cached && cached->is_array() ? cached : std::make_shared<const Json>(Json::array());

    pageView = stage::ui::PageView::create();
    pageView->setName("pageView");
    pageView->setContentSize(kPageViewSize);
    pageView->setAnchorPoint({0.5f, 0.5f});
    pageView->setPosition(160, 180);
    pageView->setClippingEnabled(false);
    pageView->setTapThreshold(kPageTapDistance);
    pageView->setTapRule(stage::ui::ScrollView::TapRule::EachAxis);
    if (panel) panel->addChild(pageView);
    if (layout_info) layout_info->setLocalZOrder(kInfoZOrder);
    // Same z for all four: ties keep the layout's order, so the red dot stays over its button.
    for (const auto& n : {btn_feed, btn_evolution, img_remind, btn_show})
        if (n) n->setLocalZOrder(kButtonZOrder);

    auto demo = stage::Node::create();
    demo->setName("page_demo");
    demo->setContentSize(kPageSize);
    demo->setAnchorPoint({0.5f, 0.5f});
    std::weak_ptr<stage::Node> weakSelf = weak_from_this();
    // A page is made anew whenever it comes back into view: it shows what the screen holds of it.
    pages = RowBinder::create(pageView, demo, [weakSelf](stage::Node& page, const Json& pet, std::size_t i) {
        auto self = std::static_pointer_cast<PetView>(weakSelf.lock());
        if (!self) return;
        int index = static_cast<int>(i) + 1;
        self->drawPage(page, index, pet);
        // This comes after drawing, because the opacity is set on the skeleton that drawPage has
        // just added.
        self->lookChosen(page, index == self->curPageIndex);
    });
    // The touch goes on to the page view, so the same finger still swipes.
    pages->onTap(
        [this](std::size_t index, const Json& pet) { clickPetItem(pet, static_cast<int>(index) + 1); },
        "pet_tap");
    // The pages must be bound before the first pet is chosen, since choosing scrolls to a page and
    // goes through the pages in the window.
    pages->bind(petList);

    if (!petList->empty()) clickPetItem(*cachedPet(1), 1);
    std::weak_ptr<stage::Node> weak = weak_from_this();
    pageView->addPageEventListener([weak](stage::ui::PageView*, stage::ui::PageView::EventType) {
        if (auto self = std::static_pointer_cast<PetView>(weak.lock())) self->onPageViewEvent();
    });
}

// Choosing the current page again does nothing, so a repeated tap neither clears the detail nor
// sends another request.
void PetView::clickPetItem(const Json&, int index) {
    if (index == curPageIndex) return;
    // Set before scrolling, so that a page event reporting this same page finds it already chosen
    // and stops.
    curPageIndex = index;
    pageView->scrollToPage(index - 1);
    pageEndScroll(index);
}

void PetView::onPageViewEvent() {
    auto began = pageView->getTouchBeganPosition(), ended = pageView->getTouchEndPosition();
    // Only the horizontal distance counts: a finger that moved 0 across and far down is still no
    // swipe.
    if (std::fabs(ended.x - began.x) < kPageTapDistance) return;  // a tap, handled by the page
    int k = pageView->getCurrentPageIndex() + 1;
    // A swipe that springs back to the same page keeps its detail and sends nothing.
    if (k == curPageIndex) return;
    curPageIndex = k;
    pageEndScroll(k);
}

void PetView::drawPage(stage::Node& page, int index, const Json& pet) {
    // A form learned from an evolution in this screen wins over the list entry, which still holds
    // the old one; the kind is still taken from the entry.
    auto evolved = evolvedForms.find(index);
    if (evolved == evolvedForms.end()) {
        drawPet(page, petSkeletonOf(pet));
        return;
    }
    const Json* kind = appdf::field(pet, "petId");
    drawPet(page, petSkeletonFor(kind ? *kind : Json(), evolved->second));
}

void PetView::lookChosen(stage::Node& page, bool chosen) {
    page.setScale(chosen ? kChosenScale : kOtherScale);
    if (auto pet = std::dynamic_pointer_cast<stage::Skeleton>(page.getChildByName("pet")))
        pet->setOpacity(chosen ? kChosenOpacity : kOtherOpacity);
}

void PetView::pageEndScroll(int index) {
    // Items are numbered from 0 and pages from 1, hence the + 1: item 2 is chosen when index is 3.
    for (const auto& [i, page] : pageView->getItemsInWindow())
        lookChosen(*page, static_cast<int>(i) + 1 == index);
    const Json* entry = cachedPet(index);
    if (!entry) return;
    // The detail shown belonged to another page: nothing of it may act for this one.
    pet_detail.reset();
    detailPage = 0;
    can_doit = false;
    // A pet that is not owned is drawn from its list entry alone. No detail is requested and
    // pet_detail stays empty, so the action requests refuse to run.
    if (!PlayerPet::read(*entry).owned()) {
        updatePetInfo(*entry);
        return;
    }
    showPending(*entry);
    const Json* id = appdf::field(*entry, "playerPetId");
    // An owned pet the list names no record of has no detail to ask for.
    if (id && isRecordId(*id)) GetPetDetail(*id, index);
}

// The state between choosing an owned pet and the arrival of its detail: the score from the list
// and the show button are visible, while whatever depends on the detail is hidden.
void PetView::showPending(const Json& entry) {
    for (const auto& n : {btn_feed, btn_evolution, img_remind, layout_info, img_max}) show(n, false);
    show(btn_show, true);
    setText(child("panel/top/txt_score"), "学识:" + appdf::numberToString(countOf(entry, "score")));
    updateShowButton();
}

void PetView::GetPetDetail(const Json& playerPetId, int page) {
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/pet/detail", Json{{"playerPetId", playerPetId}}, false, [weak, page](Json& reply) {
        auto self = std::static_pointer_cast<PetView>(weak.lock());
        if (!self) return;
        const Json& data = replyData(reply);
        // A detail for a page the player has left is not this page's.
        if (!data.is_object() || page != self->curPageIndex) return;
        // Detail and page number are stored together, as the action requests compare detailPage
        // with curPageIndex before they use pet_detail.
        self->pet_detail = std::make_shared<Json>(data);
        self->detailPage = page;
        self->updatePetInfo(*self->pet_detail);
    });
}

std::string PetView::getPetDescByLv(double level) {
    return petStageText(level);
}

// Draws either a list entry, for a pet not owned, or a detail reply. For an owned pet below the
// top level exactly one of the feed and evolution buttons shows, chosen by needEvolution.
void PetView::updatePetInfo(const Json& data) {
    if (!data.is_object()) return;
    auto pet = PlayerPet::read(data);
    bool owned = pet.owned();
    show(btn_show, true);
    show(btn_evolution, owned && pet.needEvolution);
    show(btn_feed, owned && !pet.needEvolution);
    show(layout_info, owned);
    show(img_max, false);
    setText(child("panel/top/txt_score"), "学识:" + appdf::numberToString(pet.score));
    show(img_remind, pet.stepRedStatus() > 0);
    if (owned) {
        setText(child("panel/layout_info/txt_lv"), getPetDescByLv(pet.level));
        if (pet.level < kMaxLevel) {
            const Json* list =
                appdf::getUserDataTable(data, pet.needEvolution ? "evolutionItems" : "ingredients");
            // A missing list is bound as an empty array, so the materials bound for the former pet
            // are replaced.
            auto shown = std::make_shared<Json>(list && list->is_array() ? *list : Json::array());
            materials->bind(shown);
            const auto& inForce = pet.materialsInForce();
            // With no materials in force nothing can be lacking, so the action is allowed; feeding
            // still checks for a first ingredient of its own.
            can_doit = !inForce || suffices(*inForce);
            if (listview) {
                auto n = static_cast<float>(shown->size());
                // The width follows the number of cells: one gives 70, three give 65 * 3 = 195,
                // none gives 0.
                listview->setContentSize({shown->size() == 1 ? kOneCellWidth : kCellWidth * n, kRowHeight});
            }
        } else {
            show(img_max, true);
            // At the top level the buttons and the panel switched on above are hidden again,
            // leaving the maximum mark.
            for (const auto& n : {btn_feed, btn_evolution, btn_show, layout_info}) show(n, false);
        }
    }
    updateShowButton();
}

void PetView::updateShowButton() {
    auto button = std::dynamic_pointer_cast<stage::ui::Button>(btn_show);
    if (!button) return;
    // The pet on show is remembered by page number, so it is compared with the page and not with a
    // record id.
    bool showing = readShowPetIndex() == curPageIndex;
    button->loadTextureNormal(showing ? kShowing : kShow, stage::ui::TextureResType::Plist);
}

void PetView::updatePetAnim(int index, const Json& evolutionType) {
    const Json* pet = cachedPet(index);
    // Both the list and the page view must have this page before the new form is recorded.
    if (!pet || static_cast<std::size_t>(index) > pageView->getItemCount()) return;
    // The cached list keeps the old form; the page shows the new one, also when it is made again.
    evolvedForms[index] = evolutionType;
    auto page = pageView->getItem(static_cast<std::size_t>(index - 1));
    // The form is already recorded, so a page that does not exist now gets it when it is made.
    if (!page) return;
    drawPage(*page, index, *pet);
    // Redrawing made a new skeleton, which has lost the opacity. The scale sits on the page itself
    // and needs no renewal.
    if (auto skeleton = skeletonOf(page))
        skeleton->setOpacity(index == curPageIndex ? kChosenOpacity : kOtherOpacity);
}

void PetView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) {
        HttpHelp::getPlayInfo();
        removeFromParent();
    } else if (ref == btn_feed.get()) {
        doFeed();
    } else if (ref == btn_evolution.get()) {
        doEvolution();
    } else if (ref == btn_show.get()) {
        doPetShow();
    }
}

void PetView::doFeed() {
    SendPetLeveUp();
}

void PetView::doEvolution() {
    SendPetEvolution();
}

void PetView::doPetShow() {
    SendPetEquip();
}

void PetView::SendPetLeveUp() {
    // can_doit is cleared on a page change and set once a detail is drawn, so a click in between
    // sends nothing.
    if (!can_doit) return;
    if (!pet_detail || detailPage != curPageIndex) {
        stage::log("pet 数据不存在");
        return;
    }
    auto ingredients = readMaterials(*pet_detail, "ingredients");
    // The request names the first ingredient; without one there is nothing to feed with.
    if (!ingredients || ingredients->empty() || ingredients->front().packId.is_null()) return;
    Json params = {{"packId", ingredients->front().packId},
                   {"playerPetId", PlayerPet::read(*pet_detail).playerPetId},
                   {"type", 1}};
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/pet/upgrade", params, true, [weak](Json& reply) {
        auto self = std::static_pointer_cast<PetView>(weak.lock());
        if (!self) return;
        auto result = PetUpgradeResult::read(replyData(reply));
        if (!result.done()) return;
        // The gain takes precedence; the server's reminder is shown only when no gain came.
        if (!result.bizData.is_null())
            self->toast("喂养成功,学识增加+" + gainText(result.bizData));
        else if (result.remind)
            self->toast(*result.remind);
        // The level and materials on screen date from before the feeding; this message makes
        // onListenEvent fetch them anew.
        UIHelp::getInstance()->postMessage(UiMessage::kRefreshPetDetail);
    });
}

void PetView::SendPetEvolution() {
    if (!can_doit) return;
    if (!pet_detail || detailPage != curPageIndex) {
        stage::log("pet 数据不存在");
        return;
    }
    // Kept for the reply: the player may have swiped on by then, and the new form belongs to the
    // page that asked.
    int page = curPageIndex;
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/pet/evolution", Json{{"playerPetId", PlayerPet::read(*pet_detail).playerPetId}},
                 true, [weak, page](Json& reply) {
                     auto self = std::static_pointer_cast<PetView>(weak.lock());
                     if (!self) return;
                     const Json& data = replyData(reply);
                     auto result = PetEvolutionResult::read(data);
                     if (!result.done()) return;
                     UIHelp::getInstance()->showLayer<PetEvolutionView>(
                         ViewArgs::withData(std::make_shared<Json>(data)));
                     // Without the new form the pet keeps the one it has; the egg would be a wrong guess.
                     if (result.hasBizData) self->updatePetAnim(page, result.evolutionType);
                     UIHelp::getInstance()->postMessage(UiMessage::kRefreshPetDetail);
                 });
}

void PetView::SendPetEquip() {
    if (curPageIndex < 1) return;
    // Tested before the detail is needed, so the pet already on show gets its message even while
    // its detail is still loading.
    if (readShowPetIndex() == curPageIndex) {
        toast("已经展示中...", 2);
        return;
    }
    if (!pet_detail || detailPage != curPageIndex) return;
    // A detail naming another record than the page's entry is not this pet's: nothing to show.
    const Json* entry = cachedPet(curPageIndex);
    const Json* listed = entry ? appdf::field(*entry, "playerPetId") : nullptr;
    if (!listed || !sameId(PlayerPet::read(*pet_detail).playerPetId, *listed)) return;
    int page = curPageIndex;
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onGetRequest("/player/pet/equip", Json{{"playerPetId", PlayerPet::read(*pet_detail).playerPetId}}, false,
                 [weak, page](Json&) {
                     auto self = std::static_pointer_cast<PetView>(weak.lock());
                     if (!self) return;
                     self->toast("已切换宠物展示...", 2);
                     // The page asked for, which need not be the page shown now.
                     storeShowPetIndex(page);
                     // Compares with the page shown now: if the request was for page 2 and the
                     // player is on page 3, the button there stays at "show".
                     self->updateShowButton();
                 });
}

void PetView::onEnter() {
    // Registered on entering and removed in onExit, so refresh messages reach this view just
    // between the two.
    UIHelp::getInstance()->setListener(shared_from_this());
}

void PetView::onExit() {
    UIHelp::getInstance()->removeListener(this);
}

void PetView::onListenEvent(const std::string& msg, const Json&) {
    // After a page change pet_detail is empty until the new detail arrives, and a refresh in that
    // time is dropped; the pending reply brings current data anyway.
    if (msg != UiMessage::kRefreshPetDetail || !pet_detail) return;
    // detailPage goes along, so the reply is discarded if the player has changed page by then.
    GetPetDetail(PlayerPet::read(*pet_detail).playerPetId, detailPage);
}
