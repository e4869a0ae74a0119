/*
 * Opens the equipment detail view on hand-written records and checks what it draws, what its
 * button sends and how it closes. The fixture wraps a record in shared Json, hands it to the view
 * with a close callback, and reads the result back from node paths and cell tags. Requests go to
 * the fixture's server, whose replies a test sets before the click that needs them. The view stays
 * in a member between helper calls, so opening another record makes the helpers read the newer
 * view.
 */
#include <gmock/gmock.h>

#include "FamilyFixture.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/family/EquipDetailView.h"

using namespace familytest;

namespace {

// Builds one material entry: held count, needed count and the link to where it is earned. The
// parameters are json rather than int so that a case can pass any JSON type.
json material(json num, json useNum, json link = 0) {
    return {
        {"icon", "m.png"}, {"num", std::move(num)}, {"useNum", std::move(useNum)}, {"link", std::move(link)}};
}

class EquipDetailViewTest : public FamilyFixture {
protected:
    // The record is held through a shared pointer, so a test can later rewrite it through the
    // view's _data and redraw. Opening again replaces the stored view but does not remove the
    // earlier one; loops call removeFromParent themselves.
    std::shared_ptr<EquipDetailView> openWith(json record) {
        ViewArgs args = ViewArgs::withData(std::make_shared<Json>(std::move(record)));
        // The lambda captures the fixture, so one counter collects closings from every view a test
        // opens.
        args.callbacks["cb"] = [this](const Json&) { ++closed; };
        v = open<EquipDetailView>(std::move(args));
        return v;
    }
    // Cells are found by tag, counted from 1, because a cell has no path of its own here.
    stage::NodePtr cell(int i) {
        return at(v, "bg/panel/bottom/panel")->getChildByTag(EquipDetailView::kCellTagBase + i);
    }
    std::string label() { return textOf(at(v, "bg/panel/bottom/btn_opeation/txt")); }
    bool dot() { return shown(at(v, "bg/panel/bottom/btn_opeation/hot")); }
    bool button() { return shown(at(v, "bg/panel/bottom/btn_opeation")); }
    // The shown cells' count texts, in tag order.
    std::vector<std::string> counts() {
        // Hidden cells are skipped, so texts left over from a longer list do not count. With three
        // cells drawn before and one now, the result has one entry, not three.
        std::vector<std::string> out;
        for (int i = 1; i <= 4; ++i)
            if (auto c = cell(i); shown(c)) out.push_back(textOf(c->findByName("num")));
        return out;
    }

    std::shared_ptr<EquipDetailView> v;
    int closed = 0;
};

// Fragments draw one cell from num and useNum, and the dot appears once enough is held: 3/5 has
// none, 5/5 has one. Large held counts are shortened, 12345 to 12.3k and 150000 to 15.0w, while
// the needed count stays in full.
TEST_F(EquipDetailViewTest, DrawsEachStateWithItsLabelCellsAndDot) {
    // Number 1 and text "1" in isNeedEvolution select strengthening and its evolutionItems; JSON
    // true does not, so that case draws packs, 0/2. A missing packs list gives no dot, yet an
    // empty one does, since nothing in it is short.
    struct Case {
        const char* what;
        json record;
        std::string label;
        std::vector<std::string> counts;
        // The flags come in this order in the cases: dot, button, then the mark for the last
        // level. At level 99 the dot is off although 1 of 1 is held, because the button it sits on
        // is hidden.
        bool dot, button, lvMax;
    } cases[] = {
        {"activation", {{"status", 0}, {"num", 3}, {"useNum", 5}}, "激活", {"3/5"}, false, true, false},
        {"activation held", {{"status", 0}, {"num", 5}, {"useNum", 5}}, "激活", {"5/5"}, true, true, false},
        {"upgrade, counts in units",
         {{"status", 1},
          {"level", 98},
          {"packs", json::array({material(12345, 20000), material(150000, 200000)})}},
         "升级",
         {"12.3k/20000", "15.0w/200000"},
         false,
         true,
         false},
        {"fitted as owned, 1 strengthens",
         {{"status", 2},
          {"level", 5},
          {"isNeedEvolution", 1},
          {"evolutionItems", json::array({material(1, 1)})}},
         "强化",
         {"1/1"},
         true,
         true,
         false},
        {"a JSON true upgrades",
         {{"status", 1},
          {"level", 5},
          {"isNeedEvolution", true},
          {"evolutionItems", json::array({material(1, 1)})},
          {"packs", json::array({material(0, 2)})}},
         "升级",
         {"0/2"},
         false,
         true,
         false},
        {"\"1\" strengthens",
         {{"status", 1},
          {"isNeedEvolution", "1"},
          {"evolutionItems", json::array()},
          {"packs", json::array({material(1, 1)})}},
         "强化",
         {},
         true,
         true,
         false},
        {"an absent list shows no dot", {{"status", 1}, {"level", 4}}, "升级", {}, false, true, false},
        {"an empty list is enough", {{"status", 1}, {"packs", json::array()}}, "升级", {}, true, true, false},
        {"the last level hides the button",
         {{"status", 1}, {"level", 99}, {"packs", json::array({material(1, 1)})}},
         "激活",
         {},
         false,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The common fields go into a copy, so c.record keeps just what the case gave and can
        // still tell whether a level was set.
        json r = c.record;
        r["name"] = "小木屋";
        r["score"] = 40;
        r["icon"] = "house.png";
        openWith(r);
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(counts(), c.counts);
        EXPECT_EQ(dot(), c.dot);
        EXPECT_EQ(button(), c.button);
        EXPECT_EQ(shown(at(v, "bg/panel/bottom/lvMax")), c.lvMax);
        EXPECT_EQ(textOf(at(v, "bg/top/title")), "学识:40");
        EXPECT_EQ(textOf(at(v, "bg/panel/name_bg/name")), "小木屋");
        // Cases without a level skip this check, as there is no expected number to compare.
        if (c.record.contains("level")) {
            EXPECT_EQ(textOf(at(v, "bg/panel/txt_level")), "Lv." + c.record["level"].dump());
        }
        v->removeFromParent();
        advance(0.01);
    }
    // No picture file is written in this test, so loading the icon must leave a log line instead
    // of failing the view.
    EXPECT_TRUE(logContains("缺少资源house.png"));
}

// The id is 2^53 + 1, which a double cannot hold: it would become 9007199254740992. Finding the
// exact digits in both requests shows that the id passes through without becoming floating point.
TEST_F(EquipDetailViewTest, AnUpgradeToastsItsGainAndRedrawsFromTheReread) {
    on("GET", "/player/equipage/upgrade", ok({{"bizData", 5}}));
    on("GET", "/player/equipage/detail",
       ok({{"id", kBigId},
           {"status", 1},
           {"level", 8},
           {"score", 45},
           {"packs", json::array({material(0, 2, 4)})}}));
    // Each pack is covered, 3 of 2, 3 of 3 and 9 of 1, so the click sends the upgrade rather than
    // opening the material dialog.
    openWith({{"id", kBigId},
              {"status", 1},
              {"level", 7},
              {"score", 40},
              {"packs", json::array({material(3, 2), material(3, 3), material(9, 1)})}});
    EXPECT_EQ(counts().size(), 3u);
    ASSERT_TRUE(clickIn(v, "bg/panel/bottom/btn_opeation"));
    settle();
    EXPECT_EQ(sentValue("/player/equipage/upgrade", "equipageId"), "9007199254740993");
    EXPECT_EQ(sentValue("/player/equipage/detail", "equipageId"), "9007199254740993");
    EXPECT_TRUE(has(toasts(), "升级成功,学识+5"));
    EXPECT_EQ(textOf(at(v, "bg/panel/txt_level")), "Lv.8");
    EXPECT_EQ(counts(), (std::vector<std::string>{"0/2"}));  // the former cells are hidden
    EXPECT_FALSE(dot());

    // Without bizData nothing follows the plus; a re-read without a record keeps the one drawn.
    on("GET", "/player/equipage/upgrade", ok(json::object()));
    on("GET", "/player/equipage/detail", ok(nullptr));
    *v->_data = {{"id", 3}, {"status", 1}, {"level", 8}, {"packs", json::array()}};
    // The record was replaced behind the view's back, so it has to be redrawn before the click.
    // Its empty packs list counts as enough and lets the upgrade go out.
    v->updateView();
    ASSERT_TRUE(clickIn(v, "bg/panel/bottom/btn_opeation"));
    settle();
    EXPECT_TRUE(has(toasts(), "升级成功,学识+"));
    // The re-read answered null, so id 3 must survive; the next click then still has a record to
    // work on.
    EXPECT_EQ((*v->_data)["id"], 3);
    auto before = sent("/player/equipage/upgrade");
    ASSERT_TRUE(clickIn(v, "bg/panel/bottom/btn_opeation"));
    settle();
    EXPECT_EQ(sent("/player/equipage/upgrade"), before + 1);
}

// Only a successful upgrade triggers the re-read. The second click shows that a failure does not
// leave the button blocked.
TEST_F(EquipDetailViewTest, AFailedUpgradeRereadsNothingAndTheButtonSendsAgain) {
    on("GET", "/player/equipage/upgrade", failed("升级失败"));
    openWith({{"id", 3}, {"status", 1}, {"packs", json::array()}});
    ASSERT_TRUE(clickIn(v, "bg/panel/bottom/btn_opeation"));
    settle();
    EXPECT_TRUE(has(toasts(), "升级失败"));
    EXPECT_EQ(sent("/player/equipage/detail"), 0u);
    ASSERT_TRUE(clickIn(v, "bg/panel/bottom/btn_opeation"));
    settle();
    EXPECT_EQ(sent("/player/equipage/upgrade"), 2u);
}

// The link comes from the first short pack: 3 of 2 passes, 1 of 2 is short, so 7 goes out and not
// the record's 9. Without a packs list the record's own 9 is used, and missing fragments take the
// link inside debris.
TEST_F(EquipDetailViewTest, LackingMaterialsAskAndTheConfirmPostsTheLink) {
    struct Case {
        const char* what;
        json record;
        json link;
    } cases[] = {
        {"second pack short",
         {{"status", 1}, {"packs", json::array({material(3, 2, 5), material(1, 2, 7)})}, {"link", 9}},
         7},
        {"no packs", {{"status", 1}, {"link", 9}}, 9},
        {"fragments", {{"status", 0}, {"num", 1}, {"useNum", 5}, {"debris", {{"link", 3}}}}, 3},
    };
    auto ear = listen("link_layer");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The listener lives across the loop, so what it heard is emptied for each case; otherwise
        // the exact comparison below would see earlier links.
        ear->heard.clear();
        openWith(c.record);
        ASSERT_TRUE(clickIn(v, "bg/panel/bottom/btn_opeation"));
        auto dialog = std::dynamic_pointer_cast<CommonDialog>(v->getChildByName("material_dialog"));
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(has(visibleTexts(), "材料不足，是否前往获取"));
        ASSERT_TRUE(clickNode(dialog->getRootNode()->findByName("btn_confirm")));
        advance(0.01);
        EXPECT_EQ(ear->heard, (std::vector<json>{{{"link", c.link}}}));
        // Confirming closes the dialog alone; the detail view beneath must still be running.
        EXPECT_FALSE(v->getChildByName("material_dialog"));
        EXPECT_TRUE(v->isRunning());
        v->removeFromParent();
        advance(0.01);
    }
    EXPECT_EQ(sent("/player/equipage/upgrade"), 0u);
}

// Both records have enough material, so neither click may open the dialog or send anything. The
// second openWith replaces the stored view, so the close click below acts on the strengthening one
// and the shared counter ends at 1.
TEST_F(EquipDetailViewTest, ActivateAndStrengthenSendNothingAndCloseRunsTheCallbackOnce) {
    openWith({{"status", 0}, {"num", 5}, {"useNum", 5}});
    ASSERT_TRUE(clickIn(v, "bg/panel/bottom/btn_opeation"));
    openWith({{"status", 1}, {"isNeedEvolution", 1}, {"evolutionItems", json::array()}});
    ASSERT_TRUE(clickIn(v, "bg/panel/bottom/btn_opeation"));
    settle();
    EXPECT_EQ(server->requests().size(), 0u);
    EXPECT_FALSE(v->getChildByName("material_dialog"));
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(clickIn(v, "bg/btn_close"));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(v->getParent());
}

TEST_F(EquipDetailViewTest, Screenshot) {
    // The pictures must exist before the view opens, or the screenshot would lack them.
    writePng("icon/house.png", 90, 90);
    writePng("icon/m.png", 40, 40);
    openWith({{"name", "小木屋"},
              {"score", 40},
              {"icon", "house.png"},
              {"status", 1},
              {"level", 7},
              {"packs", json::array({material(12345, 20000), material(3, 5)})}});
    screenshot("family_equip_detail.png");
    EXPECT_THAT(visibleTexts(), testing::IsSupersetOf({"小木屋", "Lv.7", "学识:40"}));
}

}  // namespace
