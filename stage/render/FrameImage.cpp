#include "stage/render/FrameImage.h"

#include <algorithm>

#include "stage/render/TurnedSample.h"

namespace stage::render {

FrameImage::FrameImage(SDL_Surface* frame) : frame_(frame) {
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, frame->w, frame->h,
                                      static_cast<uint32_t*>(frame->pixels), frame->pitch);
}

FrameImage::~FrameImage() {
    if (image_) pixman_image_unref(image_);
}

pixman_image_t* opacityMask(Uint8 alpha) {
    if (alpha == 255) return nullptr;
    pixman_color_t c{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
    return pixman_image_create_solid_fill(&c);
}

namespace {

// Every draw asks this, some twice: worked out here rather than by a call into SDL.
bool cut(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const long long x1 = std::min(static_cast<long long>(a.x) + a.w, static_cast<long long>(b.x) + b.w);
    const long long y1 = std::min(static_cast<long long>(a.y) + a.h, static_cast<long long>(b.y) + b.h);
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0 || x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    return true;
}

}  // namespace

SDL_Rect FrameImage::visible(const SDL_Rect& dst, const Clip& clip) const {
    const SDL_Rect frame{0, 0, frame_->w, frame_->h};
    SDL_Rect out{0, 0, 0, 0};
    if (!cut(dst, frame, out)) return {0, 0, 0, 0};
    if (clip.on && !cut(SDL_Rect(out), clip.rect, out)) return {0, 0, 0, 0};
    return out;
}

bool FrameImage::meets(const SDL_Rect& reach, const Clip& clip) const {
    if (!parts_) return true;
    const SDL_Rect at = visible(reach, clip);
    SDL_Rect ignored;
    for (const SDL_Rect& r : *parts_)
        if (cut(at, r, ignored)) return true;
    return false;
}

template <class Part>
void FrameImage::eachPart(const SDL_Rect& at, Part&& draw) const {
    if (at.w <= 0 || at.h <= 0) return;
    if (!parts_) {
        draw(at);
        return;
    }
    for (const SDL_Rect& r : *parts_) {
        SDL_Rect part;
        if (cut(at, r, part)) draw(part);
    }
}

void FrameImage::fill(const Draw& d) {
    const Uint32 a = d.color.a;
    auto channel = [a](Uint32 c) { return static_cast<uint16_t>(scaleChannel(c, a) * 257); };
    pixman_color_t color{channel(d.color.r), channel(d.color.g), channel(d.color.b),
                         static_cast<uint16_t>(a * 257)};
    eachPart(visible(d.dst, d.clip), [&](const SDL_Rect& at) {
        pixman_rectangle16_t r{static_cast<int16_t>(at.x), static_cast<int16_t>(at.y),
                               static_cast<uint16_t>(at.w), static_cast<uint16_t>(at.h)};
        // SDL's own fill writes past the cache (streaming stores) and takes twice as long.
        pixman_image_fill_rectangles(a == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, image_, &color, 1, &r);
    });
}

void FrameImage::scratchCopy(const Draw& d, const Premultiplied& from, const SDL_Rect& at, int sx, int sy,
                             bool tinted, int flip) {
    const bool flipX = flip & SDL_FLIP_HORIZONTAL, flipY = flip & SDL_FLIP_VERTICAL;
    scratch_.resize(static_cast<std::size_t>(at.w) * static_cast<std::size_t>(at.h));
    for (int y = 0; y < at.h; ++y) {
        const Uint32* in = from.row(flipY ? sy - y : sy + y);
        Uint32* out = scratch_.data() + static_cast<std::size_t>(y) * at.w;
        for (int x = 0; x < at.w; ++x) {
            const Uint32 p = in[flipX ? sx - x : sx + x];
            out[x] = tinted ? tintPixel(p, d.color.r, d.color.g, d.color.b) : p;
        }
    }
}

void FrameImage::copy(const Draw& d, const Premultiplied& from, const SDL_Rect& src, bool tinted, int flip) {
    eachPart(visible(d.dst, d.clip), [&](const SDL_Rect& at) { copyPart(d, from, src, tinted, flip, at); });
}

void FrameImage::copyPart(const Draw& d, const Premultiplied& from, const SDL_Rect& src, bool tinted,
                          int flip, const SDL_Rect& at) {
    const bool flipX = flip & SDL_FLIP_HORIZONTAL, flipY = flip & SDL_FLIP_VERTICAL;
    // The picture's pixel under the visible part's top-left corner, and which way it runs.
    int sx = flipX ? src.x + (d.dst.x + d.dst.w - 1 - at.x) : src.x + (at.x - d.dst.x);
    int sy = flipY ? src.y + (d.dst.y + d.dst.h - 1 - at.y) : src.y + (at.y - d.dst.y);
    pixman_image_t* image = from.image();
    if (tinted || flipX || flipY) {
        scratchCopy(d, from, at, sx, sy, tinted, flip);
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, at.w, at.h, scratch_.data(), at.w * 4);
        if (!image) return;
        sx = sy = 0;
    }
    pixman_image_t* mask = opacityMask(d.color.a);
    if (image == from.image() && d.blend != SDL_BLENDMODE_NONE && !mask && !flipX && !flipY &&
        from.core().w > 0) {
        blendPart(from, nullptr, d.dst.x - src.x, d.dst.y - src.y, at);
        return;
    }
    pixman_image_composite32(d.blend == SDL_BLENDMODE_NONE ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, image, mask,
                             image_, sx, sy, 0, 0, at.x, at.y, at.w, at.h);
    if (mask) pixman_image_unref(mask);
    if (image != from.image()) pixman_image_unref(image);
}

void FrameImage::blendKept(const Premultiplied& from, pixman_image_t* mask, int x, int y,
                           const SDL_Rect& at) {
    eachPart(at, [&](const SDL_Rect& part) { blendPart(from, mask, x, y, part); });
}

void FrameImage::blendPart(const Premultiplied& from, pixman_image_t* mask, int x, int y,
                           const SDL_Rect& at) {
    auto part = [&](pixman_op_t how, const SDL_Rect& r) {
        if (r.w > 0 && r.h > 0)
            pixman_image_composite32(how, from.image(), mask, image_, r.x - x, r.y - y, 0, 0, r.x, r.y, r.w,
                                     r.h);
    };
    SDL_Rect core{from.core().x + x, from.core().y + y, from.core().w, from.core().h}, in;
    if (mask || core.w <= 0 || !SDL_IntersectRect(&core, &at, &in)) {
        part(PIXMAN_OP_OVER, at);
        return;
    }
    const int bottom = at.y + at.h, right = at.x + at.w, inBottom = in.y + in.h, inRight = in.x + in.w;
    part(PIXMAN_OP_OVER, {at.x, at.y, at.w, in.y - at.y});
    part(PIXMAN_OP_OVER, {at.x, inBottom, at.w, bottom - inBottom});
    part(PIXMAN_OP_OVER, {at.x, in.y, in.x - at.x, in.h});
    part(PIXMAN_OP_OVER, {inRight, in.y, right - inRight, in.h});
    part(PIXMAN_OP_SRC, in);
}

bool FrameImage::sample(const Premultiplied& from, int ox, int oy, int w, int h,
                        const pixman_transform_t& toPicture, int x, int y, Uint8 alpha, const SDL_Rect& at) {
    const Pixels pixels{from.row(oy) + ox, w, h, pixman_image_get_stride(from.image()) / 4};
    bool drawn = true;
    eachPart(at, [&](const SDL_Rect& p) {
        if (sampleNearest(pixels, toPicture, x, y, alpha, frame_, p)) return;
        // Far off: pixman's own walk.
        pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h,
                                                         const_cast<uint32_t*>(pixels.at), pixels.stride * 4);
        if (!image) {
            drawn = false;
            return;
        }
        pixman_image_t* mask = opacityMask(alpha);
        pixman_image_set_transform(image, &toPicture);
        pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_OVER, image, mask, image_, p.x - x, p.y - y, 0, 0, p.x, p.y, p.w,
                                 p.h);
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(image);
    });
    return drawn;
}

}  // namespace stage::render
