#pragma once
#include <SDL.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

namespace stage::render {

// pixman composites premultiplied pixels; pictures and SDL keep them straight.
Uint32 premultiply(Uint32 straight);
// A colour channel multiplied by `by` out of 255, rounded as SDL's colour modulation rounds it.
inline Uint32 scaleChannel(Uint32 c, Uint32 by) {
    const Uint32 v = c * by + 128;
    return (v + (v >> 8)) >> 8;
}
// The colours of a premultiplied pixel multiplied by a tint, its alpha left alone.
inline Uint32 tintPixel(Uint32 p, Uint32 r, Uint32 g, Uint32 b) {
    return (p & 0xff000000) | (scaleChannel((p >> 16) & 0xff, r) << 16) |
           (scaleChannel((p >> 8) & 0xff, g) << 8) | scaleChannel(p & 0xff, b);
}

// ARGB8888 pixels as pixman draws them: the pixels themselves when all are opaque (premultiplying
// changes nothing) and they outlive this, else a premultiplied copy of its own.
class Premultiplied {
public:
    Premultiplied(const SDL_Surface* s, bool borrow);
    // A clear picture of its own, to be drawn into.
    Premultiplied(int w, int h);
    ~Premultiplied();
    Premultiplied(const Premultiplied&) = delete;
    Premultiplied& operator=(const Premultiplied&) = delete;

    pixman_image_t* image() const { return image_; }
    const Uint32* row(int y) const {
        return pixman_image_get_data(image_) + static_cast<std::ptrdiff_t>(y) * stride();
    }
    // Pixels from one row to the next.
    int stride() const { return pixman_image_get_stride(image_) / 4; }
    int width() const { return w_; }
    int height() const { return h_; }
    // A wholly opaque rectangle inside the picture (empty when there is none worth having): copied
    // rather than blended, only the picture's edge around it is blended.
    const SDL_Rect& core() const { return core_; }
    void findCore();
    // Mirrors the rectangle `r` of a copy of its own, sideways, upside down or both (SDL_FLIP_*).
    void mirror(const SDL_Rect& r, int flip);
    // Multiplies the colours by `t` (its alpha left alone), as SDL's colour modulation does; only a
    // copy of its own is changed.
    void tint(SDL_Color t);

private:
    int w_, h_;
    std::vector<Uint32> bits_;
    pixman_image_t* image_ = nullptr;
    SDL_Rect core_{0, 0, 0, 0};
};

}  // namespace stage::render
