#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Json.h"

class AppBase;
class ViewBase;

// The argument map a screen is created with. `scene` is the application for the first screen, or the
// opener when an opener passes itself; `data` is the opener's record, shared, not copied.
struct ViewArgs {
    AppBase* app = nullptr;
    std::weak_ptr<ViewBase> scene;
    std::string name;
    JsonPtr data;
    // Further plain entries a screen reads itself (fromPage, type, index, eventId ...).
    JsonPtr values;
    // Callbacks handed over by the opener, by their entry name ("cb", "callback" ...).
    std::map<std::string, std::function<void(const Json&)>> callbacks;
    // A dialog created directly by its opener gets the opener instead of a map: no entry is taken.
    bool fromOpenerOnly = false;

    static ViewArgs withData(JsonPtr d) {
        ViewArgs a;
        a.data = std::move(d);
        return a;
    }
    const Json* value(const std::string& key) const;
    std::function<void(const Json&)> callback(const std::string& key) const {
        auto it = callbacks.find(key);
        return it == callbacks.end() ? nullptr : it->second;
    }
};
