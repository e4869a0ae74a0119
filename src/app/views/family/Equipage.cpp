#include "app/views/family/Equipage.h"

#include <cmath>
#include <string>
#include <vector>

#include "Appdf.h"
#include "extensions/UIImageViewEx.h"

namespace {

Json rawOf(const Json& record, std::string_view key) {
    const Json* v = appdf::field(record, key);
    return v ? *v : Json();
}

std::string textField(const Json& record, std::string_view key) {
    return appdf::getUserDataString(record, key).value_or("");
}

// A link target as the number it was given, never rounded: 6.5 is no 6. A number goes on as sent,
// a numeric text as its number; absent, null and a text that spells none are 0.
Json linkNumber(const Json& raw) {
    if (raw.is_number()) return raw;
    auto n = appdf::getUserDataValue(raw);
    if (!n || !std::isfinite(*n)) return 0;
    if (*n == std::floor(*n) && std::fabs(*n) < 9.0e15) return appdf::toInt64(*n);
    return *n;
}

}  // namespace

std::optional<EquipageType> equipageTypeOf(const Json* value) {
    auto n = appdf::tonumber(value);
    if (!n || *n != std::floor(*n) || *n < 1 || *n > kEquipageTypes) return std::nullopt;
    return static_cast<EquipageType>(static_cast<int>(*n));
}

Equipage Equipage::read(const Json& entry) {
    Equipage e;
    e.id = rawOf(entry, "id");
    e.name = textField(entry, "name");
    e.icon = textField(entry, "icon");
    e.model = rawOf(entry, "model");
    auto status = appdf::tonumber(entry, "status").value_or(0);
    if (status == 1) e.status = EquipageStatus::Owned;
    if (status == 2) e.status = EquipageStatus::Fitted;
    e.redStatus = countOf(entry, "redStatus");
    e.link = linkNumber(rawOf(entry, "link"));
    e.score = wholeCountOf(entry, "score");
    return e;
}

EquipageDetail EquipageDetail::read(const Json& record) {
    EquipageDetail d;
    d.id = rawOf(record, "id");
    d.name = textField(record, "name");
    d.icon = textField(record, "icon");
    d.score = wholeCountOf(record, "score");
    d.owned = countOf(record, "status") != 0;
    d.level = countOf(record, "level");
    d.levelShown = rawOf(record, "level");
    d.num = countOf(record, "num");
    d.useNum = countOf(record, "useNum");
    // The lenient boolean: 1 or "1" is set, a JSON true is not (the pets read it otherwise).
    d.needEvolution = appdf::getUserDataBoolean(record, "isNeedEvolution");
    d.evolutionItems = readMaterials(record, "evolutionItems");
    d.packs = readMaterials(record, "packs");
    const Json* debris = appdf::getUserDataTable(record, "debris");
    d.debrisLink = debris ? rawOf(*debris, "link") : Json();
    d.link = rawOf(record, "link");
    return d;
}

PetOperation EquipageDetail::operation() const {
    if (!owned) return num >= useNum ? PetOperation::Activate : PetOperation::ActivationLacking;
    const auto& list = materialsInForce();
    // An absent list is not enough: there is nothing to tell the server it is held.
    bool enough = list && suffices(*list);
    if (needEvolution) return enough ? PetOperation::Strengthen : PetOperation::StrengtheningLacking;
    return enough ? PetOperation::Upgrade : PetOperation::UpgradeLacking;
}

Json EquipageDetail::lackingLink() const {
    if (!owned) return linkNumber(debrisLink);
    const auto& list = materialsInForce();
    const Material* shortOne = list ? firstShort(*list) : nullptr;
    return linkNumber(shortOne ? shortOne->link : link);
}

void drawFurnishings(const std::array<stage::NodePtr, kEquipageTypes>& slots, const Json& playerDetail) {
    for (const auto& sp : slots)
        if (sp) sp->setVisible(false);
    const Json* equipages = appdf::getUserDataTable(playerDetail, "equipages");
    if (!equipages || !equipages->is_array()) return;
    std::array<std::vector<std::string>, kEquipageTypes> asked;  // each slot's pictures, in list order
    for (const auto& e : *equipages) {
        auto type = equipageTypeOf(appdf::field(e, "type"));
        auto model = appdf::getUserDataString(e, "model");
        // An entry without a picture name has nothing to show in its slot.
        if (!type || !model) continue;
        auto slot = static_cast<std::size_t>(*type) - 1;
        if (!slots[slot]) continue;
        slots[slot]->setVisible(true);
        asked[slot].push_back(std::move(*model));
    }
    // A reply may name thousands a slot: only what would stay is loaded, and what is missing logs once.
    UIImageViewEx::MissingPictures missing;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i]) UIImageViewEx::loadLastFound(slots[i], asked[i], "family", missing);
    missing.log();
}
