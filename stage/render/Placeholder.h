#pragma once
#include <cstdint>
#include <string_view>

#include "stage/Renderer.h"

namespace stage::render {

// The thin labelled box drawn for a picture that is not there; its name is a text like any other,
// rendered once while among the texts shown last.
void drawPlaceholder(Renderer& to, const Quad& quad, std::string_view label, std::uint8_t opacity);

}  // namespace stage::render
