#include "stage/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace stage::render {

namespace {

struct Mirror {
    bool x = false, y = false;
};

// SDL's software renderer fills every triangle pixel by pixel, some ten times slower than a blit,
// and its triangles sample mirrored pictures a texel off. A rectangle whose sides run along the
// axes covers the same pixels (those whose centres lie inside) as a blit to this rectangle;
// `mirrored` tells which way its corners run. False for anything turned or out of range.
bool uprightRect(const SDL_FPoint corner[4], SDL_Rect& out, Mirror& mirrored) {
    const SDL_FPoint &bl = corner[0], &br = corner[1], &tr = corner[2], &tl = corner[3];
    if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return false;
    if (bl.x == br.x || bl.y == tl.y) {  // nothing to cover
        out = {0, 0, 0, 0};
        return true;
    }
    float minX = std::min(bl.x, br.x), maxX = std::max(bl.x, br.x);
    float minY = std::min(tl.y, bl.y), maxY = std::max(tl.y, bl.y);
    constexpr float kLimit = 1 << 24;
    if (!(minX > -kLimit && maxX < kLimit && minY > -kLimit && maxY < kLimit)) return false;
    mirrored = {br.x < bl.x, bl.y < tl.y};
    // ceil within the range just checked, where a float's whole part is an int: std::ceil's general
    // form (any size, NaN, the sign of zero) cost more than the rest of the recording.
    auto ceilOf = [](float v) {
        const int i = static_cast<int>(v);
        return i + (static_cast<float>(i) < v ? 1 : 0);
    };
    int x0 = ceilOf(minX - 0.5f), x1 = ceilOf(maxX - 0.5f), y0 = ceilOf(minY - 0.5f),
        y1 = ceilOf(maxY - 0.5f);
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// The picture's pixel rectangle (whole pixels) when the mapping runs along the axes, and which way.
bool uprightSource(const UvQuad& uv, const Texture& t, SDL_Rect& out, Mirror& mirrored) {
    const Vec2 &bl = uv.uv[0], &br = uv.uv[1], &tr = uv.uv[2], &tl = uv.uv[3];
    if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return false;
    float minU = std::min(bl.x, br.x), maxU = std::max(bl.x, br.x);
    float minV = std::min(tl.y, bl.y), maxV = std::max(tl.y, bl.y);
    if (!(minU >= 0 && maxU <= 1 && minV >= 0 && maxV <= 1)) return false;
    float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
    // Rounded half away from zero, as lround does, without its call: a float's value plus a half is
    // exact in a double, and each value here is at least zero.
    auto round = [](float x) { return static_cast<int>(static_cast<double>(x) + 0.5); };
    int x0 = round(minU * w), x1 = round(maxU * w), y0 = round(minV * h), y1 = round(maxV * h);
    if (x1 <= x0 || y1 <= y0) return false;
    // Upright: u grows to the right, v grows downwards (from the top corners to the bottom ones).
    mirrored = {br.x < bl.x, bl.y < tl.y};
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace

SDL_Rect reachOf(const Draw& d, int frameW, int frameH) {
    const SDL_Rect frame{0, 0, frameW, frameH};
    if (d.kind == Draw::Kind::Clear) return frame;
    if (d.kind != Draw::Kind::Geometry) return d.dst;
    float minX = d.v[0].position.x, maxX = minX, minY = d.v[0].position.y, maxY = minY;
    for (const SDL_Vertex& v : d.v) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    return cornerBox(minX, maxX, minY, maxY, frame);
}

SDL_Rect cornerBox(float minX, float maxX, float minY, float maxY, const SDL_Rect& frame) {
    constexpr float kFar = 1 << 20;
    if (!(minX > -kFar && maxX < kFar && minY > -kFar && maxY < kFar)) return frame;
    const int x0 = static_cast<int>(std::floor(minX)) - 1, y0 = static_cast<int>(std::floor(minY)) - 1;
    return {x0, y0, static_cast<int>(std::ceil(maxX)) + 1 - x0, static_cast<int>(std::ceil(maxY)) + 1 - y0};
}

void DrawList::begin(Color4B c) {
    ++frame_;
    clips_.clear();
    clip_ = {};
    draws_.clear();
    hidden_ = 0;
    Draw clear;
    clear.kind = Draw::Kind::Clear;
    clear.color = {c.r, c.g, c.b, c.a};
    clear.covers = true;
    draws_.push_back(std::move(clear));
}

void DrawList::clear() {
    draws_.clear();
    last_.clear();
    for (const auto& p : held_) p->drawnIn = 0;
    held_.clear();
}

void DrawList::drawn() {
    std::swap(draws_, last_);
    draws_.clear();
    std::erase_if(held_, [&](const std::shared_ptr<Picture>& p) {
        if (p->drawnIn == frame_) return false;
        p->drawnIn = 0;
        return true;
    });
}

void DrawList::hold(Picture& p) {
    // Frames count from 1: 0 is a picture not held.
    if (p.drawnIn == 0) held_.push_back(p.self.lock());
    p.drawnIn = frame_;
}

// Each draw is made in its place at the list's end, not copied there: a frame records a few hundred.
Draw& DrawList::add() {
    return draws_.emplace_back();
}

void DrawList::keep(Draw& d) {
    if (!d.covers || draws_.size() == 1) return;
    hidden_ += static_cast<int>(draws_.size()) - 1;
    std::swap(draws_.front(), d);
    draws_.resize(1);
}

void DrawList::picture(Picture& p, const Quad& q, const UvQuad& uv, Color4B tint, bool grey) {
    SDL_Color col{tint.r, tint.g, tint.b, tint.a};
    const SDL_FPoint corner[4] = {toScreen(q.p[0]), toScreen(q.p[1]), toScreen(q.p[2]), toScreen(q.p[3])};
    Draw& d = add();
    d.grey = grey;
    d.color = col;
    d.clip = clip_;
    // The colour tint leaves alpha alone: an opaque picture at full opacity stays opaque.
    d.blend = p.opaque() && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    Mirror onScreen, inPicture;
    if (uprightRect(corner, d.dst, onScreen) && uprightSource(uv, p, d.src, inPicture)) {
        if (d.dst.w <= 0 || d.dst.h <= 0) {
            draws_.pop_back();
            return;
        }
        hold(p);
        d.picture = &p;
        d.kind = Draw::Kind::Copy;
        d.flip = (onScreen.x != inPicture.x ? SDL_FLIP_HORIZONTAL : 0) |
                 (onScreen.y != inPicture.y ? SDL_FLIP_VERTICAL : 0);
        d.covers = d.blend == SDL_BLENDMODE_NONE && coversFrame(d.dst, d.clip);
        keep(d);
        return;
    }
    // Only a geometry keeps its corners. SDL draws two triangles that form an upright rectangle as
    // one flipped copy, and then loses a quarter-turned mapping (packed pictures) on a mirrored
    // rectangle; lone triangles are drawn by the general path.
    for (int i = 0; i < 4; ++i) d.v[i] = {corner[i], col, {uv.uv[i].x, uv.uv[i].y}};
    Vec2 e1 = q.p[1] - q.p[0], e2 = q.p[3] - q.p[0];
    bool mirrored = e1.x * e2.y - e1.y * e2.x < 0;
    bool turned = uv.uv[0].x != uv.uv[3].x;
    hold(p);
    d.picture = &p;
    d.kind = Draw::Kind::Geometry;
    d.split = mirrored && turned;
}

void DrawList::color(const Quad& q, Color4B c) {
    const SDL_FPoint corner[4] = {toScreen(q.p[0]), toScreen(q.p[1]), toScreen(q.p[2]), toScreen(q.p[3])};
    Draw& d = add();
    d.color = {c.r, c.g, c.b, c.a};
    d.clip = clip_;
    Mirror ignored;
    if (uprightRect(corner, d.dst, ignored)) {
        if (d.dst.w <= 0 || d.dst.h <= 0) {
            draws_.pop_back();
            return;
        }
        d.kind = Draw::Kind::Fill;
        d.covers = c.a == 255 && coversFrame(d.dst, d.clip);
        keep(d);
    } else {
        for (int i = 0; i < 4; ++i) d.v[i] = {corner[i], d.color, {0, 0}};
        d.kind = Draw::Kind::Geometry;
    }
}

void DrawList::pushClip(Rect r) {
    // Node geometry holds whatever a layout or a reply put there: edges far off the screen act as
    // the screen's own, and a rectangle without a number in it (NaN) hides everything.
    SDL_Rect s{0, 0, 0, 0};
    const double v[4] = {std::floor(r.minX()), std::floor(design_.height - r.maxY()), std::ceil(r.size.width),
                         std::ceil(r.size.height)};
    if (std::none_of(v, v + 4, [](double x) { return std::isnan(x); })) {
        auto px = [](double x) { return static_cast<int>(std::clamp(x, -1e6, 1e6)); };
        s = {px(v[0]), px(v[1]), px(v[2]), px(v[3])};
    }
    if (!clips_.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&clips_.back(), &s, &out)) out = {0, 0, 0, 0};
        s = out;
    }
    clips_.push_back(s);
    applyClip();
}

void DrawList::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void DrawList::applyClip() {
    if (clips_.empty()) {
        clip_ = {};
    } else if (clips_.back().w <= 0 || clips_.back().h <= 0) {
        // An empty clip must hide everything; SDL treats a zero rectangle as "no clip".
        clip_ = {true, {-10, -10, 1, 1}};
    } else {
        clip_ = {true, clips_.back()};
    }
}

bool DrawList::coversFrame(const SDL_Rect& dst, const Clip& clip) const {
    auto contains = [&](const SDL_Rect& r) {
        return r.x <= 0 && r.y <= 0 && r.x + r.w >= frameW_ && r.y + r.h >= frameH_;
    };
    return contains(dst) && (!clip.on || contains(clip.rect));
}

}  // namespace stage::render
