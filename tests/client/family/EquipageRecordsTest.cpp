/*
 * Checks how the equipment and job records turn server JSON into values, without opening a view.
 * Equipment details are read and then asked for their operation and the link to follow; list
 * entries and job places are checked field by field. Numbers sent as text are accepted, unusable
 * values fall back to a default, and ids keep their exact digits. The cases are tables run in
 * loops, with a trace naming the case that failed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/views/family/Equipage.h"
#include "app/views/work/PlayerHold.h"

namespace {

using nlohmann::json;

json material(json num, json useNum, json link) {
    return {
        {"icon", "m.png"}, {"num", std::move(num)}, {"useNum", std::move(useNum)}, {"link", std::move(link)}};
}

// Status and the evolution flag pick the kind of operation, and the counts then decide whether it
// is the lacking variant. Num 5 of 5 activates, 4 of 5 lacks.
TEST(EquipageDetailTest, TheOperationAndItsLinkFollowStatusEvolutionAndMaterials) {
    // A link is expected even when nothing is short: fragments give the debris link, and held
    // packs give the record's own 9. Fragments without debris give 0 and do not fall back to the
    // record's 8. With a short pack, the pack's link wins, 7 over 9.
    struct Case {
        const char* what;
        json record;
        PetOperation op;
        json link;
    } cases[] = {
        {"fragments enough",
         {{"status", 0}, {"num", 5}, {"useNum", 5}, {"debris", {{"link", 3}}}},
         PetOperation::Activate,
         3},
        {"fragments short",
         {{"status", 0}, {"num", 4}, {"useNum", 5}, {"debris", {{"link", "4"}}}},
         PetOperation::ActivationLacking,
         4},
        {"fragments short, no debris",
         {{"status", 0}, {"num", 1}, {"useNum", 5}, {"link", 8}},
         PetOperation::ActivationLacking,
         0},
        {"packs held",
         {{"status", 1}, {"packs", json::array({material(3, 2, 5)})}, {"link", 9}},
         PetOperation::Upgrade,
         9},
        {"fitted draws as owned",
         {{"status", 2}, {"packs", json::array()}, {"link", 9}},
         PetOperation::Upgrade,
         9},
        {"second pack short",
         {{"status", 1}, {"packs", json::array({material(3, 2, 5), material(1, 2, 7)})}, {"link", 9}},
         PetOperation::UpgradeLacking,
         7},
        {"no packs list", {{"status", 1}, {"link", 9}}, PetOperation::UpgradeLacking, 9},
        {"counts missing count as enough",
         {{"status", 1}, {"packs", json::array({json::object()})}},
         PetOperation::Upgrade,
         0},
        {"JSON true is no set flag: it upgrades",
         {{"status", 1},
          {"isNeedEvolution", true},
          {"evolutionItems", json::array({material(1, 1, 2)})},
          {"packs", json::array({material(0, 1, 4)})}},
         PetOperation::UpgradeLacking,
         4},
        {"a fractional link goes as given",
         {{"status", 1}, {"packs", json::array({material(0, 1, 3.7)})}},
         PetOperation::UpgradeLacking,
         3.7},
        {"a fractional text link goes as its number",
         {{"status", 0}, {"num", 0}, {"useNum", 1}, {"debris", {{"link", "6.9"}}}},
         PetOperation::ActivationLacking,
         6.9},
        {"\"1\" strengthens, short",
         {{"status", 1}, {"isNeedEvolution", "1"}, {"evolutionItems", json::array({material(0, 1, 2)})}},
         PetOperation::StrengtheningLacking,
         2},
        {"1 without a list",
         {{"status", 1}, {"isNeedEvolution", 1}, {"link", "6"}},
         PetOperation::StrengtheningLacking,
         6},
        {"null upgrades",
         {{"status", 1}, {"isNeedEvolution", nullptr}, {"packs", json::array()}},
         PetOperation::Upgrade,
         0},
        {"a link that is no number is 0",
         {{"status", 1}, {"packs", json::array({material(0, 1, "far")})}},
         PetOperation::UpgradeLacking,
         0},
        {"the level is not consulted",
         {{"status", 1}, {"level", 99}, {"packs", json::array()}},
         PetOperation::Upgrade,
         0},
    };
    // A material without counts is not short, so a pack that is an empty object still allows the
    // upgrade. Level 99 changes nothing here either; hiding the button at the last level is the
    // view's job.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = EquipageDetail::read(c.record);
        EXPECT_EQ(d.operation(), c.op);
        // JSON numbers compare by value across integer and floating types, so 4 matches whether
        // the text "4" was read as whole or fractional. 3.7 and 6.9 would fail if the link were
        // cut.
        EXPECT_EQ(d.lackingLink(), c.link);
    }
}

// Status, redStatus and score arrive as text and must come out as numbers, while the id has to
// stay exactly as sent.
TEST(EquipageTest, AListEntryReadsLeniently) {
    auto e = Equipage::read({{"id", json::parse("9007199254740993")},
                             {"status", "2"},
                             {"redStatus", "3"},
                             {"score", "12"},
                             {"name", "小木屋"}});
    // Compared as printed text, because 2^53 + 1 would show as a different number had it passed
    // through a double. A link left out reads as 0.
    EXPECT_EQ(e.id.dump(), "9007199254740993");
    EXPECT_EQ(e.status, EquipageStatus::Fitted);
    EXPECT_EQ(e.redStatus, 3);
    EXPECT_EQ(e.score, 12);
    EXPECT_EQ(e.link, 0);
    // A status outside the known ones, such as 7, reads as not owned rather than being kept as an
    // unknown value.
    EXPECT_EQ(Equipage::read({{"status", 7}, {"link", "6"}}).status, EquipageStatus::NotOwned);
    // The text "6" must equal the constant that means unlocking on the spot, so text and number
    // lead to the same action.
    EXPECT_EQ(Equipage::read({{"link", "6"}}).link, Equipage::kUnlockHere);
    // A link is the number as given, never cut to a whole one.
    EXPECT_EQ(Equipage::read({{"link", 6.5}}).link, 6.5);
    EXPECT_EQ(Equipage::read({{"link", "6.9"}}).link, 6.9);
    // Cutting 6.9 to 6 would turn a link to somewhere else into an unlock, hence the separate
    // check against the constant.
    EXPECT_NE(Equipage::read({{"link", "6.9"}}).link, Equipage::kUnlockHere);
}

// The limit is 100 inclusive, and more than that, 130, is finished too. 99.5 must not be rounded
// up, and text that is no number or null counts as unfinished.
TEST(PlayerHoldTest, ProgressAtOrAboveAHundredIsFinishedHoweverSent) {
    struct Case {
        json progress;
        bool finished;
    } cases[] = {{100, true}, {"100", true}, {130, true}, {99.5, false}, {"x", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress.dump());
        EXPECT_EQ(PlayerHold::read({{"status", 1}, {"progress", c.progress}}).finished(), c.finished);
    }
}

// Both ids are odd numbers above 2^53, which a double would change. One is sent as a number and
// one as text, and each keeps the form in which it came.
TEST(PlayerHoldTest, ThePlaceKeepsItsIdsAndReadsItsCountsLeniently) {
    auto h = PlayerHold::read({{"holdId", json::parse("9007199254740995")},
                               {"playerHoldId", "9007199254740997"},
                               {"status", "1"},
                               {"realized", "160"},
                               {"hasTime", 2},
                               {"pets", json::array({{{"icon", "dog2.png"}}, {{"icon", "cat.png"}}})}});
    EXPECT_EQ(h.holdId.dump(), "9007199254740995");
    EXPECT_EQ(h.playerHoldId, "9007199254740997");
    EXPECT_TRUE(h.occupied);
    EXPECT_EQ(h.realized, 160);
    EXPECT_EQ(h.hasTime, 2);
    // With several pets in the place, the icon is taken from the first one.
    EXPECT_EQ(h.petIcon, "dog2.png");
    // Null, an empty array and a plain text have no first pet to read, so the icon stays unset and
    // reading must not throw.
    for (const json& pets : {json(nullptr), json::array(), json("dog")}) {
        SCOPED_TRACE(pets.dump());
        EXPECT_FALSE(PlayerHold::read({{"status", 1}, {"pets", pets}}).petIcon);
    }
    // A record without a status describes a free place.
    EXPECT_FALSE(PlayerHold::read(json::object()).occupied);
}

}  // namespace
