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
    std::shared_ptr<Picture> picture;
};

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
    void picture(const std::shared_ptr<Picture>& p, const Quad& quad, const UvQuad& uv, Color4B tint,
                 bool grey);
    void color(const Quad& quad, Color4B color);
    void pushClip(Rect worldRect);
    void popClip();

    std::vector<Draw>& draws() { return draws_; }
    // Draws left out this frame because a later one hid the whole frame.
    int hidden() const { return hidden_; }
    // Lets go of the draws (and the pictures they hold).
    void clear();

private:
    void record(Draw&& d);
    void applyClip();
    bool coversFrame(const SDL_Rect& dst, const Clip& clip) const;
    SDL_FPoint toScreen(Vec2 p) const { return {p.x, design_.height - p.y}; }

    Size design_;
    int frameW_, frameH_;
    std::vector<Draw> draws_;
    int hidden_ = 0;
    std::vector<SDL_Rect> clips_;
    Clip clip_;
};

}  // namespace stage::render
