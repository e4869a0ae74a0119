/*
 * Draws straight into an SDL surface's pixels, which a pixman image also wraps, so SDL, the blend
 * routines and pixman work on the same memory. Fills, copies, kept copies and sampled pictures
 * pass through eachPart, which cuts the target to the rectangles set by limitTo before a pixel is
 * written. A plain copy reads the picture in place, a tinted or mirrored one goes by way of the
 * shared scratch buffer, and blendPart splits a draw around the picture's opaque core. The surface
 * has to outlive the object.
 */
#include "stage/render/FrameImage.h"

#include "stage/render/Blend.h"
#include "stage/render/TurnedSample.h"

namespace stage::render {

// The pixman image borrows the surface's pixels and pitch rather than copying them, so the surface
// must hold 32-bit ARGB pixels that stay at the same address.
FrameImage::FrameImage(SDL_Surface* frame) : frame_(frame) {
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, frame->w, frame->h,
                                      static_cast<uint32_t*>(frame->pixels), frame->pitch);
}

FrameImage::~FrameImage() {
    // This drops only the wrapper; the pixels still belong to the surface.
    if (image_) pixman_image_unref(image_);
}

pixman_image_t* opacityMask(Uint8 alpha) {
    if (alpha == 255) return nullptr;
    // Multiplying by 257 widens 8 bits to pixman's 16 without loss at the ends: 128 becomes 32896
    // (0x8080) and 255 would become 65535. The caller unrefs a mask that is not null.
    pixman_color_t c{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
    return pixman_image_create_solid_fill(&c);
}

SDL_Rect FrameImage::visible(const SDL_Rect& dst, const Clip& clip) const {
    return inFrame(dst, clip, frame_->w, frame_->h);
}

bool FrameImage::meets(const SDL_Rect& reach, const Clip& clip) const {
    // Without parts the answer is yes even for a reach outside the frame; eachPart drops the empty
    // rectangle later.
    if (!parts_) return true;
    const SDL_Rect at = visible(reach, clip);
    SDL_Rect ignored;
    for (const SDL_Rect& r : *parts_)
        if (cutRect(at, r, ignored)) return true;
    return false;
}

template <class Part>
void FrameImage::eachPart(const SDL_Rect& at, Part&& draw) const {
    if (at.w <= 0 || at.h <= 0) return;
    if (!parts_) {
        draw(at);
        return;
    }
    // The parts must not overlap: a pixel lying in two of them would be blended twice.
    for (const SDL_Rect& r : *parts_) {
        SDL_Rect part;
        if (cutRect(at, r, part)) draw(part);
    }
}

// The pitch counts bytes, so the row is found on a byte pointer before x is added in pixels; the
// stride handed on is in pixels.
Span FrameImage::at(int x, int y) const {
    return {reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame_->pixels) +
                                      static_cast<std::ptrdiff_t>(y) * frame_->pitch) +
                x,
            frame_->pitch / 4};
}

// SDL's own fill writes past the cache (streaming stores) and takes twice as long.
void FrameImage::fill(const Draw& d) {
    const Uint32 a = d.color.a;
    const Uint32 color = a << 24 | scaleChannel(d.color.r, a) << 16 | scaleChannel(d.color.g, a) << 8 |
                         scaleChannel(d.color.b, a);
    eachPart(visible(d.dst, d.clip),
             [&](const SDL_Rect& r) { fillPixels(color, at(r.x, r.y), r.w, r.h, a != 255); });
}

void FrameImage::scratchCopy(const Draw& d, const Premultiplied& from, const SDL_Rect& at, int sx, int sy,
                             bool tinted, int flip) {
    const bool flipX = flip & SDL_FLIP_HORIZONTAL, flipY = flip & SDL_FLIP_VERTICAL;
    // Rows are packed with no padding, so the stride is at.w. Resizing may move the buffer and
    // each part overwrites the last, so its address is taken only after this call and used before
    // the next.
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

// One picture pixel is read for each frame pixel, with no scaling, so d.dst must have the size of
// src.
void FrameImage::copyPart(const Draw& d, const Premultiplied& from, const SDL_Rect& src, bool tinted,
                          int flip, const SDL_Rect& at) {
    const bool flipX = flip & SDL_FLIP_HORIZONTAL, flipY = flip & SDL_FLIP_VERTICAL;
    // The picture's pixel under the visible part's top-left corner, and which way it runs.
    int sx = flipX ? src.x + (d.dst.x + d.dst.w - 1 - at.x) : src.x + (at.x - d.dst.x);
    // With src.y 10, dst.y 100, dst.h 20 and at.y 105, an unflipped draw starts at row 15 and runs
    // down; a flipped one starts at row 24 and runs up, reaching row 10 at frame row 119.
    int sy = flipY ? src.y + (d.dst.y + d.dst.h - 1 - at.y) : src.y + (at.y - d.dst.y);
    Source source{from.row(sy) + sx, from.stride()};
    if (tinted || flipX || flipY) {
        scratchCopy(d, from, at, sx, sy, tinted, flip);
        source = {scratch_.data(), at.w};
    } else if (d.blend != SDL_BLENDMODE_NONE && d.color.a == 255 && from.core().w > 0) {
        // The offset is where the picture's pixel (0, 0) would land: dst.x 100 and src.x 10 give
        // 90, so frame column 105 reads picture column 15.
        blendPart(from, 255, d.dst.x - src.x, d.dst.y - src.y, at);
        return;
    }
    if (d.blend == SDL_BLENDMODE_NONE)
        copyPixels(source, this->at(at.x, at.y), at.w, at.h);
    else
        blendPixels(source, this->at(at.x, at.y), at.w, at.h, d.color.a);
}

void FrameImage::blendKept(const Premultiplied& from, Uint8 alpha, int x, int y, const SDL_Rect& at) {
    eachPart(at, [&](const SDL_Rect& part) { blendPart(from, alpha, x, y, part); });
}

void FrameImage::blendPart(const Premultiplied& from, Uint8 alpha, int x, int y, const SDL_Rect& at) {
    auto part = [&](bool copied, const SDL_Rect& r) {
        // A band is empty where the core reaches the edge of the target.
        if (r.w <= 0 || r.h <= 0) return;
        const Source source{from.row(r.y - y) + (r.x - x), from.stride()};
        if (copied)
            copyPixels(source, this->at(r.x, r.y), r.w, r.h);
        else
            blendPixels(source, this->at(r.x, r.y), r.w, r.h, alpha);
    };
    SDL_Rect core{from.core().x + x, from.core().y + y, from.core().w, from.core().h}, in;
    // Below full opacity even opaque pixels have to be blended, so the core helps only at 255.
    if (alpha != 255 || core.w <= 0 || !cutRect(core, at, in)) {
        part(false, at);
        return;
    }
    const int bottom = at.y + at.h, right = at.x + at.w, inBottom = in.y + in.h, inRight = in.x + in.w;
    // The four bands and the core cover the target exactly once. For a target of 100 x 50 at (0,
    // 0) and a core of 80 x 40 at (10, 5): 100 x 5 above and below, 10 x 40 on either side.
    part(false, {at.x, at.y, at.w, in.y - at.y});
    part(false, {at.x, inBottom, at.w, bottom - inBottom});
    part(false, {at.x, in.y, in.x - at.x, in.h});
    part(false, {inRight, in.y, right - inRight, in.h});
    part(true, in);
}

bool FrameImage::sample(const Premultiplied& from, int ox, int oy, int w, int h,
                        const pixman_transform_t& toPicture, int x, int y, Uint8 alpha, const SDL_Rect& at) {
    const Pixels pixels{from.row(oy) + ox, w, h, from.stride()};
    bool drawn = true;
    eachPart(at, [&](const SDL_Rect& p) {
        if (sampleNearest(pixels, toPicture, x, y, alpha, frame_, p)) return;
        // Far off: pixman's own walk.
        pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h,
                                                         const_cast<uint32_t*>(pixels.at), pixels.stride * 4);
        if (!image) {
            // The failure is remembered for the result, and the remaining parts are still tried.
            drawn = false;
            return;
        }
        pixman_image_t* mask = opacityMask(alpha);
        pixman_image_set_transform(image, &toPicture);
        pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
        // The source origin is counted from (x, y), not from the part, so that a part samples what
        // the whole draw would: with x 200, a part at 230 starts at 30.
        pixman_image_composite32(PIXMAN_OP_OVER, image, mask, image_, p.x - x, p.y - y, 0, 0, p.x, p.y, p.w,
                                 p.h);
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(image);
    });
    return drawn;
}

}  // namespace stage::render
