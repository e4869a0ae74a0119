/*
 * Turns the JSON records of pets and collectibles into plain structs, and derives from them what
 * the screens show: stage texts, picture names and skeletons. Reading is lenient: an absent count
 * becomes 0, an absent text becomes empty and an absent raw value becomes JSON null, so a partial
 * record still gives a filled struct. Ids and links stay as raw JSON, because requests send them
 * back in the form they came in. The position of the shown pet is kept apart from these records,
 * in the user defaults.
 */
#include "app/views/pet/PlayerPet.h"

#include <cmath>

#include "Appdf.h"
#include "stage/FileUtils.h"
#include "stage/Log.h"
#include "stage/Skeleton.h"
#include "stage/UserDefault.h"

namespace {

// One static null that outlives the call, so petSkeletonOf can hand on a reference in place of a
// missing field.
const Json& nullJson() {
    static const Json none;
    return none;
}

// The value as sent, or null when it is absent.
Json rawOf(const Json& record, std::string_view key) {
    const Json* v = appdf::field(record, key);
    return v ? *v : Json();
}

std::string textField(const Json& record, std::string_view key) {
    return appdf::getUserDataString(record, key).value_or("");
}

// Gives nothing for NaN, an infinity or a fraction, so a petId of 2.5 names no kind instead of
// being cut to 2. The finite test comes before the conversion to an integer.
std::optional<std::int64_t> wholeNumber(std::optional<double> v) {
    if (!v || !std::isfinite(*v) || *v != std::floor(*v)) return std::nullopt;
    return appdf::toInt64(*v);
}

}  // namespace

double countOf(const Json& record, std::string_view key) {
    return appdf::getUserDataValue(record, key).value_or(0);
}

std::int64_t wholeCountOf(const Json& record, std::string_view key) {
    return appdf::toInt64(countOf(record, key));
}

Material Material::read(const Json& entry) {
    Material m;
    m.icon = textField(entry, "icon");
    m.num = countOf(entry, "num");
    m.useNum = countOf(entry, "useNum");
    m.link = rawOf(entry, "link");
    m.packId = rawOf(entry, "packId");
    return m;
}

// Keeps "no list" apart from "an empty list": the first gives nullopt, the second an empty vector,
// which suffices() accepts. A caller has to test the optional before it reads the entries.
MaterialList readMaterials(const Json& record, std::string_view key) {
    const Json* list = appdf::getUserDataTable(record, key);
    if (!list || !list->is_array()) return std::nullopt;
    std::vector<Material> out;
    out.reserve(list->size());
    for (const auto& entry : *list) out.push_back(Material::read(entry));
    return out;
}

bool suffices(const std::vector<Material>& list) {
    return firstShort(list) == nullptr;
}

const Material* firstShort(const std::vector<Material>& list) {
    for (const auto& m : list)
        if (m.isShort()) return &m;
    return nullptr;
}

std::string materialCountText(double held, double needed) {
    return appdf::getCoinUnit(held) + "/" + appdf::numberToString(needed);
}

// The boolean is handled before the number reader is tried. A text such as "0" goes through
// tonumber and counts as not set, while "2" counts as set.
bool isNeedEvolution(const Json& record) {
    const Json* flag = appdf::field(record, "isNeedEvolution");
    if (!flag) return false;
    if (flag->is_boolean()) return flag->get<bool>();
    auto n = appdf::tonumber(*flag);
    return n && *n != 0;
}

bool isRecordId(const Json& id) {
    auto n = appdf::tonumber(id);
    return n && *n > 0;
}

// Equal JSON values match at once, and that includes two nulls, so a match alone does not prove
// that either side is an id; isRecordId tells that. Otherwise integers and trimmed texts are
// compared digit by digit: 5001 matches " 5001 " but not "05001".
bool sameId(const Json& a, const Json& b) {
    if (a == b) return true;
    // Digits compared as digits: a 64-bit id must not meet another through a double's rounding.
    auto digits = [](const Json& v) -> std::optional<std::string> {
        if (v.is_number_integer()) return v.dump();
        if (v.is_string()) return appdf::trim(v.get<std::string>());
        return std::nullopt;
    };
    auto da = digits(a), db = digits(b);
    return da && db && !da->empty() && *da == *db;
}

// Reads a list entry and a detail reply in the same way. Fields that one of them lacks keep their
// defaults, and the two material lists stay nullopt when they are not sent.
PlayerPet PlayerPet::read(const Json& record) {
    PlayerPet p;
    p.petId = rawOf(record, "petId");
    p.playerPetId = rawOf(record, "playerPetId");
    p.status = countOf(record, "status");
    p.level = countOf(record, "level");
    p.score = countOf(record, "score");
    p.evolutionType = countOf(record, "evolutionType");
    p.needEvolution = isNeedEvolution(record);
    p.upgradeRedStatus = countOf(record, "upgradeRedStatus");
    p.evolutionRedStatus = countOf(record, "evolutionRedStatus");
    p.redStatus = countOf(record, "redStatus");
    p.ingredients = readMaterials(record, "ingredients");
    p.evolutionItems = readMaterials(record, "evolutionItems");
    p.icon = textField(record, "icon");
    p.name = textField(record, "name");
    p.biography = textField(record, "biography");
    p.num = countOf(record, "num");
    p.useNum = countOf(record, "useNum");
    const Json* debris = appdf::getUserDataTable(record, "debris");
    p.debrisLink = debris ? rawOf(*debris, "link") : Json();
    p.link = rawOf(record, "link");
    return p;
}

bool PlayerPet::hasRecord() const {
    return isRecordId(playerPetId);
}

// The range is checked before the cast, so the enum holds nothing but 1, 2 or 3; a collectible's
// catalogue id beyond that gives nullopt.
std::optional<PetKind> PlayerPet::kind() const {
    auto k = wholeNumber(appdf::tonumber(petId));
    if (!k || *k < 1 || *k > 3) return std::nullopt;
    return static_cast<PetKind>(*k);
}

// The upper bounds belong to their stage and are tested in rising order: level 5 is still Fetus, 6
// is Infant, 20 is Junior and 21 is Adult. A level read as 0 is Fetus too.
PetStage petStageOf(double level) {
    if (level <= 5) return PetStage::Fetus;
    if (level <= 10) return PetStage::Infant;
    if (level <= 15) return PetStage::Toddler;
    if (level <= 20) return PetStage::Junior;
    return PetStage::Adult;
}

std::string_view petStageName(PetStage stage) {
    switch (stage) {
        case PetStage::Fetus:
            return "胎儿期";
        case PetStage::Infant:
            return "婴儿期";
        case PetStage::Toddler:
            return "幼儿期";
        case PetStage::Junior:
            return "少年期";
        case PetStage::Adult:
            return "成年期";
    }
    return {};
}

std::string petStageText(double level) {
    return std::string(petStageName(petStageOf(level))) + " Lv." + appdf::numberToString(level);
}

// Up to form 1 the kinds share the skeleton "dan", and the prefix picks the animation inside it.
// From form 2 on, each form has a skeleton of its own, the prefix followed by the form number,
// with one animation name for them all. An empty prefix means the kind has no skeleton.
std::optional<PetSkeleton> petSkeletonFor(const Json& kind, const Json& evolutionType) {
    auto k = wholeNumber(appdf::getUserDataValue(kind));
    std::string prefix(k ? appdf::petLogoSpines[*k] : std::string_view{});
    if (prefix.empty()) return std::nullopt;
    double form = appdf::getUserDataValue(evolutionType).value_or(0);
    if (form <= 1) return PetSkeleton{"dan", prefix + "dan"};
    return PetSkeleton{prefix + appdf::numberToString(form), "animation"};
}

std::optional<PetSkeleton> petSkeletonOf(const Json& pet) {
    const Json* kind = appdf::field(pet, "petId");
    const Json* form = appdf::field(pet, "evolutionType");
    return petSkeletonFor(kind ? *kind : nullJson(), form ? *form : nullJson());
}

// Returns null when the skeleton cannot be loaded, so callers must test the result. The check
// beforehand covers the .json file; a SkeletonError from loading, for instance over the atlas, is
// caught below and ends in null as well.
std::shared_ptr<stage::Skeleton> loadPetSkeleton(const PetSkeleton& look) {
    std::string base = "spine/" + look.skeleton + "/" + look.skeleton;
    if (!stage::FileUtils::instance().isFileExist(base + ".json")) {
        stage::log("缺少资源" + look.skeleton);
        return nullptr;
    }
    std::shared_ptr<stage::Skeleton> pet;
    try {
        pet = stage::Skeleton::createWithFiles(base + ".json", base + ".atlas", 1);
    } catch (const stage::SkeletonError& e) {
        stage::log("缺少资源" + look.skeleton + " " + e.what());
        return nullptr;
    }
    pet->clearTracks();
    pet->setAnimation(0, look.animation, true);
    return pet;
}

std::string petPicture(const Json& pet) {
    auto k = wholeNumber(appdf::getUserDataValue(pet, "petId"));
    std::string prefix(k ? appdf::petLogoImgs[*k] : std::string_view{});
    if (prefix.empty()) return {};
    // Forms below 1 use the first picture: with the prefix "dog", forms 0 and 1 both give
    // "dog1.png", and form 2 gives "dog2.png".
    double form = std::max(1.0, appdf::getUserDataValue(pet, "evolutionType").value_or(0));
    return prefix + appdf::numberToString(form) + ".png";
}

PetUpgradeResult PetUpgradeResult::read(const Json& data) {
    PetUpgradeResult r;
    r.status = countOf(data, "status");
    r.bizData = rawOf(data, "bizData");
    r.remind = appdf::getUserDataString(data, "remind");
    return r;
}

// Without a bizData record the form stays null, the score 0 and the icon empty. hasBizData tells
// that case from a reply that really sent a score of 0.
PetEvolutionResult PetEvolutionResult::read(const Json& data) {
    PetEvolutionResult r;
    r.status = countOf(data, "status");
    r.playerPetId = rawOf(data, "playerPetId");
    const Json* biz = appdf::getUserDataTable(data, "bizData");
    if (biz && biz->is_object()) {
        r.hasBizData = true;
        r.evolutionType = rawOf(*biz, "evolutionType");
        r.score = countOf(*biz, "score");
        r.icon = textField(*biz, "icon");
    }
    return r;
}

// Falls back to the first pet when nothing is stored. The number is not checked against the length
// of the list, so the caller has to cope with one past its end.
int readShowPetIndex() {
    return stage::UserDefault::instance().getIntegerForKey(kShowPetIndexKey, 1);
}

void storeShowPetIndex(int index) {
    stage::UserDefault::instance().setIntegerForKey(kShowPetIndexKey, index);
}
