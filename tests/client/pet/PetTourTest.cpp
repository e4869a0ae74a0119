/*
 * Walks the client's pet area by taps, starting from a home scene brought up by the login message,
 * and checks what each tap leaves on the screen. SetUp keeps the home, and both tests stop at once
 * if it is missing. Views are then fetched with top<...>() after a step(), which gives replies and
 * transitions time to finish. Pointers are held after a view has gone, so a test can still ask a
 * closed view whether it has a parent. The texts and counts expected rest on the development
 * server's data and must change with it.
 */
#include "PetFixture.h"
#include "app/views/KnowledgeView.h"
#include "app/views/MainScene.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/knowledge/LearnTestView.h"
#include "app/views/pet/AtlasDetailView.h"
#include "app/views/pet/AtlasView.h"
#include "app/views/pet/IntroView.h"
#include "app/views/pet/PetEvolutionView.h"
#include "app/views/pet/PetView.h"
#include "app/views/travel/TravelDetailView.h"
#include "stage/FileUtils.h"
#include "stage/Skeleton.h"
#include "stage/ui/PageView.h"
#include "stage/ui/ScrollView.h"
#include "stage/ui/TableView.h"
#include "support/DevServerData.h"

using namespace pettest;

namespace {

// A player's way through the area from the home, against the development server's canned replies
// and the stand-in skeletons that ship with the client.
class PetTourTest : public testsupport::DevServerDataTest<PetFixture> {
protected:
    // The search path and the player id are set before the login message is posted, so both are in
    // place when the home is built. The cast leaves home null when no MainScene came up, which is
    // why each test asserts on it before the first tap.
    void SetUp() override {
        DevServerDataTest::SetUp();
        stage::FileUtils::instance().addSearchPath(std::string(PETWATCH_TEST_DATA) + "/../../res/");
        GlobalUserItem::instance().userInfo.playerId = 10001;
        // The home as a login leaves it: built, then the details and the pet list.
        UIHelp::getInstance()->postMessage("login_login");
        step();
        step();
        home = std::dynamic_pointer_cast<MainScene>(find("MainScene"));
    }
    // Two rounds, since what settles after the first 0.3 seconds may itself start something that
    // needs another 0.05 seconds and a second settle.
    void step() {
        advance(0.3);
        settle();
        advance(0.05);
        settle();
    }
    std::shared_ptr<MainScene> home;
};

TEST_F(PetTourTest, FromTheHomesPetToFeedingAndEvolving) {
    ASSERT_TRUE(home);
    auto tapArea = find("MainScene/scrollView/pet_item/pet_tap");
    ASSERT_TRUE(tapArea) << "the home draws the shown pet";
    tapNode(tapArea);
    step();
    auto pets = top<PetView>();
    ASSERT_TRUE(pets);
    EXPECT_EQ(pets->pageView->getItemCount(), 3u);
    EXPECT_EQ(textOf(pets->getRootNode()->findPath("panel/layout_info/txt_lv")), "幼儿期 Lv.12");
    screenshot("tour_pet_screen.png");
    ASSERT_TRUE(click(pets, "panel/btn_feed"));
    step();
    EXPECT_EQ(toasts().back(), "喂养成功,学识增加+5");
    // the cat is an egg due to evolve
    tapNode(pets->pageView->getPage(1));
    step();
    ASSERT_TRUE(click(pets, "panel/btn_evolution"));
    step();
    auto popUp = top<PetEvolutionView>();
    ASSERT_TRUE(popUp);
    EXPECT_EQ(textOf(popUp->getRootNode()->findPath("panel/img_score/txt_score")), "学识45");
    // Pages count from 0, so page 1 is the second pet, the one tapped above. The skeleton is
    // fetched only now, after the evolution reply, and must already be the new form's file while
    // the pop-up is still open.
    auto cat = std::dynamic_pointer_cast<stage::Skeleton>(pets->pageView->getPage(1)->getChildByName("pet"));
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->getFileName(), "spine/mao2/mao2.json");
    screenshot("tour_pet_evolution.png");
    ASSERT_TRUE(click(popUp, "panel/btn_close"));
    ASSERT_TRUE(click(pets, "panel/btn_show"));
    step();
    EXPECT_EQ(toasts().back(), "已切换宠物展示...");
    ASSERT_TRUE(click(pets, "panel/btn_close"));
    step();
    EXPECT_FALSE(pets->getParent());
}

TEST_F(PetTourTest, FromTheKnowledgeButtonThroughTheAtlas) {
    ASSERT_TRUE(home);
    wall += 1;
    director().setWallSeconds(wall);
    ASSERT_TRUE(tap("MainScene/btn_knowledge"));
    step();
    auto menu = top<KnowledgeView>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(click(menu, "scrollView/btn_learn"));
    step();
    ASSERT_TRUE(top<LearnTestView>());
    top<LearnTestView>()->removeFromParent();

    struct Family {
        const char* button;
        std::size_t items;
    } families[] = {{"scrollView/btn_tu1", 5}, {"scrollView/btn_tu2", 4}, {"scrollView/btn_tu3", 3}};
    for (const auto& f : families) {
        SCOPED_TRACE(f.button);
        // Scrolling down again in each pass keeps the atlas buttons within reach of the tap. The
        // grid is removed at the end of the pass, so top<AtlasView>() cannot find the one of an
        // earlier family.
        menu->child<stage::ui::ScrollView>("scrollView")->jumpToBottom();
        ASSERT_TRUE(click(menu, f.button));
        step();
        auto grid = top<AtlasView>();
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->tableData->size(), f.items);
        grid->removeFromParent();
    }

    ASSERT_TRUE(click(menu, "scrollView/btn_tu1"));
    step();
    auto grid = top<AtlasView>();
    EXPECT_EQ(textOf(grid->getRootNode()->findPath("top/title")), "学识670");
    screenshot("tour_atlas_grid.png");
    // the panda: ten fragments of ten
    auto cell = grid->tableView->cellAtIndex(0)->getChildByName("item")->findByName("item3");
    tapNode(cell->findByName("btn"));
    step();
    auto detail = top<AtlasDetailView>();
    ASSERT_TRUE(detail);
    // One button serves several operations, and this type tells which one a tap will start.
    // Activate changes the same detail view to Lv.1; UpgradeLacking, further down, puts up a
    // dialog instead.
    EXPECT_EQ(detail->getOperationType(), PetOperation::Activate);
    ASSERT_TRUE(click(detail, "btn_opeation"));
    step();
    EXPECT_EQ(toasts().back(), "激活成功");
    EXPECT_EQ(textOf(detail->getRootNode()->findPath("txt_level")), "Lv.1");
    screenshot("tour_atlas_detail.png");
    ASSERT_TRUE(click(detail, "btn_intro"));
    step();
    auto intro = top<IntroView>();
    ASSERT_TRUE(intro);
    screenshot("tour_biography.png");
    ASSERT_TRUE(click(intro, "btn_close"));
    ASSERT_TRUE(click(detail, "btn_close"));
    step();

    // the Great Wall lacks bricks: the question sends the player to the place that gives them
    cell = grid->tableView->cellAtIndex(0)->getChildByName("item")->findByName("item1");
    tapNode(cell->findByName("btn"));
    step();
    detail = top<AtlasDetailView>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->getOperationType(), PetOperation::UpgradeLacking);
    ASSERT_TRUE(click(detail, "btn_opeation"));
    // The dialog is a child of the detail view and is looked up by name right after the tap, with
    // no step() between.
    auto dialog = std::dynamic_pointer_cast<CommonDialog>(detail->getChildByName("material_dialog"));
    ASSERT_TRUE(dialog);
    screenshot("tour_atlas_lacking.png");
    ASSERT_TRUE(click(dialog, "btn_confirm"));
    step();
    // link 5: the trips' places list
    auto places = top<TravelDetailView>();
    ASSERT_TRUE(places);
    // The places list is taken off directly, not by a button. The detail, the grid and the menu
    // are still underneath and are closed from the top one down.
    places->removeFromParent();
    step();
    ASSERT_TRUE(click(detail, "btn_close"));
    step();
    ASSERT_TRUE(click(grid, "btn_close"));
    ASSERT_TRUE(click(menu, "btn_close"));
    step();
    EXPECT_FALSE(menu->getParent());
}

}  // namespace
