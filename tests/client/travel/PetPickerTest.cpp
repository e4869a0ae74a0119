/*
 * Checks the pet picker: which pets fill its slots, which of them can be chosen, and what its
 * callback hands back. Two sources meet in each slot, the pets cached in GlobalUserItem and the
 * mission list fetched from the server, joined by petId. Both are set up before open(type) shows
 * the picker, and a test replaces either one before opening it again. Choices sent through the
 * callback collect in choices, while closeAll clears the screen between rounds.
 */
#include <gmock/gmock.h>

#include "TravelFixture.h"
#include "app/views/travel/TakePetView.h"

using namespace traveltest;

namespace {

json pet(json petId, std::string icon) {
    return {{"petId", std::move(petId)}, {"icon", std::move(icon)}, {"status", 1}};
}
// The defaults describe an idle pet. A hold of 2 means working and a vostrel of 2 means
// travelling. Both ids are json so that a test can pass a number or a string.
json mission(json petId, json playerPetId, int hold = 1, int vostrel = 1) {
    return {{"petId", std::move(petId)},
            {"playerPetId", std::move(playerPetId)},
            {"holdStatus", hold},
            {"vostrelStatus", vostrel}};
}

class PetPickerTest : public TravelFixture {
protected:
    void SetUp() override {
        TravelFixture::SetUp();
        // Four pets for three slots, so one is left over.
        GlobalUserItem::instance().setPlayerPets(
            json::array({pet(1, "dog2.png"), pet(2, "cat1.png"), pet(3, "dragon1.png"), pet(4, "x.png")}));
        // Pet 1 is idle, pet 2 works and pet 3 travels. The first id lies above 2^53
        // (9007199254740992), where a double can't hold each integer: passed through one, it would
        // come back as 9007199254740996 and the choice checks would fail.
        missions(json::array(
            {mission(1, json::parse("9007199254740997")), mission(2, 5002, 2, 1), mission(3, 5003, 1, 2)}));
    }
    void missions(const json& list) {
        on("POST", "/player/pet/listWithMissionStatus", ok({{"playerPets", list}}));
    }
    void setVip(bool vip) { GlobalUserItem::instance().userDetail = {{"isVip", vip ? 1 : 0}}; }
    // The trip detail goes along for the travel type alone, since its costs fill the travel
    // buttons' texts. One cost is a number and the other a string, because the picker has to show
    // both alike.
    std::shared_ptr<TakePetView> open(int type, json detail = {{"walk", 100}, {"riding", "200"}}) {
        ViewArgs args;
        args.values = std::make_shared<Json>(json{{"type", type}});
        if (type == TakePetView::TYPE_TRAVEL) args.data = std::make_shared<Json>(std::move(detail));
        args.callbacks["callback"] = [this](const Json& choice) { choices.push_back(choice); };
        picker = UIHelp::getInstance()->showLayer<TakePetView>(std::move(args));
        settle();
        return picker;
    }
    stage::NodePtr node(const std::string& p) { return picker->getRootNode()->findPath(p); }
    void tapSlot(int i) { tapIn(picker, "pet" + std::to_string(i) + "/btn"); }
    // Returns an empty string when the status picture is hidden, so "" in the tests means no
    // label, not a picture without a name.
    std::string label(int i) {
        auto n = node("pet" + std::to_string(i) + "/status");
        return shown(n) ? pictureOf(n) : "";
    }
    bool ticked(int i) { return shown(node("pet" + std::to_string(i) + "/btn_select/right")); }
    // Not the open(type) above: this overload shows nothing and only asks whether exactly one
    // picker is up.
    bool open() const { return countShown<TakePetView>() == 1; }

    std::shared_ptr<TakePetView> picker;
    std::vector<json> choices;
};

TEST_F(PetPickerTest, SlotsShowTheFirstThreePetsWithTheirMissionLabels) {
    open(TakePetView::TYPE_TRAVEL);
    auto req = last("/player/pet/listWithMissionStatus");
    EXPECT_EQ(req.json, json({{"playerId", kPlayer}, {"species", 1}}));
    EXPECT_EQ(pictureOf(node("pet1/icon")), "npc/dog2.png");
    EXPECT_EQ(pictureOf(node("pet3/icon")), "npc/dragon1.png");
    EXPECT_EQ(label(1), "");
    EXPECT_EQ(label(2), "txt_dagongzhong.png");
    EXPECT_EQ(label(3), "txt_lvxingzhong.png");
    EXPECT_TRUE(shown(node("bottom_travel")));
    EXPECT_FALSE(shown(node("bottom_work")));
    EXPECT_EQ(textOf(node("bottom_travel/txt_walk_coin")), "100");
    EXPECT_EQ(textOf(node("bottom_travel/txt_car_coin")), "200");
    closeAll();

    // Working wins over travelling; a pet without an entry is not activated.
    missions(json::array({mission("1", 5001, 2, 2)}));
    open(TakePetView::TYPE_WORK);
    EXPECT_EQ(label(1), "txt_dagongzhong.png");
    for (int i : {2, 3}) {
        EXPECT_TRUE(shown(node("pet" + std::to_string(i) + "/txt_noactive")));
        EXPECT_EQ(label(i), "");
    }
    EXPECT_TRUE(shown(node("bottom_work")));
    EXPECT_FALSE(shown(node("bottom_travel")));
    tapSlot(1);
    EXPECT_EQ(toasts(), std::vector<std::string>{"宠物已经在打工了"});
    // 0 means no slot is selected; slots count from 1.
    EXPECT_EQ(picker->selectIndex(), 0);
}

TEST_F(PetPickerTest, SelectionRulesInOrder) {
    open(TakePetView::TYPE_TRAVEL);
    tapSlot(1);
    EXPECT_EQ(picker->selectIndex(), 1);
    EXPECT_TRUE(ticked(1));
    // The selected slot borrows the status picture for its own label, which is why the label is
    // gone again once the selection is lost.
    EXPECT_EQ(label(1), "txt_yixuanze.png");
    tapSlot(1);  // the selected slot stays selected
    EXPECT_EQ(picker->selectIndex(), 1);
    // A busy pet: its toast, and no slot keeps the tick.
    tapSlot(3);
    EXPECT_EQ(toasts(), std::vector<std::string>{"宠物已经在旅行了"});
    EXPECT_EQ(picker->selectIndex(), 0);
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(ticked(i)) << i;
    EXPECT_EQ(label(1), "");
    // With the selection cleared by the busy pet, the walk button has nothing to hand back: it
    // toasts and leaves the picker open.
    tapIn(picker, "bottom_travel/btn_walk");
    EXPECT_EQ(toasts().back(), "请选择宠物");
    EXPECT_TRUE(choices.empty());
    EXPECT_TRUE(open());
}

TEST_F(PetPickerTest, WalkRideAndConfirmHandBackThePetAndTheMode) {
    // Walking gives mode 1 and riding mode 2, while a work choice carries no mode at all. Riding
    // without VIP hands back nothing and keeps the picker open; the close button hands back
    // nothing and closes it.
    struct Case {
        int type;
        bool vip;
        std::string button;
        bool chosen;
        json choice;
    } cases[] = {
        {TakePetView::TYPE_TRAVEL,
         false,
         "bottom_travel/btn_walk",
         true,
         {{"playerPetId", json::parse("9007199254740997")}, {"mode", 1}}},
        {TakePetView::TYPE_TRAVEL, false, "bottom_travel/btn_car", false, nullptr},
        {TakePetView::TYPE_TRAVEL,
         true,
         "bottom_travel/btn_car",
         true,
         {{"playerPetId", json::parse("9007199254740997")}, {"mode", 2}}},
        {TakePetView::TYPE_WORK,
         false,
         "bottom_work/btn_confirm",
         true,
         {{"playerPetId", json::parse("9007199254740997")}}},
        {TakePetView::TYPE_TRAVEL, true, "bg/btn_close", false, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.button + (c.vip ? " vip" : ""));
        choices.clear();
        // Set before the picker opens, so the whole round runs with the same status.
        setVip(c.vip);
        open(c.type);
        tapSlot(1);
        tapIn(picker, c.button);
        settle();
        // Fatal on purpose: choices[0] below must not be read from an empty list.
        ASSERT_EQ(choices.size(), c.chosen ? 1u : 0u);
        if (c.chosen) {
            EXPECT_EQ(choices[0], c.choice);
        }
        bool closes = c.chosen || c.button == "bg/btn_close";
        EXPECT_EQ(open(), !closes);
        // The refused ride leaves its picker up, which would spoil the count in open() for the
        // next case.
        closeAll();
    }
}

TEST_F(PetPickerTest, TapsWithinTheSameSecondAreDropped) {
    open(TakePetView::TYPE_WORK);
    tapSlot(1);
    // Same wall-clock second: the confirm is ignored.
    tapNode(node("bottom_work/btn_confirm"));
    EXPECT_TRUE(choices.empty());
    EXPECT_TRUE(open());
    // The same button pressed through tapIn gets through, so the drop above was due to timing and
    // not to the selection.
    tapIn(picker, "bottom_work/btn_confirm");
    EXPECT_EQ(choices.size(), 1u);
}

TEST_F(PetPickerTest, BeforeOrWithoutTheMissionListNothingCanBeChosen) {
    // A failed list: its toast; slot taps do nothing, only the close acts.
    on("POST", "/player/pet/listWithMissionStatus", failed("宠物列表出错"));
    open(TakePetView::TYPE_TRAVEL);
    EXPECT_EQ(toasts(), std::vector<std::string>{"宠物列表出错"});
    EXPECT_FALSE(shown(node("bottom_travel")));
    EXPECT_EQ(label(1), "");
    // A failed fetch differs from a list without entries: the pets are not marked as inactive,
    // because nothing is known about them.
    EXPECT_FALSE(shown(node("pet1/txt_noactive")));
    tapSlot(1);
    EXPECT_EQ(picker->selectIndex(), 0);
    tapIn(picker, "bg/btn_close");
    EXPECT_FALSE(open());

    // A reply without a list: every pet is not activated. Missing costs leave their texts empty.
    on("POST", "/player/pet/listWithMissionStatus", ok({{"playerPets", "none"}}));
    open(TakePetView::TYPE_TRAVEL, json::object());
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(shown(node("pet" + std::to_string(i) + "/txt_noactive"))) << i;
    EXPECT_EQ(textOf(node("bottom_travel/txt_walk_coin")), "");
    tapSlot(2);
    EXPECT_EQ(picker->selectIndex(), 0);
    closeAll();

    // No cached pets: no slot is filled.
    GlobalUserItem::instance().playerPets.reset();
    open(TakePetView::TYPE_WORK);
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(shown(node("pet" + std::to_string(i)))) << i;
}

TEST_F(PetPickerTest, Screenshot) {
    open(TakePetView::TYPE_TRAVEL);
    tapSlot(1);
    advance(0.3);
    screenshot("travel_pet_picker.png");
    EXPECT_EQ(picker->selectIndex(), 1);
    // A superset match, so other texts on the screen don't matter; the two costs come from the
    // default detail in open.
    EXPECT_THAT(visibleTexts(), testing::IsSupersetOf({"100", "200", "2倍奖励"}));
}

}  // namespace
