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

// Where a frame differs from the one before. The two frames' lists are matched in order, draw by
// draw (a draw holds its picture, so the last frame's pictures are alive and one address is one
// picture); only the draws without a match, the old ones where they were and the new ones where they
// are, can have changed a pixel: every other pixel is made by the same draws in the same order. A draw
// that only took another picture of its size, drawn one to one where the old one was (a label whose
// text changed), changed only the pixels where the two pictures differ.
class Damage {
public:
    Damage(int frameW, int frameH) : frameW_(frameW), frameH_(frameH) {}

    // The parts of the frame that `now` may draw otherwise than `last` did; null when the frame is to
    // be drawn whole (`whole`, the first frame, too much changed).
    const Region* update(const std::vector<Draw>& last, const std::vector<Draw>& now, bool whole);

private:
    SDL_Rect boundsOf(const Draw& d) const;
    // Adds to the region where the draws of last_ and now_ from `first` to `lastEnd` and `nowEnd` lie
    // that have no match in the other; false when matching needs more than kDrawEditsMatched
    // insertions and removals.
    bool match(std::size_t first, std::size_t lastEnd, std::size_t nowEnd);
    void addUnmatched(std::size_t first, int n, int m, int edits, int off, int stride);
    void addBetweenMatches(std::size_t begin, std::size_t end);
    // A draw of the last frame and one of this frame, with no match between them in either list.
    void addReplaced(const Draw& was, const Draw& is);

    struct Edit {
        bool inserted;      // a draw of this frame; else one of the last frame's
        std::size_t index;  // in its list
        int matchedBefore;  // draws matched before it: edits with the same count lie between the same matches
    };

    int frameW_, frameH_;
    const std::vector<Draw>* last_ = nullptr;
    const std::vector<Draw>* now_ = nullptr;
    std::vector<int> trace_;
    std::vector<Edit> edits_;
    Region region_;
};

}  // namespace stage::render
