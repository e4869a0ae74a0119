/*
 * Plays the pet screen from touch to request to redraw: choosing pages, feeding, showing and
 * evolving pets, and opening and closing the screen from the home. The cached list gives the pages
 * their first look, then the detail reply for the chosen pet fills in the level, the materials and
 * the buttons, and several tests look at the time between the two. SetUp scripts details for ids
 * 501 to 503, and a test that changes one has to do so before the request it is meant for. Scores
 * and pack ids differ by pet, so a title or a request shows whose data was used.
 */
#include <filesystem>
#include <fstream>

#include "PetFixture.h"
#include "app/views/MainScene.h"
#include "app/views/pet/PetEvolutionView.h"
#include "app/views/pet/PetView.h"
#include "stage/FileUtils.h"
#include "stage/Skeleton.h"
#include "stage/UserDefault.h"
#include "stage/ui/ListView.h"
#include "stage/ui/PageView.h"

using namespace pettest;
using namespace std::chrono_literals;

namespace {

// The counts are json, not int, so that a test can pass text or booleans. The default pack 31 is
// the one the feeding tests expect back in the request.
json material(json num, json useNum, json packId = 31) {
    return {{"icon", "food.png"}, {"num", num}, {"useNum", useNum}, {"packId", packId}};
}

// A cached list entry; its detail adds the level and the materials.
json pet(int kind, json id, int status = 1, int form = 1) {
    // An entry with status 0 and id 0 is a pet not owned. The score of 0 differs from that of
    // every detail, so the title tells whether the list entry or the detail was drawn.
    return {{"petId", kind}, {"playerPetId", id}, {"status", status}, {"evolutionType", form}, {"score", 0}};
}

class PetScreenTest : public PetScreenFixture {
protected:
    void SetUp() override {
        PetScreenFixture::SetUp();
        // Details by id: level 12 with one material, unless a test scripts its own.
        details["501"] = detail(1, 501, 12, json::array({material(5, 5)}));
        // Held and needed differ here, so the row's "9/2" also proves the order of the two counts.
        details["502"] = detail(2, 502, 30, json::array({material(9, 2, 32)}));
        details["503"] = detail(3, 503, 7, json::array({material(1, 1, 33)}));
    }

    // Starts from the list entry and scores 10 per kind, so kind 3 gets 30. The evolution item
    // with pack 90 is in every detail, but a test sees it when isNeedEvolution is set.
    static json detail(int kind, json id, json level, json ingredients, json extra = json::object()) {
        json d = pet(kind, id);
        d["level"] = level;
        d["score"] = 10 * kind;
        d["ingredients"] = ingredients;
        d["evolutionItems"] = json::array({material(1, 1, 90)});
        // Merged last, so that `extra` can override fields set above, such as evolutionType.
        d.update(extra);
        return d;
    }

    std::shared_ptr<PetView> openThree() {
        return open(json::array({pet(1, 501), pet(2, 502), pet(3, 503)}));
    }
    // Tests count pages from 1, as curPageIndex does, while the page view counts from 0: page(3)
    // is getPage(2).
    stage::NodePtr page(int k) { return screen->pageView->getPage(static_cast<std::size_t>(k - 1)); }
    // Looks the child up on each call, so a pet redrawn after an evolution is found too. Null
    // means that the page has no skeleton.
    std::shared_ptr<stage::Skeleton> petOn(int k) {
        return std::dynamic_pointer_cast<stage::Skeleton>(page(k)->getChildByName("pet"));
    }
    // `wait`: until the replies are in.
    void tapPage(int k, bool wait = true) {
        tapNode(page(k));
        advance(0.4);  // the glide to the page
        // Returning here leaves the detail request open, so the caller can check the screen or
        // move on before the reply lands.
        if (!wait) return;
        settle();
        advance(0.05);
    }
    bool press(const std::string& p) { return click(screen, "panel/" + p); }
};

TEST_F(PetScreenTest, FirstPageNotOwnedShowsItsEntryWithoutAsking) {
    // Page 1 is not owned and has no record to ask about, so its title comes from the list entry's
    // score of 0.
    open(json::array({pet(1, 0, 0), pet(2, 502), pet(3, 503)}));
    EXPECT_EQ(screen->curPageIndex, 1);
    EXPECT_EQ(sent("/player/pet/detail"), 0u);
    EXPECT_EQ(title(), "学识:0");
    EXPECT_TRUE(visible("btn_show"));
    for (const char* hidden : {"layout_info", "btn_feed", "btn_evolution", "img_max"}) {
        SCOPED_TRACE(hidden);
        EXPECT_FALSE(visible(hidden));
    }
    // The chosen page is drawn at full size and opacity, the others at 0.6 and half opacity, 127
    // of 255. All pets are in form 1, so the three share the egg file and differ in the animation.
    struct Page {
        float scale;
        int opacity;
        const char* animation;
    } pages[] = {{1, 255, "goudan"}, {0.6f, 127, "maodan"}, {0.6f, 127, "konglongdan"}};
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(page(k)->getScaleX(), pages[k - 1].scale);
        ASSERT_TRUE(petOn(k));
        EXPECT_EQ(petOn(k)->getOpacity(), pages[k - 1].opacity);
        EXPECT_EQ(petOn(k)->getCurrentAnimationName(0), pages[k - 1].animation);
        EXPECT_EQ(petOn(k)->getFileName(), "spine/dan/dan.json");
    }
    screenshot("pet_screen_not_owned.png");
}

TEST_F(PetScreenTest, ChoosingAPageAsksItsDetailAndShowsIt) {
    openThree();
    // Opening the screen chooses the first page, which already costs one detail request.
    ASSERT_EQ(sent("/player/pet/detail"), 1u);
    auto req = last("/player/pet/detail");
    EXPECT_EQ(req.param("playerPetId"), "501");
    EXPECT_FALSE(req.param("playerId"));  // the player travels in the header only
    EXPECT_EQ(req.header("playerId"), "7");
    EXPECT_EQ(title(), "学识:10");
    EXPECT_EQ(textOf(node("layout_info/txt_lv")), "幼儿期 Lv.12");
    EXPECT_EQ(counts(), std::vector<std::string>{"5/5"});
    // A single material gives a row 70 wide, although longer rows take 65 for each entry.
    EXPECT_EQ(node("layout_info/listview")->getContentSize(), (stage::Size{70, 60}));
    EXPECT_TRUE(visible("btn_feed"));
    EXPECT_FALSE(visible("btn_evolution"));
    screenshot("pet_screen.png");

    tapPage(2);
    EXPECT_EQ(screen->curPageIndex, 2);
    EXPECT_EQ(last("/player/pet/detail").param("playerPetId"), "502");
    EXPECT_EQ(textOf(node("layout_info/txt_lv")), "成年期 Lv.30");
    EXPECT_EQ(counts(), std::vector<std::string>{"9/2"});
    EXPECT_FLOAT_EQ(page(1)->getScaleX(), 0.6f);
    EXPECT_EQ(petOn(1)->getOpacity(), 127);
    EXPECT_FLOAT_EQ(page(2)->getScaleX(), 1);
    EXPECT_EQ(petOn(2)->getOpacity(), 255);
    EXPECT_TRUE(soundsPlayed().empty());  // page taps make no sound

    // tapping the chosen page again asks nothing
    tapPage(2);
    // Two in all: one for opening on page 1 and one for page 2.
    EXPECT_EQ(sent("/player/pet/detail"), 2u);
    // a touch that moves 2 points chooses nothing
    auto p = page(3)->convertToWorldSpace({70, 110});
    director().injectTouch(stage::TouchPhase::Began, p);
    director().injectTouch(stage::TouchPhase::Ended, {p.x, p.y + 2});
    // Time for a wrongly accepted touch to turn the page and send its request before the checks.
    advance(0.4);
    settle();
    EXPECT_EQ(screen->curPageIndex, 2);
    EXPECT_EQ(sent("/player/pet/detail"), 2u);
}

TEST_F(PetScreenTest, ASwipeChoosesThePageItComesToRestOn) {
    openThree();
    // The way is split into ten moves with a 16 ms frame before each, so -80 becomes steps of 8
    // points. The wait after the release lets the page view come to rest, as the page is chosen
    // there.
    auto swipe = [this](float dx) {
        auto p = screen->pageView->convertToWorldSpace({70, 120});
        director().injectTouch(stage::TouchPhase::Began, p);
        for (int i = 1; i <= 10; ++i) {
            advance(0.016);
            director().injectTouch(stage::TouchPhase::Moved, {p.x + dx * static_cast<float>(i) / 10, p.y});
        }
        director().injectTouch(stage::TouchPhase::Ended, {p.x + dx, p.y});
        advance(0.5);
        settle();
        advance(0.05);
    };
    swipe(-80);
    EXPECT_EQ(screen->curPageIndex, 2);
    EXPECT_EQ(last("/player/pet/detail").param("playerPetId"), "502");
    EXPECT_FLOAT_EQ(page(2)->getScaleX(), 1);
    swipe(10);  // too short to turn: it rests on the same page
    EXPECT_EQ(screen->curPageIndex, 2);
    EXPECT_EQ(sent("/player/pet/detail"), 2u);
    swipe(80);
    EXPECT_EQ(screen->curPageIndex, 1);
    // Going back to page 1 asks again, since a detail read earlier is not reused: one request for
    // opening and one for each of the two turns.
    EXPECT_EQ(sent("/player/pet/detail"), 3u);
}

TEST_F(PetScreenTest, ALateDetailNeverLandsOnAnotherPage) {
    openThree();
    // Delays the reply for page 2, so it is still out when page 3 is chosen.
    slow["502"] = 400ms;
    tapPage(2, false);                  // page 2's detail is under way
    EXPECT_FALSE(visible("btn_feed"));  // not offered before the detail
    EXPECT_FALSE(visible("btn_evolution"));
    EXPECT_EQ(title(), "学识:0");  // the list entry's
    tapPage(3, false);
    // Waits for both replies. The one for 502 must be dropped, or page 3 would show and feed the
    // wrong pet.
    ASSERT_TRUE(settle());
    advance(0.05);
    EXPECT_EQ(screen->curPageIndex, 3);
    ASSERT_TRUE(screen->pet_detail);
    EXPECT_EQ((*screen->pet_detail)["playerPetId"], 503);
    EXPECT_EQ(textOf(node("layout_info/txt_lv")), "婴儿期 Lv.7");
    EXPECT_EQ(title(), "学识:30");
    // the feeding acts on page 3's pet
    on("GET", "/player/pet/upgrade", ok({{"status", 1}, {"bizData", 3}}));
    ASSERT_TRUE(press("btn_feed"));
    settle();
    EXPECT_EQ(last("/player/pet/upgrade").param("playerPetId"), "503");
    // Pack 33 belongs to the material of 503, so the feeding took both its pet and its material
    // from page 3's detail.
    EXPECT_EQ(last("/player/pet/upgrade").param("packId"), "33");
}

TEST_F(PetScreenTest, ALateEquipStoresThePageItWasAskedFor) {
    openThree();
    tapPage(2);
    // Replaces the fixture's prompt reply with a late one. It is set on the server directly
    // because the delay belongs to the Reply, hence the explicit path().
    server->on("GET", path("/player/pet/equip"), Reply::json(ok(nullptr)).after(400ms));
    ASSERT_TRUE(press("btn_show"));
    tapPage(3, false);
    ASSERT_TRUE(settle());
    advance(0.05);
    // The stored position must be that of the page where the button was pressed, 2, and not the
    // page current when the reply arrives, 3.
    EXPECT_EQ(stage::UserDefault::instance().getIntegerForKey("showpet_index", 1), 2);
    EXPECT_EQ(toasts(), std::vector<std::string>{"已切换宠物展示..."});
    EXPECT_EQ(pictureOf(node("btn_show")), "ui_btn_show.png");  // page 3 is not the shown pet
    tapPage(2);
    EXPECT_EQ(pictureOf(node("btn_show")), "ui_btn_showing.png");
    // The pet is already the shown one, so this press gives a toast and the request count stays at
    // one.
    ASSERT_TRUE(press("btn_show"));
    EXPECT_EQ(toasts().back(), "已经展示中...");
    EXPECT_EQ(sent("/player/pet/equip"), 1u);
}

TEST_F(PetScreenTest, AStoredPositionPastTheListMatchesNoPage) {
    // Stored before opening, and past the three pages, so no page may carry the showing picture.
    stage::UserDefault::instance().setIntegerForKey("showpet_index", 9);
    openThree();
    for (int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        if (k > 1) tapPage(k);
        EXPECT_EQ(pictureOf(node("btn_show")), "ui_btn_show.png");
    }
    ASSERT_TRUE(press("btn_show"));
    settle();
    ASSERT_EQ(sent("/player/pet/equip"), 1u);
    // The loop ended on page 3, so that is the pet equipped, and position 3 replaces the stored 9.
    EXPECT_EQ(last("/player/pet/equip").param("playerPetId"), "503");
    EXPECT_EQ(stage::UserDefault::instance().getIntegerForKey("showpet_index", 1), 3);
    EXPECT_EQ(pictureOf(node("btn_show")), "ui_btn_showing.png");
}

TEST_F(PetScreenTest, ShowButtonOnAPageNotOwnedOrNotArrivedSendsNothing) {
    open(json::array({pet(1, 501), pet(2, 0, 0)}));
    // Stored so that the check at the end can tell a kept value from an overwritten one.
    stage::UserDefault::instance().setIntegerForKey("showpet_index", 1);
    tapPage(2);
    ASSERT_TRUE(press("btn_show"));
    settle();
    EXPECT_EQ(sent("/player/pet/equip"), 0u);
    EXPECT_EQ(stage::UserDefault::instance().getIntegerForKey("showpet_index", 1), 1);
}

// Each row gives pet 501 other ingredients, opens a new screen and feeds once. Nothing may be sent
// when a material is short, the list is empty or the entry has no pack, even if 1 of 1 is held. A
// reply with status 1 leads to a re-read of the detail whether or not it names a gain; status 0
// and a refusal do not.
TEST_F(PetScreenTest, FeedingRoads) {
    struct Case {
        const char* what;
        json ingredients;
        json reply;  // null: not sent
        std::vector<std::string> toasts;
        bool reread;
    };
    // With no gain to report, the remind text becomes the toast.
    json remind = ok({{"status", 1}, {"bizData", nullptr}, {"remind", "今天吃饱了"}});
    std::vector<Case> cases = {
        {"gain",
         json::array({material(5, 5)}),
         ok({{"status", 1}, {"bizData", 20}}),
         {"喂养成功,学识增加+20"},
         true},
        {"gain null, remind", json::array({material(5, 5)}), remind, {"今天吃饱了"}, true},
        {"no gain, no remind", json::array({material(5, 5)}), ok({{"status", 1}}), {}, true},
        {"not done", json::array({material(5, 5)}), ok({{"status", 0}, {"bizData", 20}}), {}, false},
        {"refused", json::array({material(5, 5)}), failed("材料不够"), {"材料不够"}, false},
        {"short 3 of 5", json::array({material(3, 5)}), nullptr, {}, false},
        {"no ingredient", json::array(), nullptr, {}, false},
        {"ingredient without pack", json::array({{{"num", 1}, {"useNum", 1}}}), nullptr, {}, false},
        // The lenient reader reads true as -1 held and "lots" as 0 needed: short by one.
        {"counts no numbers", json::array({material(true, "lots")}), nullptr, {}, false},
        {"a text count",
         json::array({material("7", "lots")}),
         ok({{"status", 1}, {"bizData", 1}}),
         {"喂养成功,学识增加+1"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        details["501"] = detail(1, 501, 12, c.ingredients);
        openThree();
        // Drops the detail request made by opening, so a count of 1 below can be nothing but the
        // re-read.
        server->clearRequests();
        if (!c.reply.is_null()) on("GET", "/player/pet/upgrade", c.reply);
        ASSERT_TRUE(press("btn_feed"));
        settle();
        // The first settle() brings in the feeding's reply, the second the re-read which that
        // reply starts.
        advance(0.05);
        settle();
        EXPECT_EQ(sent("/player/pet/upgrade"), c.reply.is_null() ? 0u : 1u);
        if (!c.reply.is_null()) {
            auto req = last("/player/pet/upgrade");
            EXPECT_EQ(req.param("packId"), "31");
            EXPECT_EQ(req.param("playerPetId"), "501");
            EXPECT_EQ(req.param("type"), "1");
        }
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(sent("/player/pet/detail"), c.reread ? 1u : 0u);
        // The next row opens its own screen and compares the whole list of toasts, so this screen
        // and its toasts have to be gone by then.
        screen->removeFromParent();
        advance(3);  // the toasts go
    }
    // The view was removed but `screen` still owns it, so its row can be read. The last case had
    // one ingredient.
    EXPECT_EQ(counts().size(), 0u + 1);  // the last screen still drew its row
}

TEST_F(PetScreenTest, AFeedingWhileTheRereadIsOutSendsAgain) {
    openThree();
    on("GET", "/player/pet/upgrade", ok({{"status", 1}, {"bizData", 2}}));
    // Set after opening, so the first detail came at once and the delay falls on the re-read.
    slow["501"] = 300ms;
    ASSERT_TRUE(press("btn_feed"));
    // The two requests are the opening's detail and the feeding.
    ASSERT_TRUE(server->waitForRequests(2, 2000ms));
    // the feeding's reply, then the re-read held: only the wait indicator held the button
    for (int i = 0; i < 20 && sent("/player/pet/detail") < 2; ++i) {
        director().frame(0.01f, false);
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(sent("/player/pet/detail"), 2u);
    // The re-read is still out here, and the button must work all the same.
    ASSERT_TRUE(press("btn_feed"));
    settle();
    EXPECT_EQ(sent("/player/pet/upgrade"), 2u);
}

TEST_F(PetScreenTest, EvolvingOpensThePopUpRedrawsThePageAndRereads) {
    // The flag swaps the feeding button for the evolution button, and the row shows the evolution
    // items: "1/1" appears although the ingredients are empty.
    details["501"] =
        detail(1, 501, 20, json::array(), {{"isNeedEvolution", true}, {"evolutionRedStatus", 1}});
    openThree();
    EXPECT_TRUE(visible("btn_evolution"));
    EXPECT_FALSE(visible("btn_feed"));
    EXPECT_TRUE(visible("img_remind"));
    EXPECT_EQ(counts(), std::vector<std::string>{"1/1"});
    EXPECT_EQ(petOn(1)->getFileName(), "spine/dan/dan.json");
    on("GET", "/player/pet/evolution",
       ok({{"status", 1},
           {"playerPetId", 501},
           {"bizData", {{"evolutionType", 2}, {"score", 40}, {"icon", "dog2.png"}}}}));
    // Changed after the screen has read the old detail and before the press, so the re-read is the
    // first to see form 2 and a pet that no longer needs evolving.
    details["501"]["evolutionType"] = 2;
    details["501"]["isNeedEvolution"] = 0;
    ASSERT_TRUE(press("btn_evolution"));
    settle();
    advance(0.2);
    settle();
    EXPECT_EQ(last("/player/pet/evolution").param("playerPetId"), "501");
    auto popUp = top<PetEvolutionView>();
    ASSERT_TRUE(popUp);
    EXPECT_EQ(textOf(popUp->getRootNode()->findPath("panel/img_score/txt_score")), "学识40");
    EXPECT_FALSE(shows(popUp->getRootNode()->findPath("panel/img_name")));
    // The reply's picture is not among the files the test has, so the pop-up logs it as missing
    // and still opens.
    EXPECT_TRUE(logContains("缺少资源dog2.png"));
    // Form 2 leaves the shared egg for the kind's own skeleton, and the page must keep the full
    // opacity of a chosen one.
    EXPECT_EQ(petOn(1)->getFileName(), "spine/gou2/gou2.json");
    EXPECT_EQ(petOn(1)->getCurrentAnimationName(0), "animation");
    EXPECT_EQ(petOn(1)->getOpacity(), 255);
    EXPECT_EQ(sent("/player/pet/detail"), 2u);  // the re-read
    EXPECT_TRUE(visible("btn_feed"));
    screenshot("pet_evolution_popup.png");
    // the cached list is not changed
    EXPECT_EQ((*GlobalUserItem::instance().getPlayerPets())[0]["evolutionType"], 1);
    ASSERT_TRUE(click(popUp, "panel/btn_close"));
    EXPECT_FALSE(popUp->getParent());
    EXPECT_EQ(UIHelp::getInstance()->shownViews().back(), screen);
}

TEST_F(PetScreenTest, AnEvolutionWithoutItsNewFormKeepsThePet) {
    // The flag is sent as the text "1" and stays set, so the evolution button is still there for
    // the second press below.
    details["502"] = detail(2, 502, 20, json::array(), {{"isNeedEvolution", "1"}, {"evolutionType", 2}});
    open(json::array({pet(2, 502, 1, 2)}));
    ASSERT_EQ(petOn(1)->getFileName(), "spine/mao2/mao2.json");
    // Done, but without bizData: the pop-up opens with score 0 and no icon, the page keeps its
    // form 2 skeleton, and the detail is read again.
    on("GET", "/player/pet/evolution", ok({{"status", 1}}));
    ASSERT_TRUE(press("btn_evolution"));
    settle();
    advance(0.05);
    settle();
    auto popUp = top<PetEvolutionView>();
    ASSERT_TRUE(popUp);
    EXPECT_EQ(textOf(popUp->getRootNode()->findPath("panel/img_score/txt_score")), "学识0");
    EXPECT_FALSE(shows(popUp->getRootNode()->findPath("panel/img_icon")));
    EXPECT_EQ(petOn(1)->getFileName(), "spine/mao2/mao2.json");
    EXPECT_EQ(sent("/player/pet/detail"), 2u);
    // a status other than 1 opens nothing and asks nothing
    popUp->removeFromParent();
    server->clearRequests();
    // The requests were cleared first, so a re-read started by this reply would show up in the
    // count.
    on("GET", "/player/pet/evolution", ok({{"status", 2}}));
    ASSERT_TRUE(press("btn_evolution"));
    settle();
    EXPECT_FALSE(top<PetEvolutionView>());
    EXPECT_EQ(sent("/player/pet/detail"), 0u);
}

TEST_F(PetScreenTest, TheLastLevelShowsOnlyTheMark) {
    // 99 is the last level that still has a material row, and at 100 the mark takes its place,
    // even though 502 holds enough material.
    details["501"] = detail(1, 501, 99, json::array({material(1, 2), material(4, 4)}));
    details["502"] = detail(2, 502, 100, json::array({material(1, 1)}));
    openThree();
    EXPECT_EQ(counts(), (std::vector<std::string>{"1/2", "4/4"}));
    // Two entries of 65 each.
    EXPECT_EQ(node("layout_info/listview")->getContentSize(), (stage::Size{130, 60}));
    EXPECT_FALSE(visible("img_max"));
    tapPage(2);
    EXPECT_TRUE(visible("img_max"));
    for (const char* hidden : {"btn_feed", "btn_evolution", "btn_show", "layout_info"}) {
        SCOPED_TRACE(hidden);
        EXPECT_FALSE(visible(hidden));
    }
    // The score is still drawn at the last level, 10 times kind 2.
    EXPECT_EQ(title(), "学识:20");
    // Leaving the finished pet must bring back the buttons that its page had hidden.
    tapPage(3);
    EXPECT_FALSE(visible("img_max"));
    EXPECT_TRUE(visible("btn_feed"));
    EXPECT_TRUE(visible("btn_show"));
}

TEST_F(PetScreenTest, AnOwnedPetWithoutARecordIdAsksNothing) {
    // The status says owned, but none of these ids names a record, so there is nothing to ask for
    // and nothing to feed.
    for (json id : {json(), json(0), json("x")}) {
        SCOPED_TRACE(id.dump());
        json entry = pet(1, id);
        // The null round drops the key altogether, which tests a missing id and not a null one.
        if (id.is_null()) entry.erase("playerPetId");
        open(json::array({entry}));
        EXPECT_EQ(sent("/player/pet/detail"), 0u);
        EXPECT_FALSE(visible("btn_feed"));
        EXPECT_FALSE(visible("layout_info"));
        screen->removeFromParent();
    }
}

TEST_F(PetScreenTest, ManyMaterialsLeaveTheButtonsBesideTheRowTappable) {
    // Rows of 260 and 390 points, wide enough to reach under the buttons. The presses below fail
    // to act if the row takes their touches.
    for (int n : {4, 6}) {
        SCOPED_TRACE(n);
        json mats = json::array();
        for (int i = 0; i < n; ++i) mats.push_back(material(5, 5));
        details["501"] = detail(1, 501, 12, mats);
        server->clearRequests();
        // Status 0 means not done, so the feeding starts no re-read and the screen stays as it is
        // for the second press.
        on("GET", "/player/pet/upgrade", ok({{"status", 0}}));
        openThree();
        auto row = node("layout_info/listview");
        EXPECT_FLOAT_EQ(row->getContentSize().width, 65.0f * n);  // the row's own size, under the buttons
        ASSERT_TRUE(press("btn_feed"));
        settle();
        advance(0.05);
        ASSERT_TRUE(press("btn_show"));
        EXPECT_EQ(sent("/player/pet/upgrade"), 1u);
        // No position is stored in this test, so the first page counts as the shown one and the
        // press gives a toast instead of a request.
        EXPECT_TRUE(testsupport::has(toasts(), "已经展示中..."));  // the first page is the one shown
        screen->removeFromParent();
        advance(3);
    }
}

// The limit holds for each axis by itself, not for the distance: (1.5, 1.5) is about 2.1 points
// long and still a tap, while (2, 0) is not. One axis past the limit is enough, as in (1.5, 2.5).
TEST_F(PetScreenTest, AMoveUnderTwoPointsEachWayIsATapOnAPage) {
    struct Case {
        stage::Vec2 move;
        bool chooses;
    } cases[] = {{{0, 0}, true},  {{1.5f, 1.5f}, true}, {{-1.9f, 1.9f}, true},
                 {{2, 0}, false}, {{0, -2}, false},     {{1.5f, 2.5f}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.move.x) + "," + std::to_string(c.move.y));
        openThree();
        auto p = middleOf(page(2));
        director().injectTouch(stage::TouchPhase::Began, p);
        director().injectTouch(stage::TouchPhase::Moved, p + c.move);
        director().injectTouch(stage::TouchPhase::Ended, p + c.move);
        advance(0.5);
        settle();
        EXPECT_EQ(screen->curPageIndex, c.chooses ? 2 : 1);
        screen->removeFromParent();
        advance(0.01);
    }
}

TEST_F(PetScreenTest, AFirstEntryThatIsNoRecordOffersNothingToDo) {
    // These stand in the list where a record belongs. The page is still made and chosen, but it
    // has no pet to act on.
    for (json first : {json(5), json("pet"), json(true), json::array({1})}) {
        SCOPED_TRACE(first.dump());
        server->clearRequests();
        open(json::array({first, pet(2, 502)}));
        EXPECT_EQ(screen->curPageIndex, 1);
        expectNoPanel();
        // Called directly because the buttons are hidden and click() refuses a hidden node. The
        // methods have to hold back by themselves.
        screen->doFeed();
        screen->doEvolution();
        settle();
        EXPECT_EQ(server->requestCount(), 0u);
        // The next page, a record, draws its panel as ever.
        tapPage(2);
        EXPECT_TRUE(visible("btn_feed"));
        EXPECT_TRUE(visible("btn_show"));
        screen->removeFromParent();
        advance(0.01);
    }
}

TEST_F(PetScreenTest, NoCachedPetsOpensAnEmptyScreen) {
    // An empty list and null must give the same empty screen.
    for (json list : {json::array(), json()}) {
        SCOPED_TRACE(list.dump());
        // Starts each round from fresh user data. The player id goes with the reset and has to be
        // set again.
        GlobalUserItem::reset();
        GlobalUserItem::instance().userInfo.playerId = kPlayer;
        open(list);
        // Pages count from 1, so 0 means that no page is chosen.
        EXPECT_EQ(screen->curPageIndex, 0);
        EXPECT_EQ(screen->pageView->getItemCount(), 0u);
        expectNoPanel();
        screen->doFeed();
        screen->doEvolution();
        screen->doPetShow();
        settle();
        EXPECT_EQ(server->requestCount(), 0u);
        screen->removeFromParent();
    }
}

TEST_F(PetScreenTest, TheHomesPetAndCloseRoundTrip) {
    // The home's own list request has to be answered, because here the cache is filled by the
    // client and not by open().
    on("POST", "/player/pet/list", ok({{"playerPets", json::array({pet(1, 501), pet(2, 502)})}}));
    UIHelp::getInstance()->postMessage("refreshUserInfo");
    settle();
    auto home = std::dynamic_pointer_cast<MainScene>(find("MainScene"));
    ASSERT_TRUE(home);
    home->clickPetItem(json::object(), 1);
    // Assigned by hand since open() is not used; press() works on `screen`.
    screen = top<PetView>();
    ASSERT_TRUE(screen);
    advance(0.2);
    settle();
    EXPECT_EQ(screen->pageView->getItemCount(), 2u);
    // From here on the counts cover what closing causes.
    server->clearRequests();
    ASSERT_TRUE(press("btn_close"));
    EXPECT_FALSE(screen->getParent());
    settle();
    // A second round for requests that are sent in answer to the first replies.
    advance(0.05);
    settle();
    EXPECT_EQ(sent("/player/playerDetail"), 1u);
    EXPECT_EQ(sent("/player/pet/list"), 1u);  // the home fetches the list again
}

}  // namespace
