/*
 * Checks how pet records from the server are read into structs, and how a skeleton, picture, stage
 * text and material check are derived from them. Most tests walk a table of json values, among
 * them numbers sent as text, nulls, wrong types and missing fields, and expect a fallback value
 * instead of an error. The last test stores the shown pet's position and so runs on the client
 * fixture, while the others need no client.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/views/pet/PlayerPet.h"
#include "stage/Skeleton.h"
#include "support/ClientTest.h"

namespace {

using nlohmann::json;

// Crosses 8 kinds with 8 forms. Forms 2 and "3" give a skeleton of their own; the other six fall
// back to the shared egg, where the kind picks the animation. An unknown kind gives no skeleton
// whatever the form.
TEST(PetRecordsTest, SkeletonFollowsKindAndGrowthForm) {
    // The form as the server may send it, and the skeleton number it gives (0: the shared egg).
    struct Form {
        const char* what;
        json value;  // discarded: absent
        int grown;
    };
    const Form forms[] = {{"absent", json::value_t::discarded, 0},
                          {"null", nullptr, 0},
                          {"0", 0, 0},
                          {"1", 1, 0},
                          {"2", 2, 2},
                          {"\"3\"", "3", 3},
                          {"a word", "egg", 0},
                          {"true", true, 0}};
    struct Kind {
        json petId;
        const char* prefix;  // null: no skeleton
    };
    // The text "2" counts as kind 2, but 1.5 is not cut down to kind 1.
    const Kind kinds[] = {{1, "gou"},   {2, "mao"},   {3, "konglong"},    {"2", "mao"},
                          {4, nullptr}, {0, nullptr}, {nullptr, nullptr}, {1.5, nullptr}};
    for (const auto& k : kinds) {
        for (const auto& f : forms) {
            SCOPED_TRACE(k.petId.dump() + " form " + f.what);
            json pet = {{"petId", k.petId}};
            // A discarded value stands for a missing key, so the field is left out here, while the
            // null row really sends null.
            if (!f.value.is_discarded()) pet["evolutionType"] = f.value;
            auto look = petSkeletonOf(pet);
            if (!k.prefix) {
                EXPECT_FALSE(look);
                continue;
            }
            ASSERT_TRUE(look);
            if (f.grown == 0) {
                EXPECT_EQ(look->skeleton, "dan");
                EXPECT_EQ(look->animation, std::string(k.prefix) + "dan");
            } else {
                // Kind 3 with form "3" gives "konglong" and "3", so "konglong3".
                EXPECT_EQ(look->skeleton, std::string(k.prefix) + std::to_string(f.grown));
                EXPECT_EQ(look->animation, "animation");
            }
        }
    }
}

// Pictures use other prefixes than the skeletons. A form that is missing or 0 is raised to 1, so
// kind 2 with form 0 gives cat1.png, and an unknown kind gives an empty name even with a usable
// form.
TEST(PetRecordsTest, PictureIsThePrefixAndAtLeastTheFirstForm) {
    EXPECT_EQ(petPicture({{"petId", 1}}), "dog1.png");
    EXPECT_EQ(petPicture({{"petId", 2}, {"evolutionType", 0}}), "cat1.png");
    EXPECT_EQ(petPicture({{"petId", 3}, {"evolutionType", "3"}}), "dragon3.png");
    EXPECT_EQ(petPicture({{"petId", 7}, {"evolutionType", 2}}), "");
}

// The rows sit on both sides of the steps at 5/6, 10/11 and 20/21. The text "30" is read as a
// number, null and "many" become 0, and true is read as -1, which stays in the lowest stage and is
// printed as it is.
TEST(PetRecordsTest, StageTextByLevel) {
    struct Case {
        json level;
        const char* text;
    } cases[] = {{0, "胎儿期 Lv.0"},       {5, "胎儿期 Lv.5"},      {6, "婴儿期 Lv.6"},
                 {10, "婴儿期 Lv.10"},     {11, "幼儿期 Lv.11"},    {12, "幼儿期 Lv.12"},
                 {20, "少年期 Lv.20"},     {21, "成年期 Lv.21"},    {"30", "成年期 Lv.30"},
                 {nullptr, "胎儿期 Lv.0"}, {"many", "胎儿期 Lv.0"}, {true, "胎儿期 Lv.-1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.dump());
        EXPECT_EQ(petStageText(PlayerPet::read({{"level", c.level}}).level), c.text);
    }
}

// The raw record and the parsed one must agree on every row. Text counts when it holds a non-zero
// number, even with spaces around it as in " 3 ", and an array does not count even if it holds 1.
TEST(PetRecordsTest, NeedEvolutionReadsTrueAndNonZeroNumbersOnly) {
    struct Case {
        json value;
        bool set;
    } cases[] = {{true, true},
                 {1, true},
                 {"1", true},
                 {2, true},
                 {-1, true},
                 {" 3 ", true},
                 {false, false},
                 {0, false},
                 {"0", false},
                 {nullptr, false},
                 {"", false},
                 {"yes", false},
                 {json::object(), false},
                 {json::array({1}), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(isNeedEvolution({{"isNeedEvolution", c.value}}), c.set);
        EXPECT_EQ(PlayerPet::read({{"isNeedEvolution", c.value}}).needEvolution, c.set);
    }
    // A missing field and a value that is no record at all both read as false.
    EXPECT_FALSE(isNeedEvolution(json::object()));
    EXPECT_FALSE(isNeedEvolution(json(7)));
}

// `present` tells a list from no list: null or a record leaves the ingredients unset, while an
// empty array is a list that suffices because nothing in it is short. Otherwise each entry needs
// num to reach useNum, so 5 of 5 passes and 3 of 5 does not.
TEST(PetRecordsTest, MaterialsSufficeWhenEveryEntryIsHeld) {
    struct Case {
        const char* what;
        json list;
        bool present;
        bool enough;
    } cases[] = {
        {"absent", json::value_t::discarded, false, false},
        {"null", nullptr, false, false},
        {"a record", json::object(), false, false},
        {"empty", json::array(), true, true},
        {"need absent", json::array({{{"num", 0}}}), true, true},
        {"held enough", json::array({{{"num", 5}, {"useNum", 5}}}), true, true},
        {"one short", json::array({{{"num", 3}, {"useNum", 5}}}), true, false},
        {"second short", json::array({{{"num", 9}, {"useNum", 5}}, {{"num", "1"}, {"useNum", "2"}}}), true,
         false},
        // The lenient reader: true held is -1, "many" needed is 0.
        {"counts no numbers", json::array({{{"num", true}, {"useNum", "many"}}}), true, false},
        {"a record needed", json::array({{{"num", 0}, {"useNum", json::object()}}}), true, true},
        {"entry no record", json::array({3}), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json rec = json::object();
        if (!c.list.is_discarded()) rec["ingredients"] = c.list;
        auto pet = PlayerPet::read(rec);
        EXPECT_EQ(pet.ingredients.has_value(), c.present);
        if (pet.ingredients) {
            EXPECT_EQ(suffices(*pet.ingredients), c.enough);
        }
    }
    // With isNeedEvolution set, the evolution items are the list in force. The first entry holds 1
    // of 1 and passes, the second holds 0 of 2, so the search must stop at link 7.
    auto pet = PlayerPet::read(
        {{"evolutionItems", json::array({{{"num", 1}, {"useNum", 1}, {"link", 5}},
                                         {{"num", 0}, {"useNum", 2}, {"link", 7}, {"icon", "a.png"}}})},
         {"isNeedEvolution", true}});
    ASSERT_TRUE(pet.materialsInForce());
    const Material* shortOne = firstShort(*pet.materialsInForce());
    ASSERT_TRUE(shortOne);
    EXPECT_EQ(shortOne->link, 7);
    EXPECT_EQ(shortOne->icon, "a.png");
}

TEST(PetRecordsTest, IdsAreKeptAsSent) {
    // This is 2^53 + 1, which a double would round to 9007199254740992. Keeping all digits shows
    // that the id never passes through a double.
    json big = 9007199254740993LL;  // not a double
    auto pet = PlayerPet::read({{"playerPetId", big}, {"petId", "12"}, {"status", 1}});
    EXPECT_EQ(pet.playerPetId.dump(), "9007199254740993");
    EXPECT_EQ(pet.petId, "12");
    EXPECT_TRUE(pet.hasRecord());
    // The same id as text and as a number counts as equal, while a neighbour one lower must not.
    EXPECT_TRUE(sameId(pet.playerPetId, json("9007199254740993")));
    EXPECT_FALSE(sameId(pet.playerPetId, json(9007199254740992LL)));
    // An id makes a record when it reads as a number above zero; none of these do.
    for (json none : {json(), json(0), json("0"), json("x"), json(-3)}) {
        SCOPED_TRACE(none.dump());
        EXPECT_FALSE(PlayerPet::read({{"playerPetId", none}}).hasRecord());
    }
    EXPECT_TRUE(PlayerPet::read(json::object()).playerPetId.is_null());
}

// Whatever comes in, the readers must return defaults: status 0, no kind, no ingredients and a
// result that is not done.
TEST(PetRecordsTest, ReadersTolerateAnyShape) {
    for (json bad : {json(), json(3), json("x"), json::array({1, 2}), json::object()}) {
        SCOPED_TRACE(bad.dump());
        auto pet = PlayerPet::read(bad);
        EXPECT_EQ(pet.status, 0);
        EXPECT_FALSE(pet.owned());
        EXPECT_FALSE(pet.kind());
        EXPECT_FALSE(pet.ingredients);
        auto up = PetUpgradeResult::read(bad);
        EXPECT_FALSE(up.done());
        EXPECT_TRUE(up.bizData.is_null());
        auto evo = PetEvolutionResult::read(bad);
        EXPECT_FALSE(evo.done());
        EXPECT_FALSE(evo.hasBizData);
    }
    // The debris record has its own link, kept apart from the pet's. A debris value that is no
    // record leaves its link null.
    auto debris = PlayerPet::read({{"debris", {{"link", 4}}}, {"link", 6}});
    EXPECT_EQ(debris.debrisLink, 4);
    EXPECT_EQ(debris.link, 6);
    EXPECT_TRUE(PlayerPet::read({{"debris", 3}}).debrisLink.is_null());
}

// Status 1 means done, as a number or as the text "1"; status 2 does not. The score "40" is
// likewise read as the number 40.
TEST(PetRecordsTest, ReplyDataOfFeedingAndEvolution) {
    auto up = PetUpgradeResult::read({{"status", 1}, {"bizData", 20}, {"remind", "明天再来"}});
    EXPECT_TRUE(up.done());
    EXPECT_EQ(up.bizData, 20);
    EXPECT_EQ(up.remind, "明天再来");
    EXPECT_FALSE(PetUpgradeResult::read({{"status", 2}}).done());
    auto evo = PetEvolutionResult::read(
        {{"status", "1"},
         {"playerPetId", 77},
         {"bizData", {{"evolutionType", 2}, {"score", "40"}, {"icon", "dog2.png"}}}});
    EXPECT_TRUE(evo.done());
    EXPECT_EQ(evo.playerPetId, 77);
    EXPECT_TRUE(evo.hasBizData);
    EXPECT_EQ(evo.evolutionType, 2);
    EXPECT_EQ(evo.score, 40);
    EXPECT_EQ(evo.icon, "dog2.png");
}

class ShowPetIndexTest : public testsupport::ClientTest {};

TEST_F(ShowPetIndexTest, AbsentReadsOneAndAStoredValueStays) {
    // With nothing stored, the first position counts as the shown one.
    EXPECT_EQ(readShowPetIndex(), 1);
    storeShowPetIndex(3);
    EXPECT_EQ(readShowPetIndex(), 3);
}

}  // namespace
