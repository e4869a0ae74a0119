#pragma once
#include <SDL.h>
#include <pixman.h>

#include <vector>

#include "stage/render/Blend.h"
#include "stage/render/DrawList.h"
#include "stage/render/Premultiplied.h"

namespace stage::render {

// The frame as the compositor draws on it: fills, pictures copied or blended at an opacity, kept
// copies with their opaque cores copied, turned pictures sampled (stage/render/Blend.h and
// TurnedSample.h, with pixman's arithmetic). Each operation draws only within the parts of the frame
// it is limited to (all of it unless limited), each part on its own: every pixel is worked out from
// where it lies, so a draw cut into parts gives the pixels of the whole.
class FrameImage {
public:
    explicit FrameImage(SDL_Surface* frame);
    ~FrameImage();
    FrameImage(const FrameImage&) = delete;
    FrameImage& operator=(const FrameImage&) = delete;
    bool ok() const { return image_ != nullptr; }

    // Rectangles that never overlap; null: the whole frame.
    void limitTo(const std::vector<SDL_Rect>* parts) { parts_ = parts; }
    // Where a draw lands: its rectangle within the frame and its clip (not cut to the parts).
    SDL_Rect visible(const SDL_Rect& dst, const Clip& clip) const;
    // Whether a draw reaching `reach` (before its clip) lands in a part.
    bool meets(const SDL_Rect& reach, const Clip& clip) const;
    void fill(const Draw& d);
    // A picture at its own size (or a kept copy made for the draw), mirrored and tinted as asked: an
    // opaque one copied, the rest composited over the frame. A tint or a mirror that has not held long
    // enough to be kept is applied on the way, into a scratch rectangle of the visible part.
    void copy(const Draw& d, const Premultiplied& from, const SDL_Rect& src, bool tinted, int flip);
    // A kept copy whose pixel (0, 0) lands on the frame's (x, y), blended over `at` (within the frame
    // and the clip): its opaque core copied, only the edge around it blended. Copying a pixel is
    // about twice as fast as blending it, even an opaque one.
    void blendKept(const Premultiplied& from, Uint8 alpha, int x, int y, const SDL_Rect& at);
    // The w x h rectangle of `from` at (ox, oy), sampled at the nearest pixel through `toPicture`,
    // which maps a pixel counted from the frame's (x, y) to the rectangle's, over `at` at `alpha`;
    // false when pixman cannot take it.
    bool sample(const Premultiplied& from, int ox, int oy, int w, int h, const pixman_transform_t& toPicture,
                int x, int y, Uint8 alpha, const SDL_Rect& at);

private:
    template <class Part>
    void eachPart(const SDL_Rect& at, Part&& draw) const;
    void copyPart(const Draw& d, const Premultiplied& from, const SDL_Rect& src, bool tinted, int flip,
                  const SDL_Rect& at);
    void blendPart(const Premultiplied& from, Uint8 alpha, int x, int y, const SDL_Rect& at);
    // The frame's pixels from (x, y) on.
    Span at(int x, int y) const;
    void scratchCopy(const Draw& d, const Premultiplied& from, const SDL_Rect& at, int sx, int sy,
                     bool tinted, int flip);

    SDL_Surface* frame_;
    pixman_image_t* image_ = nullptr;
    const std::vector<SDL_Rect>* parts_ = nullptr;
    std::vector<Uint32> scratch_;
};

// A solid mask of the opacity, or null at full opacity.
pixman_image_t* opacityMask(Uint8 alpha);

}  // namespace stage::render
