#pragma once
#include <SDL.h>

#include <cstdint>

namespace stage::render {

// Rectangles of premultiplied pixels drawn one to one, with pixman's arithmetic to the bit (its
// rounding of products, its saturating sums) but without a pixman call for each: a frame draws a
// few hundred small rectangles, and pixman's set-up for each (regions, the search for a fast path)
// cost more than the pixels. `stride`s count pixels.
struct Span {
    Uint32* at;
    int stride;
};
struct Source {
    const Uint32* at;
    int stride;
};

// Each pixel of `from` put in place of the frame's.
void copyPixels(Source from, Span to, int w, int h);
// `from` over the frame at full opacity or `alpha`.
void blendPixels(Source from, Span to, int w, int h, Uint8 alpha);
// One premultiplied colour: put in place (`over` false) or over the frame.
void fillPixels(Uint32 color, Span to, int w, int h, bool over);

// One pixel of each, for walks that pick their own source pixels.
Uint32 overPixel(Uint32 s, Uint32 d);
Uint32 timesAlpha(Uint32 s, Uint32 alpha);

}  // namespace stage::render
