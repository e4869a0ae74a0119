/*
 * Builds a PlayerHold from one server record, replacing missing or unusable amounts with 0.
 */
#include "app/views/work/PlayerHold.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "Appdf.h"

namespace {
// Copies the value with its JSON type unchanged, so an id goes back to the server in the form it
// came; a missing field becomes JSON null.
Json rawOf(const Json& record, std::string_view key) {
    const Json* v = appdf::field(record, key);
    return v ? *v : Json();
}
// A number or numeric text; anything else, and what is not finite, is 0.
double amountOf(const Json& record, std::string_view key) {
    auto n = appdf::tonumber(record, key);
    return n && std::isfinite(*n) ? *n : 0;
}
}  // namespace

PlayerHold PlayerHold::read(const Json& record) {
    PlayerHold h;
    h.holdId = rawOf(record, "holdId");
    h.playerHoldId = rawOf(record, "playerHoldId");
    h.name = appdf::getUserDataString(record, "name").value_or(appdf::plainText(record, "name"));
    h.status = amountOf(record, "status");
    h.occupied = h.status != 0;
    const Json* pets = appdf::getUserDataTable(record, "pets");
    // Only the first pet counts. With no array, or an empty one, petIcon stays without a value.
    if (const Json* first = pets && pets->is_array() ? appdf::element(*pets, 0) : nullptr)
        h.petIcon = appdf::getUserDataString(*first, "icon");
    h.unitCoin = rawOf(record, "unitCoin");
    h.realized = amountOf(record, "realized");
    h.progress = amountOf(record, "progress");
    h.hasTime = amountOf(record, "hasTime");
    return h;
}
