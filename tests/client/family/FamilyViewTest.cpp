/*
 * Sets the player's details in memory, has the family view draw them, and reads the result back
 * from the node tree. The view draws when it opens and when it hears "refreshUserInfo", so a test
 * sets the details first, then opens or posts, then compares picture names, visibility and the
 * score title. Other tests follow the slot buttons to their pages, open the view by name and
 * sample a pixel of the drawn frame.
 */
#include "FamilyFixture.h"
#include "app/MyApp.h"
#include "app/views/MainScene.h"
#include "app/views/family/FamilyDetailView.h"
#include "app/views/family/FamilyView.h"

using namespace familytest;

namespace {

// Both fields are json rather than int and string, so a test can pass a null model.
json fit(json type, json model) {
    return {{"type", std::move(type)}, {"model", std::move(model)}};
}

class FamilyViewTest : public FamilyFixture {
protected:
    void SetUp() override {
        // Runs first because it fills `res`, which writePng puts before each name.
        FamilyFixture::SetUp();
        for (auto f : {"sky_lan.png", "fangzi_lan.png", "fangzi_hong.png", "cao_lan.png"})
            writePng("family/" + std::string(f));
        // A slot's pages ask for this list when they open, so it needs an answer even though it is
        // empty.
        on("GET", "/player/equipage/list", ok(json::array()));
    }
    // Tells no view about the change: an open one keeps showing the old details until
    // "refreshUserInfo" is posted.
    void details(json d) { GlobalUserItem::instance().userDetail = std::move(d); }
    // What each slot shows: its picture when shown, "-" when hidden.
    std::vector<std::string> slots(const std::shared_ptr<FamilyView>& v) {
        std::vector<std::string> out;
        for (int n = 1; n <= 5; ++n) {
            auto sp = at(v, "panel/sp" + std::to_string(n));
            out.push_back(shown(sp) ? pictureOf(sp) : "-");
        }
        return out;
    }
    std::string title(const std::shared_ptr<FamilyView>& v) { return textOf(at(v, "panel/top/title")); }
};

TEST_F(FamilyViewTest, DrawsTheFittedSlotsAndScoreAndAgainOnEachNewDetails) {
    details({{"equipageScore", 120},
             {"equipages",
              json::array({fit(1, "sky_lan.png"), fit(3, "fangzi_lan.png"), fit(3, "fangzi_hong.png")})}});
    auto v = open<FamilyView>();
    EXPECT_EQ(slots(v),
              (std::vector<std::string>{"family/sky_lan.png", "-", "family/fangzi_hong.png", "-", "-"}));
    EXPECT_EQ(title(v), "学识:120");
    for (int n = 1; n <= 5; ++n) {
        auto button = at(v, "panel/btn" + std::to_string(n));
        EXPECT_EQ(button->getTag(), FamilyView::kSlotTagBase + n);
        EXPECT_FALSE(shown(button->findByName("hot")));
    }

    // These details name slot 5 alone and carry no score, so the refresh must hide slots 1 and 3
    // and drop the title from 120 to 0.
    details({{"equipages", json::array({fit(5, "cao_lan.png")})}});
    UIHelp::getInstance()->postMessage("refreshUpload", json::object());
    EXPECT_EQ(title(v), "学识:120");  // another message changes nothing
    UIHelp::getInstance()->postMessage("refreshUserInfo", json::object());
    EXPECT_EQ(slots(v), (std::vector<std::string>{"-", "-", "-", "-", "family/cao_lan.png"}));
    EXPECT_EQ(title(v), "学识:0");

    details({{"equipageScore", 9}, {"equipages", json::array()}});
    UIHelp::getInstance()->postMessage("refreshUserInfo", json::object());
    EXPECT_EQ(slots(v), (std::vector<std::string>{"-", "-", "-", "-", "-"}));
    EXPECT_EQ(title(v), "学识:9");

    settle();  // the home's own fetch on the same message, under its wait indicator
    ASSERT_TRUE(clickIn(v, "panel/btn_close"));
    advance(0.01);
    EXPECT_FALSE(v->getParent());
    // `v` still holds the closed view, so its title can be read: 9 rather than 50 shows that the
    // message did not reach it.
    details({{"equipageScore", 50}});
    UIHelp::getInstance()->postMessage("refreshUserInfo", json::object());
    EXPECT_EQ(title(v), "学识:9");  // a closed view no longer listens
}

TEST_F(FamilyViewTest, AMissingPictureOnAFreshViewShowsTheLayoutsOwn) {
    // None of the three entries can be drawn as given: slot 3 names a file that was not written,
    // slot 9 is out of range and slot 2 has no name. Slot 3 still becomes visible, with the
    // layout's picture.
    details({{"equipages", json::array({fit(3, "fangzi_gone.png"), fit(9, "sky_lan.png"), fit(2, nullptr)})},
             {"equipageScore", nullptr}});
    auto v = open<FamilyView>();
    EXPECT_EQ(slots(v), (std::vector<std::string>{"-", "-", "family/fangzi_huang.png", "-", "-"}));
    EXPECT_TRUE(logContains("缺少资源fangzi_gone.png"));
    EXPECT_EQ(title(v), "学识:0");
}

TEST_F(FamilyViewTest, EachSlotButtonOpensItsPagesAboveTheView) {
    details(json::object());
    auto v = open<FamilyView>();
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(clickIn(v, "panel/btn" + std::to_string(n)));
        settle();
        auto pages = top<FamilyDetailView>();
        ASSERT_TRUE(pages);
        EXPECT_EQ(pages->index, n);
        EXPECT_EQ(UIHelp::getInstance()->shownViews().back(), pages);
        EXPECT_EQ(sentValue("/player/equipage/list", "type"), std::to_string(n));
        // The pages go before the next round, so that `top` finds the ones the next button opened.
        pages->removeFromParent();
        advance(0.01);
        EXPECT_TRUE(v->isRunning());
    }
}

TEST_F(FamilyViewTest, TheHomeButtonsOpenItByName) {
    details(json::object());
    // The knowledge menu and the challenge-failed dialog name the module; the home names the class.
    auto factory = ViewRegistry::instance().resolve("src.app.views.family.FamilyView");
    ASSERT_TRUE(factory);
    EXPECT_TRUE(std::dynamic_pointer_cast<FamilyView>(UIHelp::getInstance()->showLayer(factory)));
    EXPECT_TRUE(MainScene::openViewNamed("FamilyView"));
    // Each route adds a view of its own; the second does not reuse the one already shown.
    EXPECT_EQ(countShown<FamilyView>(), 2u);
}

TEST_F(FamilyViewTest, Screenshot) {
    for (auto f : {"sky_lan.png", "diban_lan.png", "fangzi_lan.png", "hua_lan.png", "cao_lan.png"})
        writePng("family/" + std::string(f), 320, 360);
    details({{"equipageScore", 120},
             {"equipages", json::array({fit(1, "sky_lan.png"), fit(3, "fangzi_lan.png")})}});
    open<FamilyView>();
    screenshot("family_home.png");
    EXPECT_EQ(visibleTexts(), std::vector<std::string>{"学识:120"});
    // The fitted sky covers the screen behind the buttons.
    EXPECT_TRUE(testsupport::nearColor(testsupport::framePixel(160, 120), kPicture));
}

}  // namespace
