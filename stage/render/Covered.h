#pragma once
#include <SDL.h>

#include <cstddef>
#include <vector>

#include "stage/render/DrawList.h"

namespace stage::render {

// What later draws cover with opaque pixels, whatever lies under them (an opaque fill or picture, the
// opaque core of a picture at its own size): a draw is cut to the rest, so that an opaque core under
// a later one (a tile under its mask, a backdrop under a screen's tiles) is not copied only to be
// copied over. Only rectangles of at least kCoverPixels count, so that a frame of many small draws
// spends little on it.
class Covered {
public:
    // The covering rectangles of `draws`, in order.
    void collect(const std::vector<Draw>& draws, int frameW, int frameH);
    // What of `base` (null: the whole frame) within `at` no draw after `index` covers, leaving out
    // draws of `picture` (those may be drawn with it as one run of pieces); null when nothing
    // there is covered (the draw keeps `base`). `hidden` tells that nothing is left to draw.
    const std::vector<SDL_Rect>* uncovered(std::size_t index, const Picture* picture, const SDL_Rect& at,
                                           const std::vector<SDL_Rect>* base, bool& hidden);

private:
    struct Cover {
        std::size_t index;
        const Picture* picture;
        SDL_Rect rect;
    };
    void takeAway(const SDL_Rect& cover);

    std::vector<Cover> covers_;
    std::size_t next_ = 0;
    std::vector<SDL_Rect> pieces_, scratch_;
};

}  // namespace stage::render
