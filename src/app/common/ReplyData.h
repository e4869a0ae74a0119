#pragma once
#include <memory>
#include <nlohmann/json.hpp>

#include "Json.h"

// The `data` of a reply moved out into a record of its own (JSON null when it has none), for a
// callback that keeps it or hands it on: the reply is done with once its callback has run.
inline JsonPtr takeReplyData(Json& reply) {
    auto data = std::make_shared<Json>();
    if (reply.is_object())
        if (auto it = reply.find("data"); it != reply.end()) *data = std::move(*it);
    return data;
}
