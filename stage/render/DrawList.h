#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "stage/Renderer.h"
#include "stage/Types.h"
#include "stage/render/Picture.h"

namespace stage::render {

// What a recorded draw is cut to.
struct Clip {
    bool on = false;
    SDL_Rect rect{0, 0, 0, 0};
    bool operator==(const Clip& o) const {
        return on == o.on && (!on || (rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w &&
                                      rect.h == o.rect.h));
    }
};

// A draw waiting for the frame's end, in frame pixels from the top-left.
struct Draw {
    enum class Kind : std::uint8_t { Clear, Fill, Copy, Geometry } kind = Kind::Fill;
    bool covers = false;  // hides every pixel drawn before it
    bool split = false;   // geometry drawn as two lone triangles
    bool grey = false;
    int flip = 0;  // SDL_FLIP_*: a copy mirrored on its way
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Color color{0, 0, 0, 0};  // fill colour or tint
    Clip clip;
    SDL_Rect src{0, 0, 0, 0}, dst{0, 0, 0, 0};  // Fill and Copy
    SDL_Vertex v[4]{};                          // Geometry
    Picture* picture = nullptr;                 // held by the list for as long as a draw of it is kept
};

// The one piece the copy an upright draw is drawn from at another size, tint or way round is made of:
// the copy drawn and the cover its core makes must agree on it.
inline Piece wholePiece(const Draw& d) {
    return {d.src, {0, 0, d.dst.w, d.dst.h}, d.flip};
}

inline bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The rectangle both `a` and `b` hold, if any: asked of every draw, some several times, so worked out
// here rather than by a call into SDL.
inline bool cutRect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    const int x0 = a.x > b.x ? a.x : b.x, y0 = a.y > b.y ? a.y : b.y;
    const long long ax1 = static_cast<long long>(a.x) + a.w, bx1 = static_cast<long long>(b.x) + b.w;
    const long long ay1 = static_cast<long long>(a.y) + a.h, by1 = static_cast<long long>(b.y) + b.h;
    const long long x1 = ax1 < bx1 ? ax1 : bx1, y1 = ay1 < by1 ? ay1 : by1;
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0 || x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    return true;
}

// What of `r` lies within a frameW x frameH frame and `clip`; empty when nothing does.
inline SDL_Rect inFrame(const SDL_Rect& r, const Clip& clip, int frameW, int frameH) {
    SDL_Rect out{0, 0, 0, 0};
    if (!cutRect(r, {0, 0, frameW, frameH}, out)) return {0, 0, 0, 0};
    if (clip.on && !cutRect(SDL_Rect(out), clip.rect, out)) return {0, 0, 0, 0};
    return out;
}

// The frame pixels a draw may touch, before its clip and the frame's edges cut it: a geometry's box of
// corners widened by a pixel (a pixel is drawn when its centre lies inside), anywhere for corners far
// off or without a number, the whole frame for the clear.
SDL_Rect reachOf(const Draw& d, int frameW, int frameH);
// The pixels corners lying within these bounds may touch; `frame` when they lie far off.
SDL_Rect cornerBox(float minX, float maxX, float minY, float maxY, const SDL_Rect& frame);

// The draws a frame records, kept until its end. What a draw that hides the whole frame (a
// full-screen opaque backdrop, a dialog's page) lies over is left out as soon as that draw comes, so
// the screens under a page cost their recording and nothing more.
class DrawList {
public:
    DrawList(Size design, int frameW, int frameH) : design_(design), frameW_(frameW), frameH_(frameH) {}

    void begin(Color4B clear);
    void picture(Picture& p, const Quad& quad, const UvQuad& uv, Color4B tint, bool grey);
    void color(const Quad& quad, Color4B color);
    void pushClip(Rect worldRect);
    void popClip();

    std::vector<Draw>& draws() { return draws_; }
    // The last frame's draws, kept (with their pictures) until this frame's are drawn, to be told
    // apart from them.
    const std::vector<Draw>& last() const { return last_; }
    // This frame's draws become the last frame's; the ones before let go, and so do the pictures
    // no draw of this frame took.
    void drawn();
    // Draws left out this frame because a later one hid the whole frame.
    int hidden() const { return hidden_; }
    // Lets go of the draws, the last frame's too (and the pictures they hold).
    void clear();

private:
    Draw& add();
    // Keeps `p` alive while a draw of it is kept: one count taken when it is first drawn and let go
    // after the first frame without it, not one taken and let go for every draw (two atomic
    // operations each).
    void hold(Picture& p);
    // A draw that hides the whole frame lets go of those before it.
    void keep(Draw& d);
    void applyClip();
    bool coversFrame(const SDL_Rect& dst, const Clip& clip) const;
    SDL_FPoint toScreen(Vec2 p) const { return {p.x, design_.height - p.y}; }

    Size design_;
    int frameW_, frameH_;
    std::vector<Draw> draws_, last_;
    std::vector<std::shared_ptr<Picture>> held_;
    std::uint64_t frame_ = 0;
    int hidden_ = 0;
    std::vector<SDL_Rect> clips_;
    Clip clip_;
};

}  // namespace stage::render
