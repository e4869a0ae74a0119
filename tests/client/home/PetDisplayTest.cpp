/*
 * Checks how the home shows one pet, chosen by the stored "showpet_index" from the latest pet
 * list, and when the red dot lights. Each case puts a list into petsData and posts
 * "refreshUserInfo", on which the client fetches the list and rebuilds the pet area. The skeletons
 * come from files written into a temporary search folder, so a case can also name one that is
 * absent or broken. The last tests cover taps on the pet and a list request that fails.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "HomeTest.h"
#include "app/manager/GlobalUserItem.h"
#include "stage/Skeleton.h"
#include "stage/UserDefault.h"
#include "stage/ui/ScrollView.h"
#include "support/TempDir.h"

using namespace hometest;

namespace {

class PetTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        // The files are in place before the boot, because the login already fetches a pet list.
        res = resourceDir();
        // All kinds share this one egg skeleton and differ by animation: kind 2 plays "maodan",
        // kind 3 "konglongdan".
        skeleton("dan", {"goudan", "maodan", "konglongdan"});
        skeleton("gou3", {"animation"});
        skeleton("konglong2", {"animation"});
        // Present but unreadable, to be told apart from a skeleton that has no files at all, such
        // as gou5.
        writeFile("spine/konglong3/konglong3.json", "{ not a skeleton");
        writeFile("spine/konglong3/konglong3.atlas", "");
        bootAndLogin();
        // Only the pet may be missing a file here.
        GlobalUserItem::instance().userDetail["equipages"] = json::array();
    }

    void writeFile(const std::string& name, const std::string& text) {
        testsupport::writeTextFile(res + name, text);
    }
    void skeleton(const std::string& name, std::vector<std::string> animations) {
        testsupport::writeTestSkeleton(res, name, animations);
    }

    // The position is 1-based and is stored before the message goes out, so it is in place when
    // the list arrives. One settle is enough, as only the pet list is fetched here and not the
    // details.
    void showPets(const json& list, int index) {
        stage::UserDefault::instance().setIntegerForKey("showpet_index", index);
        petsData = {{"playerPets", list}};
        UIHelp::getInstance()->postMessage("refreshUserInfo");
        ASSERT_TRUE(settle());
    }
    // Null when the node is absent and also when it is no skeleton.
    std::shared_ptr<stage::Skeleton> shownPet() {
        return std::dynamic_pointer_cast<stage::Skeleton>(find("MainScene/scrollView/pet_item/pet"));
    }
    bool redDot() { return find("MainScene/pet_hot")->isVisible(); }

    std::string res;
};

json three() {
    return json::array({pet(1, 2), pet(2, 1), pet(3, 0)});
}

TEST_F(PetTest, ShownPetFollowsTheStoredPositionAndTheGrowthForm) {
    struct Case {
        const char* what;
        json list;
        int index;
        const char* file;  // null: the pet area stays empty
        const char* animation;
        const char* missing = nullptr;  // the skeleton named as missing
    };
    json j = nullptr;
    // Forms that are absent, null, 0, 1 or "1" give the egg. Higher forms join the kind's name and
    // the number: kind 1 with form 3 loads spine/gou3/gou3.json, and kind "3" with form 2 loads
    // spine/konglong2/konglong2.json. Position 2 in three() is pet(2, 1), hence the egg playing
    // "maodan".
    std::vector<Case> cases = {
        {"second entry, an egg", three(), 2, "spine/dan/dan.json", "maodan"},
        {"not owned counts too", json::array({pet(1, 0), {{"petId", 3}, {"status", 0}}}), 2,
         "spine/dan/dan.json", "konglongdan"},
        {"form absent", json::array({{{"petId", 2}}}), 1, "spine/dan/dan.json", "maodan"},
        {"form null", json::array({pet(2, j)}), 1, "spine/dan/dan.json", "maodan"},
        {"form 0", json::array({pet(2, 0)}), 1, "spine/dan/dan.json", "maodan"},
        {"form 1 as text", json::array({pet(2, "1")}), 1, "spine/dan/dan.json", "maodan"},
        {"dog grown 3", json::array({pet(1, 3)}), 1, "spine/gou3/gou3.json", "animation"},
        {"dog grown 3 as text", json::array({pet(1, "3")}), 1, "spine/gou3/gou3.json", "animation"},
        {"kind as text", json::array({pet("3", 2)}), 1, "spine/konglong2/konglong2.json", "animation"},
        {"past the end of the list", three(), 4, nullptr, nullptr},
        {"position 0", three(), 0, nullptr, nullptr},
        {"negative position", three(), -2, nullptr, nullptr},
        {"empty list", json::array(), 1, nullptr, nullptr},
        {"unknown kind", json::array({pet(4, 2)}), 1, nullptr, nullptr},
        {"kind no number", json::array({pet("cat", 1)}), 1, nullptr, nullptr},
        {"kind absent", json::array({{{"evolutionType", 2}}}), 1, nullptr, nullptr},
        {"entry no record", json::array({7}), 1, nullptr, nullptr},
        {"skeleton not shipped", json::array({pet(1, 5)}), 1, nullptr, nullptr, "缺少资源gou5"},
        {"skeleton broken", json::array({pet(3, 3)}), 1, nullptr, nullptr, "缺少资源konglong3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a missing resource logged by an earlier case would count for this one.
        logLines.clear();
        showPets(c.list, c.index);
        auto p = shownPet();
        if (!c.file) {
            EXPECT_FALSE(p);
            EXPECT_FALSE(find("MainScene/scrollView/pet_item/pet_tap"));
            // An empty area has two causes: no usable entry at the position, which logs nothing
            // about resources, or a skeleton that fails to load, which is logged by name.
            EXPECT_EQ(logContains("缺少资源"), c.missing != nullptr);
            if (c.missing) {
                EXPECT_TRUE(logContains(c.missing));
            }
            continue;
        }
        ASSERT_TRUE(p);
        EXPECT_EQ(p->getFileName(), c.file);
        EXPECT_EQ(p->getCurrentAnimationName(0), c.animation);
        EXPECT_EQ(p->getPosition(), (stage::Vec2{80, 100}));
        EXPECT_EQ(find("MainScene/scrollView/pet_item")->getContentSize(), (stage::Size{160, 180}));
        EXPECT_FALSE(logContains("缺少资源"));
    }
    // The stored list is the last one received, even though its pet, the broken konglong3, could
    // not be shown.
    EXPECT_EQ(*GlobalUserItem::instance().getPlayerPets(), cases.back().list);
}

TEST_F(PetTest, RedDotCountsEveryPetsPositiveReminders) {
    struct Case {
        const char* what;
        json list;
        bool shown;
    };
    // Each count is judged by itself, not summed: with -1 on one pet and 1 on another the sum
    // would be 0, yet the dot shows. The text "2" counts as a number, while booleans and records
    // count as nothing. Pet 9 can't be drawn but its reminder still lights the dot.
    std::vector<Case> cases = {
        {"all zero", three(), false},
        {"another pet's upgrade", json::array({pet(1, 2), pet(2, 1, 0, 1)}), true},
        {"a reminder as text", json::array({pet(1, 2, "2")}), true},
        {"a boolean does not cancel a reminder", json::array({pet(1, 2, 1, true)}), true},
        {"a negative count does not cancel one", json::array({pet(1, 2, -1), pet(2, 1, 0, 1)}), true},
        {"boolean alone", json::array({pet(1, 2, true, false)}), false},
        {"record alone", json::array({pet(1, 2, json::object())}), false},
        {"the shown pet out of range", json::array({pet(9, 9, 1)}), true},
        {"empty list", json::array(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showPets(c.list, 1);
        EXPECT_EQ(redDot(), c.shown);
    }
}

TEST_F(PetTest, ATapOnThePetOpensThePetScreen) {
    StandIns standIns;
    standIns.add("src.app.views.pet.PetView");
    showPets(json::array({pet(1, 3)}), 1);
    auto item = find("MainScene/scrollView/pet_item");
    ASSERT_TRUE(item);
    // The point where the skeleton stands within its 160 by 180 item, turned into the world
    // coordinates that touches use.
    auto at = item->convertToWorldSpace({80, 100});
    // A tap ends less than the scroll container's tap threshold from where it began.
    auto scroll = std::dynamic_pointer_cast<stage::ui::ScrollView>(find("MainScene/scrollView"));
    ASSERT_TRUE(scroll);
    const float threshold = scroll->getTapThreshold();
    struct Case {
        const char* what;
        stage::Vec2 moved;
        bool opens;
    };
    // Drops what was recorded up to here, so the check for silence at the end covers the pet taps
    // alone.
    recorder->clear();
    // The aslant move is 3/5 across and 4/5 up, so its length is exactly the threshold though
    // neither axis reaches it: distance counts, and the threshold itself is no longer a tap. The
    // last move ends at height 100 + 90 = 190, above the item's 180.
    for (const Case& c :
         {Case{"still", {0, 0}, true}, Case{"a point short of the threshold", {threshold - 1, 0}, true},
          Case{"the threshold, aslant", {threshold * 3 / 5, threshold * 4 / 5}, false},
          Case{"off the pet", {0, 90}, false}}) {
        SCOPED_TRACE(c.what);
        director().injectTouch(stage::TouchPhase::Began, at);
        director().injectTouch(stage::TouchPhase::Moved, at + c.moved);
        director().injectTouch(stage::TouchPhase::Ended, at + c.moved);
        EXPECT_EQ(shown().size(), c.opens ? 1u : 0u);
        // Closes the opened screen, so the next case counts from zero.
        for (auto& v : shown()) v->removeFromParent();
    }
    EXPECT_TRUE(soundsPlayed().empty());
}

TEST_F(PetTest, EachListRebuildsThePetAndAFailedOneKeepsIt) {
    showPets(json::array({pet(1, 3, 1)}), 1);
    // Holding this pointer keeps the old skeleton alive, so the new one can't get the same address
    // and the comparison below is sound.
    auto first = shownPet();
    ASSERT_TRUE(first);
    showPets(json::array({pet(1, 3, 1)}), 1);
    auto second = shownPet();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second) << "built anew, its animation from the start";

    on("POST", "/player/pet/list", failed("宠物列表获取失败"));
    UIHelp::getInstance()->postMessage("refreshUserInfo");
    ASSERT_TRUE(settle());
    // The very same object stays, not an equal one built anew, and the red dot keeps the reminder
    // from the last good list.
    EXPECT_EQ(shownPet(), second);
    EXPECT_TRUE(redDot());
    EXPECT_EQ(toasts(), std::vector<std::string>{"宠物列表获取失败"});
}

}  // namespace
