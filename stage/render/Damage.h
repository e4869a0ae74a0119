#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "stage/render/DrawList.h"

namespace stage::render {

// Parts of the frame as a few rectangles that never overlap, so a draw cut to each of them touches
// every pixel at most once. Rectangles that overlap become their bounding box; past
// kChangedRects, the two whose box adds the least area are merged.
class Region {
public:
    void add(const SDL_Rect& r);
    void add(const Region& other);
    const std::vector<SDL_Rect>& rects() const { return rects_; }
    long long area() const;
    bool empty() const { return rects_.empty(); }
    void clear() { rects_.clear(); }

private:
    void mergeClosest();

    std::vector<SDL_Rect> rects_;
};

// Where a frame differs from the one before. Each draw is reduced to what decides its pixels (the
// picture, the corners, the colours, the clip, how it blends); the two frames' lists are matched in
// order, and only the draws without a match, the old ones where they were and the new ones where
// they are, can have changed a pixel: every other pixel is made by the same draws in the same order.
class Damage {
public:
    Damage(int frameW, int frameH) : frameW_(frameW), frameH_(frameH) {}

    // The parts of the frame that `draws` may draw otherwise than the last frame's list did; null
    // when the frame is to be drawn whole (`whole`, the first frame, too much changed).
    const Region* update(const std::vector<Draw>& draws, bool whole);

    // What decides a draw's pixels, laid out without padding so that two compare as bytes.
    struct Look {
        std::uint64_t picture;  // the picture's serial, 0 for none
        float corners[4][4];    // position and picture coordinates of a geometry's corners
        std::uint8_t cornerColors[4][4];
        std::int32_t src[4], dst[4], clip[4];
        std::uint8_t color[4];
        std::uint8_t kind, flags, flip, blend;
        bool operator==(const Look& o) const;
    };

private:
    Look lookOf(const Draw& d) const;
    // The frame's pixels a draw of that look may touch; worked out only for the draws without a
    // match, as most frames have few.
    SDL_Rect boundsOf(const Look& l) const;
    // Adds to the region where the draws of last_ and now_ from `first` to `lastEnd` and `nowEnd` lie
    // that have no match in the other; false when matching needs more than kDrawEditsMatched
    // insertions and removals.
    bool match(std::size_t first, std::size_t lastEnd, std::size_t nowEnd);
    void addUnmatched(std::size_t first, int n, int m, int edits, int off, int stride);

    int frameW_, frameH_;
    std::vector<Look> last_, now_;
    std::vector<int> trace_;
    Region region_;
};

}  // namespace stage::render
