/*
 * Opens the knowledge menu against a fake server, presses its buttons by node path, and checks
 * which view lands on top, what was requested and what stays on screen. Screens belonging to other
 * areas are replaced by a probe registered under their module name, which keeps the values it was
 * opened with for the test to compare. The views, the view registry and the user data are shared
 * singletons, so the loops remove what they opened before the next round looks at the last shown
 * view again.
 */
#include "PetFixture.h"
#include "app/views/KnowledgeView.h"
#include "app/views/MainScene.h"
#include "app/views/common/ChallengeFailView.h"
#include "app/views/knowledge/LearnTestView.h"
#include "app/views/pet/PetView.h"
#include "stage/ui/ScrollView.h"

using namespace pettest;

namespace {

class KnowledgeMenuTest : public PetFixture {
protected:
    void SetUp() override {
        PetFixture::SetUp();
        // An empty list with code 200, so a view that asks for the task records gets a good reply
        // with no rows.
        on("GET", "/general/task/record/list", ok(json::array()));
    }
    std::shared_ptr<KnowledgeView> open() {
        auto v = UIHelp::getInstance()->showLayer<KnowledgeView>();
        advance(0.2);  // the slide-in
        return v;
    }
};

TEST_F(KnowledgeMenuTest, FamilyButtonsOpenTheirSpeciesOutOfOrder) {
    StandIn atlas("src.app.views.pet.AtlasView");
    auto menu = open();
    // The third row lies below the window at first.
    menu->child<stage::ui::ScrollView>("scrollView")->jumpToBottom();
    // The species do not follow the button order: btn_tu2 carries tag 202 but must open specie 4,
    // while btn_tu3 opens specie 3. btn_tu2 comes twice to show that a second opening works like
    // the first.
    struct Case {
        const char* button;
        int tag;
        int specie;
    } cases[] = {{"scrollView/btn_tu1", 201, 2},
                 {"scrollView/btn_tu2", 202, 4},
                 {"scrollView/btn_tu3", 203, 3},
                 {"scrollView/btn_tu2", 202, 4}};
    // Holding the removed grid keeps its memory in use, so the next grid cannot get the same
    // address and pass for the old one.
    std::shared_ptr<ProbeView> earlier;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(menu->getRootNode()->findPath(c.button)->getTag(), c.tag);
        ASSERT_TRUE(click(menu, c.button));
        auto grid = top<ProbeView>();
        ASSERT_TRUE(grid);
        EXPECT_NE(grid, earlier);  // a fresh grid each time
        EXPECT_EQ(grid->values, json({{"specie", c.specie}}));
        EXPECT_EQ(grid->getLocalZOrder(), LayerZIndex::Layer);
        grid->removeFromParent();
        earlier = grid;
    }
    EXPECT_TRUE(menu->getParent());
    EXPECT_EQ(server->requestCount(), 0u);  // the menu itself asks nothing
}

TEST_F(KnowledgeMenuTest, LearningAndHomeOpenAboveTheMenu) {
    StandIn family("src.app.views.family.FamilyView");
    auto menu = open();
    ASSERT_TRUE(click(menu, "scrollView/btn_learn"));
    settle();
    auto tasks = top<LearnTestView>();
    ASSERT_TRUE(tasks);
    EXPECT_EQ(UIHelp::getInstance()->shownViews().back(), tasks);
    tasks->removeFromParent();
    ASSERT_TRUE(click(menu, "scrollView/btn_home"));
    ASSERT_TRUE(top<ProbeView>());
    top<ProbeView>()->removeFromParent();
    // closing what it opened asks nothing more and leaves the menu
    EXPECT_EQ(sent("/player/playerDetail"), 0u);
    EXPECT_TRUE(menu->isRunning());
}

TEST_F(KnowledgeMenuTest, HomeNotBuiltYetOpensNothing) {
    auto menu = open();
    // Without a loader under this name the button has nothing to build. The menu must stay the
    // last shown view, and the log must name the module.
    ViewRegistry::instance().remove("src.app.views.family.FamilyView");
    ASSERT_TRUE(click(menu, "scrollView/btn_home"));
    EXPECT_EQ(UIHelp::getInstance()->shownViews().back(), menu);
    EXPECT_TRUE(logContains("界面不存在 src.app.views.family.FamilyView"));
}

TEST_F(KnowledgeMenuTest, CloseAlwaysReadsTheDetailsAgain) {
    // The failing round has to come second, because the failure it scripts replaces the good reply
    // from SetUp.
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing);
        server->clearRequests();
        if (failing) on("GET", "/player/playerDetail", failed("服务器忙"));
        auto menu = open();
        ASSERT_TRUE(click(menu, "btn_close"));
        EXPECT_FALSE(menu->getParent());
        settle();
        ASSERT_EQ(sent("/player/playerDetail"), 1u);
        EXPECT_EQ(last("/player/playerDetail").param("playerId"), "7");
        if (failing) {
            EXPECT_EQ(toasts().back(), "服务器忙");
        } else {
            // The score of 10 comes from the playerDetail reply scripted in PetFixture::SetUp.
            EXPECT_EQ(GlobalUserItem::instance().userDetail["score"], 10);
        }
    }
}

TEST_F(KnowledgeMenuTest, TheHomesKnowledgeButtonOpensIt) {
    auto home = std::dynamic_pointer_cast<MainScene>(find("MainScene"));
    ASSERT_TRUE(home);
    ASSERT_TRUE(home->openView("KnowledgeView"));
    EXPECT_TRUE(top<KnowledgeView>());
    advance(0.2);
    screenshot("pet_knowledge_menu.png");
    EXPECT_TRUE(ViewRegistry::instance().resolve("src.app.views.KnowledgeView"));
}

TEST_F(KnowledgeMenuTest, TheFailureDialogsPetAndBookButtonsOpenThisArea) {
    // With no cached pets the pet screen opens without pages and requests no detail.
    GlobalUserItem::instance().setPlayerPets(json::array());
    struct Case {
        const char* button;
        bool pet;
    } cases[] = {{"Panel_1/btn_pet", true}, {"Panel_1/btn_book", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Set by the dialog's callback, which must stay uncalled when the player leaves through
        // either of these two buttons.
        bool called = false;
        ViewArgs args;
        args.callbacks["cb"] = [&called](const Json&) { called = true; };
        auto dialog = UIHelp::getInstance()->showLayer<ChallengeFailView>(std::move(args));
        ASSERT_TRUE(click(dialog, "bg/" + std::string(c.button)));
        EXPECT_FALSE(dialog->getParent());
        EXPECT_FALSE(called);
        auto shown = UIHelp::getInstance()->shownViews().back();
        if (c.pet)
            EXPECT_TRUE(std::dynamic_pointer_cast<PetView>(shown));
        else
            EXPECT_TRUE(std::dynamic_pointer_cast<KnowledgeView>(shown));
        shown->removeFromParent();
    }
}

}  // namespace
