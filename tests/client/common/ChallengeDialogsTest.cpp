#include "app/MyApp.h"
#include "app/views/common/ChallengeFailView.h"
#include "app/views/common/ChallengeView.h"
#include "stage/ui/ListView.h"
#include "stage/ui/Text.h"
#include "support/LoggedInTest.h"
#include "support/StandIns.h"

using namespace testsupport;
using nlohmann::json;

namespace {

class ChallengeDialogsTest : public LoggedInTest {
protected:
    std::shared_ptr<ChallengeView> openChallenge(const json& data, bool withCb = true,
                                                 bool withClose = false) {
        ViewArgs args;
        // The dialog gets its own copy, so the test's record stays as it was and can be used for
        // the expected values.
        args.data = std::make_shared<json>(data);
        if (withCb) args.callbacks["cb"] = [this](const Json&) { heard.push_back("challenge"); };
        if (withClose) args.callbacks["closecb"] = [this](const Json&) { heard.push_back("close"); };
        return UIHelp::getInstance()->showLayer<ChallengeView>(std::move(args));
    }
    // A null pointer opens the dialog with no data at all, while a pointer to a null json hands
    // over data that is null. The advice test needs both.
    std::shared_ptr<ChallengeFailView> openFail(const json* suggest, bool withCb) {
        ViewArgs args;
        if (suggest) args.data = std::make_shared<json>(*suggest);
        if (withCb) args.callbacks["cb"] = [this](const Json&) { heard.push_back("cb"); };
        return UIHelp::getInstance()->showLayer<ChallengeFailView>(std::move(args));
    }
    // Callers assert the result, so a tap that does not land fails there and not in a later check.
    bool tapIn(const std::shared_ptr<ViewBase>& v, const std::string& p) {
        return clickNode(v->getRootNode()->findPath(p));
    }
    std::vector<std::string> heard;
};

json npcs(int n) {
    json list = json::array();
    // Scores start at 100, so each opponent's line tells its index: the second reads "学识101".
    for (int i = 0; i < n; ++i)
        list.push_back({{"icon", "npc" + std::to_string(i) + ".png"}, {"score", 100 + i}});
    return list;
}
json drops(int n) {
    json list = json::array();
    for (int i = 0; i < n; ++i) list.push_back({{"code", "item.png"}, {"value", 5 + i}, {"name", "金币"}});
    return list;
}

TEST_F(ChallengeDialogsTest, PreBattleRowsFollowTheRecord) {
    struct Case {
        int npcs, drops;
        // The panel's 300 points are split evenly and each opponent stands in the middle of its
        // share: two shares of 150 give 75 and 225, three of 100 give 50, 150 and 250.
        std::vector<float> xs;
        // The list is as wide as its prizes need: 80 for one, and 90 for each when there are more,
        // so 4 give 360.
        float width;
    } cases[] = {
        {0, 0, {}, 0},      {1, 1, {150}, 80}, {2, 2, {75, 225}, 180}, {3, 3, {50, 150, 250}, 270},
        {1, 4, {150}, 360},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.npcs) + " npcs " + std::to_string(c.drops) + " drops");
        auto v = openChallenge({{"npcs", npcs(c.npcs)}, {"drops", drops(c.drops)}});
        auto panel = v->getRootNode()->findPath("bg/panel_npc");
        // The count is asserted before the loop, because the loop reads children by index.
        ASSERT_EQ(panel->getChildrenCount(), c.xs.size());
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            auto item = panel->getChildren()[i];
            EXPECT_EQ(item->getPosition(), (stage::Vec2{c.xs[i], 45}));
            EXPECT_TRUE(item->isVisible());
            EXPECT_EQ(textOf(item->findPath("Image_2/txt")), "学识" + std::to_string(100 + i));
        }
        auto list = v->getRootNode()->findAs<stage::ui::ListView>("bg/listview");
        ASSERT_EQ(list->getItemCount(), static_cast<std::size_t>(c.drops));
        EXPECT_EQ(list->getContentSize().width, c.width);
        EXPECT_EQ(list->getContentSize().height, 115);
        EXPECT_EQ(list->getItemsMargin(), 10);
        // An empty list has no first item to read.
        if (c.drops) {
            EXPECT_EQ(textOf(list->getItem(0)->findByName("num")), "5");
            EXPECT_EQ(textOf(list->getItem(0)->findByName("name")), "金币");
        }
        v->removeFromParent();
    }
    // The log gathers over all cases, so it is read once after the loop; neither icon exists, and
    // both kinds have to be reported.
    EXPECT_TRUE(logContains("缺少资源npc0.png"));
    EXPECT_TRUE(logContains("缺少资源item.png"));
}

TEST_F(ChallengeDialogsTest, OpponentsOrPrizesThatAreNoListCountAsNone) {
    // Nested pairs in braces become a json object, so the first opponents value is a single record
    // and no list. The last case pairs two good opponents with a wrong prize value, which must not
    // empty the opponents' row.
    for (json data :
         {json{{"npcs", {{"icon", "a.png"}}}, {"drops", "x"}}, json{{"npcs", nullptr}, {"drops", 5}},
          json::object(), json{{"npcs", npcs(2)}, {"drops", {{"code", "item.png"}}}}}) {
        SCOPED_TRACE(data.dump());
        auto v = openChallenge(data);
        // On a record without the key, [] adds a null, which counts as no list. That touches just
        // the loop's copy, since the dialog was opened with its own.
        std::size_t opponents = data["npcs"].is_array() ? data["npcs"].size() : 0;
        EXPECT_EQ(v->getRootNode()->findPath("bg/panel_npc")->getChildrenCount(), opponents);
        auto list = v->getRootNode()->findAs<stage::ui::ListView>("bg/listview");
        EXPECT_EQ(list->getItemCount(), 0u);
        EXPECT_EQ(list->getContentSize().width, 0);
        // The battle can still be started.
        ASSERT_TRUE(tapIn(v, "bg/btn_challenge"));
        EXPECT_EQ(heard.back(), "challenge");
        EXPECT_FALSE(v->getParent());
    }
}

TEST_F(ChallengeDialogsTest, PreBattleButtons) {
    // challenge without cb: only the click, the dialog stays
    auto v = openChallenge({{"npcs", npcs(1)}, {"drops", drops(1)}}, false);
    ASSERT_TRUE(tapIn(v, "bg/btn_challenge"));
    EXPECT_TRUE(v->getParent());
    ASSERT_TRUE(tapIn(v, "bg/btn_close"));
    EXPECT_FALSE(v->getParent());

    v = openChallenge({{"npcs", npcs(1)}, {"drops", drops(1)}}, true, true);
    ASSERT_TRUE(tapIn(v, "bg/btn_challenge"));
    EXPECT_FALSE(v->getParent());
    v = openChallenge({}, true, true);  // neither list: both rows stay empty
    EXPECT_EQ(v->getRootNode()->findPath("bg/panel_npc")->getChildrenCount(), 0u);
    ASSERT_TRUE(tapIn(v, "bg/btn_close"));
    EXPECT_FALSE(v->getParent());
    // One word per button: starting the battle closes the dialog too but must not run "closecb".
    // The first dialog had no callbacks and left nothing here.
    EXPECT_EQ(heard, (std::vector<std::string>{"challenge", "close"}));
}

TEST_F(ChallengeDialogsTest, FailedDialogAdviceLine) {
    struct Case {
        const char* what;
        // No value means that no data is passed, unlike json(), which passes a null.
        std::optional<json> suggest;
        const char* line;
    } cases[] = {
        {"text", json("多读书"), "建议:多读书"},
        {"empty text", json(""), "建议:"},
        {"number", json(12.5), "建议:12.5"},
        {"whole number", json(3), "建议:3"},
        {"null", json(), "建议:培养宠物"},
        {"absent", std::nullopt, "建议:培养宠物"},
        {"record", json::object({{"a", 1}}), "建议:培养宠物"},
        {"boolean", json(true), "建议:培养宠物"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the address of the value inside the optional, which the case table keeps alive
        // during the call.
        auto v = openFail(c.suggest ? &*c.suggest : nullptr, false);
        // Text and numbers are shown as sent, 12.5 and 3 without added zeros, and an empty text
        // leaves just the prefix. Null, a record, a boolean or no data give the standard advice.
        EXPECT_EQ(textOf(v->getRootNode()->findPath("bg/txt_tip")), c.line);
        v->removeFromParent();
    }
}

TEST_F(ChallengeDialogsTest, FailedDialogAdviceStaysOnTheDialog) {
    // The server's advice may be longer than a line: it wraps between the title and the buttons.
    for (const char* advice :
         {"多读书", "多读书，学识高了再来挑战这一层", "多做口算练习，学识会更高哦，明天再来挑战"}) {
        SCOPED_TRACE(advice);
        json s = advice;
        auto v = openFail(&s, false);
        auto tip = v->getRootNode()->findAs<stage::ui::Text>("txt_tip");
        auto title = v->getRootNode()->findPath("bg/title");
        auto panel = v->getRootNode()->findPath("bg/Panel_1");
        ASSERT_TRUE(tip && title && panel);
        // The rectangle of the drawn text, not the node's size, since wrapped lines may reach
        // beyond the node. Its corners are turned into world coordinates because the nodes
        // compared have different parents.
        auto r = tip->getTextRect();
        auto low = tip->convertToWorldSpace({r.minX(), r.minY()});
        auto high = tip->convertToWorldSpace({r.maxX(), r.maxY()});
        auto dialog = v->getRootNode()->findPath("bg");
        auto left = dialog->convertToWorldSpace({0, 0});
        auto right = dialog->convertToWorldSpace({dialog->getContentSize().width, 0});
        EXPECT_GE(low.x, left.x);
        EXPECT_LE(high.x, right.x);
        // The text's lower edge may not go below the top of the button panel, and its upper edge
        // may not rise above the bottom of the title.
        EXPECT_GE(low.y, panel->convertToWorldSpace({0, panel->getContentSize().height}).y);
        EXPECT_LE(high.y, title->convertToWorldSpace({0, 0}).y);
        v->removeFromParent();
    }
}

TEST_F(ChallengeDialogsTest, FailedDialogButtons) {
    {
        // The real screens, once their areas have landed, are put back afterwards.
        StandIns standIns;
        for (const char* m :
             {"src.app.views.pet.PetView", "src.app.views.KnowledgeView", "src.app.views.family.FamilyView"})
            standIns.add(m);
        struct Case {
            const char* button;
            // Whether the button leads to another screen; the close button does not.
            bool opens;
        } cases[] = {{"bg/btn_close", false},
                     {"Panel_1/btn_pet", true},
                     {"Panel_1/btn_book", true},
                     {"Panel_1/btn_home", true}};
        for (auto& c : cases) {
            SCOPED_TRACE(c.button);
            heard.clear();
            json s = "多读书";
            auto v = openFail(&s, true);
            std::size_t before = countShown<StandInView>();
            ASSERT_TRUE(tapIn(v, c.button));
            EXPECT_FALSE(v->getParent());
            EXPECT_EQ(countShown<StandInView>(), before + (c.opens ? 1 : 0));
            // "cb" belongs to the close button alone: a shortcut opens its screen without running
            // it.
            EXPECT_EQ(heard, c.opens ? std::vector<std::string>{} : std::vector<std::string>{"cb"});
        }
    }
    if (ViewRegistry::instance().find("src.app.views.pet.PetView")) return;
    // a screen not built yet: the dialog still closes
    json s = "x";
    auto v = openFail(&s, false);
    ASSERT_TRUE(tapIn(v, "Panel_1/btn_pet"));
    EXPECT_FALSE(v->getParent());
    // The missing screen is reported in the log by its full name, and the dialog closes
    // regardless.
    EXPECT_TRUE(logContains("no screen src.app.views.pet.PetView"));
}

}  // namespace
