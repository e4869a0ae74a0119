#pragma once
#include <SDL.h>
#include <pixman.h>

#include <cstdint>

namespace stage::render {

// Premultiplied pixels, w x h, rows `stride` pixels apart.
struct Pixels {
    const Uint32* at;
    int w, h, stride;
};

// Blends `from` over the frame's rectangle `at` at full opacity or `alpha`, each frame pixel taking
// the picture's pixel nearest to its centre through `toPicture` (from a pixel counted from the frame's
// (x, y) to the picture's), as
// pixman's nearest-filter composite does, to the pixel and the rounding, but visiting only the
// pixels of each row the picture lies under (pixman fetches the whole rectangle, clear pixels
// included, before it blends). False, with nothing drawn, for a mapping pixman's fixed-point walk
// would overflow on; pixman then draws it.
bool sampleNearest(const Pixels& from, const pixman_transform_t& toPicture, int x, int y, Uint8 alpha,
                   SDL_Surface* frame, const SDL_Rect& at);

}  // namespace stage::render
