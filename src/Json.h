#pragma once
// Server data and argument maps are JSON values; the full header stays in the .cpp files that read them.
#include <memory>
#include <nlohmann/json_fwd.hpp>

using Json = nlohmann::json;
// A record shared by reference: openers and dialogs rewrite the same object.
using JsonPtr = std::shared_ptr<Json>;
