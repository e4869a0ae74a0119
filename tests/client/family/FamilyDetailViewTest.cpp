/*
 * Opens the paged equipment view for one slot and checks its pages, its title, its action button
 * and the views it opens. A test sets the list reply, opens the slot, turns to a page and touches
 * a node there, then compares the requests sent, the links posted and what the page shows.
 * Unlocking, fitting and closing the detail view each make the pages fetch the list again, so the
 * number of list requests is a main measure. Page indexes start at 0 when turning, but page tags
 * start at 1.
 */
#include <gmock/gmock.h>

#include "FamilyFixture.h"
#include "app/views/common/AnimationView.h"
#include "app/views/family/EquipDetailView.h"
#include "app/views/family/FamilyDetailView.h"
#include "stage/ui/Button.h"
#include "stage/ui/PageView.h"

using namespace familytest;

namespace {

// The name carries the score, so entries with different scores can be told apart on screen: score
// 30 gives 物品30. The default link 6 is the one that unlocks on the spot.
json item(json id, int status, json link = 6, int score = 10) {
    return {{"id", std::move(id)},     {"name", "物品" + std::to_string(score)},
            {"icon", "it.png"},        {"model", "fangzi_lan.png"},
            {"status", status},        {"redStatus", 0},
            {"link", std::move(link)}, {"score", score}};
}

class FamilyDetailViewTest : public FamilyFixture {
protected:
    // Unlock, fit and detail get plain successes up front, so a test only sets those it wants to
    // fail or answer differently. The list has no default here; tests set it before opening.
    void SetUp() override {
        FamilyFixture::SetUp();
        on("GET", "/player/equipage/unlock", ok(nullptr));
        on("GET", "/player/equipage/fit", ok(nullptr));
        on("GET", "/player/equipage/detail",
           ok({{"id", 301}, {"status", 1}, {"level", 3}, {"packs", json::array()}}));
    }
    void list(const json& items) { on("GET", "/player/equipage/list", ok(items)); }
    // The slot travels as "index" in the view's values and comes out as the "type" of the list
    // request.
    std::shared_ptr<FamilyDetailView> openSlot(int type) {
        ViewArgs args;
        args.values = std::make_shared<Json>(json{{"index", type}});
        v = open<FamilyDetailView>(std::move(args));
        return v;
    }
    // Takes a number from 1, unlike turnTo. The result is null for a page that is not currently
    // held, so tests assert it before use.
    stage::NodePtr page(int i) { return v->pageView->getPageByTag(FamilyDetailView::kPageTagBase + i); }
    std::string title() { return textOf(at(v, "bg/top/title")); }
    // A raw touch on a page's node: no click sound, no cool-down.
    void touch(const stage::NodePtr& n) {
        // ASSERT_TRUE returns from this helper only, not from the calling test, which goes on
        // after a null node with the failure recorded.
        ASSERT_TRUE(n);
        tapAt(middleOf(n));
        settle();
    }
    // The index starts at 0. The scroll is given no duration, time is advanced so that it takes
    // effect, and then the view's page event is called by hand so that it updates its current page
    // and title.
    void turnTo(int index) {
        v->pageView->scrollToPage(index, 0);
        advance(0.5);
        v->onPageViewEvent();
    }
    std::shared_ptr<FamilyDetailView> v;
};

// The middle entry gets redStatus as the text "2" and must still show the dot; the others keep 0
// and show none.
TEST_F(FamilyDetailViewTest, EachStatusDrawsItsLabelVeilAndButton) {
    json entries = json::array({item(1, 0), item(2, 1), item(3, 2)});
    entries[1]["redStatus"] = "2";
    list(entries);
    openSlot(3);
    EXPECT_EQ(sentValue("/player/equipage/list", "type"), "3");
    EXPECT_EQ(sentValue("/player/equipage/list", "playerId"), std::to_string(kPlayer));
    ASSERT_EQ(v->pageView->getItemCount(), 3u);
    // The rows follow status 0, 1 and 2. Only an item not owned has the veil, and only a fitted
    // one has a button that cannot be touched.
    struct Case {
        const char* label;
        bool veil, dot, touchable;
    } cases[] = {{"获取", true, false, true}, {"使用", false, true, true}, {"已使用", false, false, false}};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i - 1];
        turnTo(i - 1);  // pages are held while in view or beside the current one
        auto p = page(i);
        ASSERT_TRUE(p);
        EXPECT_EQ(textOf(p->findPath("btn_opeation/txt")), c.label);
        EXPECT_EQ(shown(p->findPath("top/mask")), c.veil);
        EXPECT_EQ(shown(p->findPath("top/hot")), c.dot);
        auto button = std::dynamic_pointer_cast<stage::ui::Widget>(p->findPath("btn_opeation"));
        EXPECT_EQ(button->isTouchEnabled(), c.touchable);
        EXPECT_EQ(pictureOf(p->findPath("top/img")), "icon/item.png");  // no file: the layout's stays
    }
    EXPECT_TRUE(logContains("缺少资源it.png"));
    turnTo(0);
    EXPECT_EQ(title(), "学识:10");
}

// The id above 2^53 must reach the fit request unchanged, and the view must not jump back to the
// first page when the list is read again.
TEST_F(FamilyDetailViewTest, AFitOnTheThirdPageRefillsInPlaceAndStaysThere) {
    list(json::array({item(1, 2, 6, 10), item(2, 1, 6, 20), item(kBigId, 1, 6, 30)}));
    openSlot(2);
    turnTo(2);
    // Kept so that the node can be compared after the refill; a rebuilt page would show the same
    // texts but be another object.
    auto third = page(3);
    EXPECT_EQ(v->curPageIndex, 2);
    EXPECT_EQ(title(), "学识:30");
    // Set before the touch, since the fit fetches the list right away. The score moves from 30 to
    // 31, so the new title proves that the second reply was drawn.
    list(json::array({item(1, 1, 6, 10), item(2, 1, 6, 20), item(kBigId, 2, 6, 31)}));
    touch(page(3)->findPath("btn_opeation"));
    EXPECT_EQ(last("/player/equipage/fit").target.find("equipageId=9007199254740993") != std::string::npos,
              true);
    EXPECT_TRUE(has(toasts(), "使用成功 家园已更新"));
    // One request came from opening, one from the fit.
    EXPECT_EQ(sent("/player/equipage/list"), 2u);
    advance(0.5);
    EXPECT_EQ(page(3), third);  // the same page, filled again
    EXPECT_EQ(v->pageView->getCurrentPageIndex(), 2);
    EXPECT_EQ(textOf(third->findPath("btn_opeation/txt")), "已使用");
    EXPECT_EQ(title(), "学识:31");
}

// Three entries shrink to one while the third page is current. Pages beyond the new list stay with
// their former content, so the player is not thrown to another page.
TEST_F(FamilyDetailViewTest, AShorterListKeepsEveryPageAndTheCurrentOne) {
    list(json::array({item(1, 1, 6, 10), item(2, 1, 6, 20), item(3, 0, 6, 30)}));
    openSlot(1);
    turnTo(2);
    list(json::array({item(1, 2, 6, 11)}));
    v->refresh(1);
    settle();
    advance(0.5);
    EXPECT_EQ(v->pageView->getItemCount(), 3u);
    EXPECT_EQ(v->curPageIndex, 2);
    EXPECT_EQ(v->pageView->getCurrentPageIndex(), 2);
    EXPECT_EQ(title(), "学识:30");  // no entry at the page: the title stays
    ASSERT_TRUE(page(3));
    EXPECT_EQ(textOf(page(3)->findPath("name_bg/name")), "物品30");
    EXPECT_TRUE(shown(page(3)->findPath("top/mask")));
    // Made anew after leaving the view, a page past the end still shows what it showed.
    turnTo(0);
    EXPECT_EQ(title(), "学识:11");
    ASSERT_TRUE(page(1));
    EXPECT_EQ(textOf(page(1)->findPath("btn_opeation/txt")), "已使用");
    // The third page is two away from the first, so it is no longer held; turning back has to
    // create it again.
    EXPECT_FALSE(page(3));
    turnTo(2);
    ASSERT_TRUE(page(3));
    EXPECT_EQ(textOf(page(3)->findPath("name_bg/name")), "物品30");
    // The new list has no entry for this page, so the title keeps 11 from the first page instead
    // of returning to 30.
    EXPECT_EQ(title(), "学识:11");
}

// All four items are not owned, so the link alone decides: 6 unlocks and lists again, the others
// post their link. Null is posted as 0 and the text "7" as the number 7.
TEST_F(FamilyDetailViewTest, TheActionButtonUnlocksOrSendsThePlayerWhereTheItemIsEarned) {
    list(json::array({item(11, 0, 6), item(12, 0, 2), item(13, 0, nullptr), item(14, 0, "7")}));
    openSlot(4);
    auto ear = listen("link_layer");
    touch(page(1)->findPath("btn_opeation"));
    EXPECT_EQ(sent("/player/equipage/unlock"), 1u);
    EXPECT_EQ(sentValue("/player/equipage/unlock", "equipageId"), "11");
    EXPECT_EQ(sent("/player/equipage/list"), 2u);
    advance(0.1);
    for (int i : {2, 3, 4}) {
        turnTo(i - 1);
        touch(page(i)->findPath("btn_opeation"));
    }
    EXPECT_EQ(ear->heard, (std::vector<json>{{{"link", 2}}, {{"link", 0}}, {{"link", 7}}}));
    EXPECT_EQ(sent("/player/equipage/unlock"), 1u);
    // Still the opening and the unlock; following a link adds no request.
    EXPECT_EQ(sent("/player/equipage/list"), 2u);  // coming back fetches nothing
}

// The comparison with 6 is by value, so 6, "6" and 6.0 unlock. 6.5 and "6.9" must not be cut down
// to 6, and a text that is no number goes out as 0.
TEST_F(FamilyDetailViewTest, OnlyASixUnlocksAndAnyOtherLinkGoesOutAsGiven) {
    struct Case {
        json link;
        bool unlocks;
        // Not looked at when the case unlocks, so those rows hold null here.
        json posted;
    } cases[] = {{6, true, nullptr},  {"6", true, nullptr}, {6.0, true, nullptr}, {6.5, false, 6.5},
                 {"6.9", false, 6.9}, {3.7, false, 3.7},    {"far", false, 0},    {nullptr, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.dump());
        // Requests are cleared per case, so that the unlock count below is 0 or 1 and does not add
        // up over the loop.
        server->clearRequests();
        list(json::array({item(11, 0, c.link)}));
        openSlot(4);
        auto ear = listen("link_layer");
        touch(page(1)->findPath("btn_opeation"));
        EXPECT_EQ(sent("/player/equipage/unlock"), c.unlocks ? 1u : 0u);
        if (c.unlocks)
            EXPECT_TRUE(ear->heard.empty());
        else
            EXPECT_EQ(ear->heard, (std::vector<json>{{{"link", c.posted}}}));
        v->removeFromParent();
        advance(0.01);
    }
}

// Two actions overlap: the fit reply is held back while an unlock is started, and both must still
// complete.
TEST_F(FamilyDetailViewTest, AnUnlockOrFitGoesOutWhateverIsUnderWayAndAFailureFetchesNothing) {
    json entries = json::array({item(1, 1), item(2, 0, 6)});
    list(entries);
    openSlot(1);
    server->hold(path("/player/equipage/fit"));
    // Tapped directly instead of through touch, which would settle while the fit reply is being
    // held.
    tapAt(middleOf(page(1)->findPath("btn_opeation")));
    advance(0.1);
    // Called on the view itself, because a tap would meet the wait indicator of the running fit.
    v->clickOpeation(entries[1], 2);  // only the wait indicator stands between two actions
    server->release(path("/player/equipage/fit"));
    settle();
    advance(0.1);
    EXPECT_EQ(sent("/player/equipage/unlock"), 1u);
    // One list from opening, one after the unlock and one after the fit.
    EXPECT_EQ(sent("/player/equipage/list"), 3u);
    server->clearRequests();
    on("GET", "/player/equipage/unlock", failed("不能解锁"));
    turnTo(1);
    touch(page(2)->findPath("btn_opeation"));
    EXPECT_TRUE(has(toasts(), "不能解锁"));
    EXPECT_EQ(sent("/player/equipage/list"), 0u);  // a failure fetches nothing
    // The button must work again after the failure, so a second touch sends a second request.
    touch(page(2)->findPath("btn_opeation"));
    EXPECT_EQ(sent("/player/equipage/unlock"), 2u);
}

// The drag starts on the button and moves 150 to the left. It has to count as a page turn, not as
// a click, and the button must return to scale 1 after having been pressed.
TEST_F(FamilyDetailViewTest, ADragFromAPagesButtonTurnsThePageWithoutARequest) {
    list(json::array({item(1, 1, 6, 10), item(2, 1, 6, 20)}));
    openSlot(5);
    auto button = page(1)->findPath("btn_opeation");
    auto from = middleOf(button);
    drag(from, {from.x - 150, from.y});
    advance(1);
    EXPECT_EQ(sent("/player/equipage/fit"), 0u);
    EXPECT_EQ(v->curPageIndex, 1);
    EXPECT_EQ(title(), "学识:20");
    EXPECT_FLOAT_EQ(button->getScaleX(), 1);
}

// An item not owned only previews its picture and asks the server nothing; an owned or fitted one
// fetches its detail first. Closing that detail lists again, and the page stays the second.
TEST_F(FamilyDetailViewTest, ThePictureOpensThePreviewOrTheDetailWhoseCloseRelists) {
    list(json::array({item(1, 0, 6, 10), item(2, 2, 6, 20)}));
    openSlot(3);
    touch(page(1)->findPath("top/img"));
    auto preview = top<AnimationView>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(sent("/player/equipage/detail"), 0u);
    // Removed by hand so that the preview does not cover the pages when the next touch comes.
    preview->removeFromParent();
    advance(0.01);
    turnTo(1);
    touch(page(2)->findPath("top/img"));  // a fitted item still opens its detail
    EXPECT_EQ(sentValue("/player/equipage/detail", "equipageId"), "2");
    auto detail = top<EquipDetailView>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(clickIn(detail, "bg/btn_close"));
    settle();
    EXPECT_EQ(sent("/player/equipage/list"), 2u);
    advance(0.5);
    EXPECT_EQ(v->curPageIndex, 1);
    // A success without a record opens nothing.
    on("GET", "/player/equipage/detail", ok(nullptr));
    touch(page(2)->findPath("top/img"));
    EXPECT_FALSE(top<EquipDetailView>());
}

// Both an empty list and a failed request leave the view usable: no pages, a title of 0 and a
// close button that works. Closing then fetches the player details exactly once.
TEST_F(FamilyDetailViewTest, AnEmptyOrFailedListLeavesNoPagesAndClosingFetchesTheDetails) {
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing);
        // Both rounds share the server, so the count of detail requests has to start from 0 in
        // each.
        server->clearRequests();
        if (failing)
            on("GET", "/player/equipage/list", failed("服务器忙"));
        else
            list(json::array());
        openSlot(1);
        EXPECT_EQ(v->pageView->getItemCount(), 0u);
        EXPECT_EQ(title(), "学识:0");
        ASSERT_TRUE(clickIn(v, "bg/btn_close"));
        EXPECT_FALSE(v->getParent());
        settle();
        EXPECT_EQ(sent("/player/playerDetail"), 1u);
    }
}

// Replies of the wrong type on the equipment pages: a record for the list, entries that are no
// records, texts and true where numbers are. Each reads through the lenient readers (true is -1, so
// no dot), and the requests carry the ids as the server gave them.
TEST_F(FamilyDetailViewTest, WrongTypesReadLenientlyAndSendOnlyTheIdsGiven) {
    struct Case {
        const char* what;
        json list;
        std::size_t pages;
    } lists[] = {
        {"a record for the list", {{"id", 1}, {"status", 1}}, 0},
        {"a text for the list", "x", 0},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.what);
        list(c.list);
        openSlot(2);
        EXPECT_EQ(v->pageView->getItemCount(), c.pages);
        v->removeFromParent();
        advance(0.01);
    }
    // The number 5 is no record, yet it still takes a page, so the pages keep the order and count
    // of the list. It draws as an item not owned with score 0.
    list(json::array({5,
                      {{"id", "e1"}, {"status", "1"}, {"redStatus", true}, {"score", "7"}},
                      {{"id", true}, {"status", 0}, {"link", "abc"}, {"score", true}}}));
    openSlot(2);
    ASSERT_EQ(v->pageView->getItemCount(), 3u);
    auto ear = listen("link_layer");
    struct Page {
        const char* label;
        bool dot;
        const char* title;
    } pages[] = {{"获取", false, "学识:0"}, {"使用", false, "学识:7"}, {"获取", false, "学识:-1"}};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        turnTo(i - 1);
        EXPECT_EQ(textOf(page(i)->findPath("btn_opeation/txt")), pages[i - 1].label);
        EXPECT_EQ(shown(page(i)->findPath("top/hot")), pages[i - 1].dot);
        EXPECT_EQ(title(), pages[i - 1].title);
    }
    // An entry that is no record and one whose link spells no number: link 0 goes out, no unlock.
    for (int i : {1, 3}) {
        turnTo(i - 1);
        touch(page(i)->findPath("btn_opeation"));
    }
    EXPECT_EQ(sent("/player/equipage/unlock"), 0u);
    EXPECT_EQ(ear->heard, (std::vector<json>{{{"link", 0}}, {{"link", 0}}}));
    turnTo(1);
    touch(page(2)->findPath("btn_opeation"));
    // The id "e1" is no number at all and must still be sent as it came.
    EXPECT_EQ(sentValue("/player/equipage/fit", "equipageId"), "e1");
}

// The item picture is written first so that it appears in the image. The expected texts include
// the second item as well, because the neighbouring page is in view beside the first.
TEST_F(FamilyDetailViewTest, Screenshot) {
    writePng("icon/it.png", 120, 120);
    list(json::array({item(1, 0, 6, 10), item(2, 1, 6, 20)}));
    openSlot(3);
    advance(0.5);
    screenshot("family_pages.png");
    EXPECT_THAT(visibleTexts(), testing::IsSupersetOf({"物品10", "获取", "物品20", "使用"}));
}

}  // namespace
