#include "stage/render/Placeholder.h"

#include <algorithm>

#include "stage/Font.h"

namespace stage::render {

void drawPlaceholder(Renderer& to, const Quad& q, std::string_view label, std::uint8_t opacity) {
    Color4B edge{120, 140, 170, opacity};
    auto line = [&](Vec2 a, Vec2 b) {
        Vec2 d = b - a;
        float len = d.length();
        if (len <= 0) return;
        Vec2 n{-d.y / len * 0.5f, d.x / len * 0.5f};
        to.drawColor({{a - n, b - n, b + n, a + n}}, edge);
    };
    for (int i = 0; i < 4; ++i) line(q.p[i], q.p[(i + 1) % 4]);
    if (label.empty()) return;
    // The file's base name, small, inside the box; long names are cut to the box.
    std::string_view base =
        label.substr(label.find_last_of('/') == std::string_view::npos ? 0 : label.find_last_of('/') + 1);
    float minX = std::min({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
    float maxX = std::max({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
    float minY = std::min({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
    float maxY = std::max({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
    if (maxX - minX < 8 || maxY - minY < 8) return;
    font::TextStyle st;
    st.size = 9;
    TexturePtr name = to.textTexture(font::textKey(base, st), [&] { return font::renderText(base, st); });
    if (!name) return;
    float w = std::min(static_cast<float>(name->width()), maxX - minX - 2);
    float h = std::min(static_cast<float>(name->height()), maxY - minY - 2);
    // In the top-left corner, so the names of large frames stay clear of what is drawn on them.
    float cx = minX + 1 + w / 2, cy = maxY - 1 - h / 2;
    Quad tq{{{cx - w / 2, cy - h / 2},
             {cx + w / 2, cy - h / 2},
             {cx + w / 2, cy + h / 2},
             {cx - w / 2, cy + h / 2}}};
    Rect px{0, 0, w, h};
    to.drawTexture(*name, tq, UvQuad::fromPixels(*name, px), {90, 100, 120, opacity}, false);
}

}  // namespace stage::render
