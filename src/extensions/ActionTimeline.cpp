/*
 * Hands the layout loader a factory that ignores the JSON it is given.
 */
#include "extensions/ActionTimeline.h"

#include <nlohmann/json.hpp>

#include "stage/LayoutLoader.h"

void installActionTimeline() {
    stage::LayoutLoader::instance().registerType(
        "ActionTimeline", [](const nlohmann::json&) { return ActionTimeline::create(); });
}
