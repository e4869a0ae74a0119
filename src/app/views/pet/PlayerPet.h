#pragma once
// The pet and collectible records the server sends, and the few rules every screen applies to them
// alike. Screens that decode replies include the JSON header anyway; keep this one out of headers that
// do not.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Json.h"
#include "app/views/pet/PetSkeleton.h"
#include "app/views/pet/PetTypes.h"

// A count or score as the screens compare and show it, through the lenient number reader: absent,
// null or a text that spells no number is 0; a boolean, a list or a record is -1.
double countOf(const Json& record, std::string_view key);
// A count as a whole number for "%d" texts, held inside int64.
std::int64_t wholeCountOf(const Json& record, std::string_view key);

// One needed material of a pet, collectible or furnishing.
struct Material {
    std::string icon;   // picture under "icon/"
    double num = 0;     // held
    double useNum = 0;  // needed by one step
    Json link;          // `LinkTarget` where it is earned, as sent (null when absent)
    Json packId;        // as sent, for the feeding request
    bool isShort() const { return num < useNum; }

    static Material read(const Json& entry);
};

// A list of materials; nothing when the record has no list (absent, null or of another kind).
using MaterialList = std::optional<std::vector<Material>>;
MaterialList readMaterials(const Json& record, std::string_view key);
// Every entry held in the needed number; an empty list suffices.
bool suffices(const std::vector<Material>& list);
// The first entry held short of its need, or null.
const Material* firstShort(const std::vector<Material>& list);
// A material slot's count: the held number in the coin-unit form, the needed one plain.
std::string materialCountText(double held, double needed);

// Set for a JSON true or a number or numeric text other than 0; false, 0, "0", null, absence and every
// other value are not. Never through the lenient boolean reader, which calls a JSON true false.
bool isNeedEvolution(const Json& record);

// One pet (`Species` 1) or collectible (`Species` 2 to 5) of the player, read from a list entry or a
// detail reply.
struct PlayerPet {
    Json petId;        // as sent: a pet's `PetKind`, a collectible's catalogue id
    Json playerPetId;  // as sent; 0, null or absent while not owned
    double status = 0;
    double level = 0;
    double score = 0;
    double evolutionType = 0;
    bool needEvolution = false;
    double upgradeRedStatus = 0;
    double evolutionRedStatus = 0;
    double redStatus = 0;
    MaterialList ingredients;
    MaterialList evolutionItems;
    std::string icon;
    std::string name;
    std::string biography;
    double num = 0;     // fragments held, while not owned
    double useNum = 0;  // fragments needed to activate
    Json debrisLink;    // `debris.link` as sent, null when missing
    Json link;          // as sent, null when missing

    static PlayerPet read(const Json& record);

    // A pet is the player's when its status is above 0; a collectible whenever it is not 0.
    bool owned() const { return status > 0; }
    bool collected() const { return status != 0; }
    // The atlas grid's red dot: only exactly 1 lights it (the home screen sums the counts instead).
    bool gridDot() const { return redStatus == 1; }
    // The player's own record exists: its id reads as a number above 0.
    bool hasRecord() const;
    std::optional<PetKind> kind() const;
    // The list the next step needs: the evolution's when one is due, else the feeding's.
    const MaterialList& materialsInForce() const { return needEvolution ? evolutionItems : ingredients; }
    // The red dot of the next step.
    double stepRedStatus() const { return needEvolution ? evolutionRedStatus : upgradeRedStatus; }
};

// The id of an owned record as sent, when it reads as a number above 0.
bool isRecordId(const Json& id);
// Two ids name the same record (compared as numbers, so 5001 and "5001" agree).
bool sameId(const Json& a, const Json& b);

PetStage petStageOf(double level);
std::string_view petStageName(PetStage stage);
// "幼儿期 Lv.12".
std::string petStageText(double level);

// The pet's picture under "icon/" ("dog1.png"); empty for a kind outside 1 to 3.
std::string petPicture(const Json& pet);

// The reply data of a feeding or an upgrade.
struct PetUpgradeResult {
    double status = 0;
    Json bizData;  // the knowledge gained, as sent; null when absent
    std::optional<std::string> remind;

    static PetUpgradeResult read(const Json& data);
    bool done() const { return status == 1; }
};

// The reply data of an evolution or a strengthening.
struct PetEvolutionResult {
    double status = 0;
    Json playerPetId;  // as sent
    bool hasBizData = false;
    Json evolutionType;  // as sent
    double score = 0;
    std::string icon;  // picture under "npc/"

    static PetEvolutionResult read(const Json& data);
    bool done() const { return status == 1; }
};

// The 1-based position, in the cached pet list, of the pet the home screen shows.
inline constexpr std::string_view kShowPetIndexKey = "showpet_index";
int readShowPetIndex();
void storeShowPetIndex(int index);
