#pragma once
// The home's equipment as the server sends it: the slot codes, one slot's list entries and one item's
// detail, and the drawing of the fitted equipment shared by the home view and the home screen.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Json.h"
#include "app/views/pet/AtlasDetailView.h"
#include "app/views/pet/PlayerPet.h"
#include "stage/Node.h"

// The code of an equipment slot of the home.
enum class EquipageType : int { Sky = 1, Floor = 2, House = 3, Flowers = 4, Grass = 5 };
inline constexpr int kEquipageTypes = 5;
// The code of a value as a slot, when it names one.
std::optional<EquipageType> equipageTypeOf(const Json* value);

// The player's relation to one item.
enum class EquipageStatus : int { NotOwned = 0, Owned = 1, Fitted = 2 };

// One entry of a slot's list.
struct Equipage {
    // Where a not-owned item is unlocked on the pages themselves instead of being earned elsewhere.
    static constexpr std::int64_t kUnlockHere = 6;

    Json id;  // as sent, for the unlock, fit and detail requests
    std::string name;
    std::string icon;  // under "icon/"
    Json model;        // as sent: a name under "family/" or a web address
    EquipageStatus status = EquipageStatus::NotOwned;
    double redStatus = 0;
    Json link;  // the number as given, 0 when absent or not a number
    std::int64_t score = 0;

    static Equipage read(const Json& entry);
    bool owned() const { return status != EquipageStatus::NotOwned; }
};

// One item's detail, as the detail screen shows and upgrades it.
struct EquipageDetail {
    // Items end here.
    static constexpr double kMaxLevel = 99;

    Json id;
    std::string name;
    std::string icon;
    std::int64_t score = 0;
    bool owned = false;  // owned and fitted alike
    double level = 0;
    Json levelShown;  // as sent, for "Lv."
    double num = 0, useNum = 0;
    bool needEvolution = false;
    MaterialList evolutionItems, packs;
    Json debrisLink, link;  // as sent, null when absent

    static EquipageDetail read(const Json& record);
    bool atMaxLevel() const { return owned && level >= kMaxLevel; }
    const MaterialList& materialsInForce() const { return needEvolution ? evolutionItems : packs; }
    PetOperation operation() const;
    // The `LinkTarget` of the place where what is lacking is earned; 0 when there is none.
    Json lackingLink() const;
};

// The five slot pictures drawn from the player's details: a slot shows only while an entry of its
// type is fitted, with the last such entry's picture.
void drawFurnishings(const std::array<stage::NodePtr, kEquipageTypes>& slots, const Json& playerDetail);
