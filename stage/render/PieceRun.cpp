// Runs of pieces of one picture (a nine-slice's nine) drawn from one kept copy of the whole: drawing a
// few large pixels is many times cheaper than drawing many tiny pieces, whose rows are too short for
// pixman's SIMD loops.
#include <array>

#include "stage/Limits.h"
#include "stage/render/Compositor.h"

namespace stage::render {

namespace {

using Rects = std::array<SDL_Rect, limits::kPiecesPerCopy>;

bool sameLook(const Draw& a, const Draw& b) {
    return b.kind == Draw::Kind::Copy && b.picture == a.picture && !b.grey && b.flip == 0 &&
           b.blend == a.blend && b.clip == a.clip && sameColor(b.color, a.color);
}

// The upright draws from `first` on that take parts of the same picture, alike in tint, opacity and
// clip, laid side by side without overlapping.
int candidates(const std::vector<Draw>& draws, std::size_t first, Rects& dst) {
    const Draw& head = draws[first];
    dst[0] = head.dst;
    int n = 1;
    for (std::size_t k = first + 1; k < draws.size() && n < limits::kPiecesPerCopy; ++k) {
        const Draw& o = draws[k];
        if (!sameLook(head, o)) break;
        bool overlaps = false;
        for (int j = 0; j < n && !overlaps; ++j) overlaps = SDL_HasIntersection(&dst[j], &o.dst);
        if (overlaps) break;
        dst[n++] = o.dst;
    }
    return n;
}

// The longest run whose pieces cover most of their rectangle (a nine-slice's rows, added one by one,
// cover it only once all are in): its length, the rectangle and the area its pieces cover.
int coveringRun(const Rects& dst, int count, SDL_Rect& box, long long& area) {
    box = dst[0];
    SDL_Rect grown = dst[0];
    area = static_cast<long long>(dst[0].w) * dst[0].h;
    long long sum = area;
    int n = 1;
    for (int k = 1; k < count; ++k) {
        SDL_Rect next;
        SDL_UnionRect(&grown, &dst[k], &next);
        grown = next;
        sum += static_cast<long long>(dst[k].w) * dst[k].h;
        if (grown.w > limits::kKeptCopySide || grown.h > limits::kKeptCopySide) break;
        if (static_cast<long long>(grown.w) * grown.h * 4 <= sum * 5) {
            box = grown;
            area = sum;
            n = k + 1;
        }
    }
    return n;
}

}  // namespace

std::size_t Compositor::pieceRun(std::vector<Draw>& draws, std::size_t first) {
    const Draw& head = draws[first];
    piecesEnd_ = first + 1;
    if (head.grey || head.flip != 0 || !head.picture || !head.picture->premultiplied()) return first;
    Rects dst;
    const int count = candidates(draws, first, dst);
    SDL_Rect box;
    long long area = 0;
    const int n = coveringRun(dst, count, box, area);
    const std::size_t end = first + static_cast<std::size_t>(n);
    piecesEnd_ = end;
    if (n < 2) return first;
    if (!image_.meets(box, head.clip)) return end;
    // What later draws cover is cut from the whole run, and a run wholly covered is not drawn.
    if (!cutTo(first, head.picture, box, head.clip)) return end;
    struct Back {
        Compositor& c;
        ~Back() { c.image_.limitTo(c.parts()); }
    } back{*this};
    std::array<Piece, limits::kPiecesPerCopy> pieces;
    for (int k = 0; k < n; ++k) {
        const SDL_Rect& d = dst[k];
        pieces[k] = {draws[first + k].src, {d.x - box.x, d.y - box.y, d.w, d.h}};
    }
    std::unique_ptr<Premultiplied> once;  // the copy made for this run, when none is kept
    const Premultiplied* from = head.picture->copies().scaled(head.picture->surface(), pieces.data(), n,
                                                              box.w, box.h, head.color, frame_);
    const bool kept = from != nullptr;
    if (kept) {
        budget_->holds(*head.picture);
    } else {
        once = KeptCopies::scaledOnce(head.picture->surface(), pieces.data(), n, box.w, box.h, head.color);
        from = once.get();
        if (!from) return first;
    }
    for (std::size_t k = first; k < end; ++k)
        if (draws[k].blend == SDL_BLENDMODE_NONE) ++stats_->copied;
    if (kept) ++stats_->composed;
    Draw whole;
    whole.kind = Draw::Kind::Copy;
    whole.color = head.color;
    whole.clip = head.clip;
    // Opaque pieces that tile the whole rectangle are copied; gaps between pieces stay clear.
    whole.blend = head.blend == SDL_BLENDMODE_NONE && area == static_cast<long long>(box.w) * box.h
                      ? SDL_BLENDMODE_NONE
                      : SDL_BLENDMODE_BLEND;
    whole.dst = box;
    image_.copy(whole, *from, {0, 0, box.w, box.h}, false, 0);
    return end;
}

}  // namespace stage::render
