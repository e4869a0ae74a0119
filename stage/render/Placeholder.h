#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "stage/Renderer.h"

namespace stage::render {

// The thin labelled boxes drawn for pictures that are not there, and the rendered names they show.
class Placeholders {
public:
    void draw(Renderer& to, const Quad& quad, std::string_view label, std::uint8_t opacity);
    void clear() { labels_.clear(); }

private:
    std::unordered_map<std::string, TexturePtr> labels_;
};

}  // namespace stage::render
