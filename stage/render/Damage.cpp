#include "stage/render/Damage.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "stage/Limits.h"

namespace stage::render {

namespace {

long long areaOf(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

bool sameCorner(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y && sameColor(a.color, b.color);
}

// Alike in all but the picture.
bool drawnAlike(const Draw& a, const Draw& b) {
    if (a.kind != b.kind || a.grey != b.grey || a.split != b.split || a.flip != b.flip ||
        a.blend != b.blend || !(a.clip == b.clip) || !sameColor(a.color, b.color))
        return false;
    switch (a.kind) {
        case Draw::Kind::Clear:
            return true;
        case Draw::Kind::Fill:
            return SDL_RectEquals(&a.dst, &b.dst);
        case Draw::Kind::Copy:
            return SDL_RectEquals(&a.src, &b.src) && SDL_RectEquals(&a.dst, &b.dst);
        case Draw::Kind::Geometry:
            return std::equal(a.v, a.v + 4, b.v, sameCorner);
    }
    return false;
}

bool sameDraw(const Draw& a, const Draw& b) {
    return a.picture == b.picture && drawnAlike(a, b);
}

// Each frame pixel from one picture pixel, each unchanged on its way but for the tint and the opacity.
bool oneToOne(const Draw& d) {
    return d.kind == Draw::Kind::Copy && !d.grey && d.flip == 0 && d.picture && d.picture->premultiplied() &&
           d.src.w == d.dst.w && d.src.h == d.dst.h;
}

// The first pixel in [from, to) where rows `a` and `b` differ; `to` when none does. Four at a time:
// a row or two of a label are compared every frame it changes.
int firstDifference(const Uint32* a, const Uint32* b, int from, int to) {
    int x = from;
#ifdef __SSE2__
    for (; x + 4 <= to; x += 4) {
        const __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)));
        const int mask = _mm_movemask_epi8(same);
        if (mask != 0xffff) return x + __builtin_ctz(static_cast<unsigned>(~mask & 0xffff)) / 4;
    }
#endif
    for (; x < to && a[x] == b[x]; ++x) {
    }
    return x;
}

// The last pixel in [from, to) where they differ; from - 1 when none does.
int lastDifference(const Uint32* a, const Uint32* b, int from, int to) {
    int x = to;
#ifdef __SSE2__
    for (; x - 4 >= from; x -= 4) {
        const __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x - 4)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x - 4)));
        const int mask = _mm_movemask_epi8(same);
        if (mask != 0xffff) return x - 4 + (31 - __builtin_clz(static_cast<unsigned>(~mask & 0xffff))) / 4;
    }
#endif
    for (; x > from && a[x - 1] == b[x - 1]; --x) {
    }
    return x - 1;
}

// The box of the pixels in which the w x h rectangles at `a` and `b` differ, relative to them; empty
// when none does.
SDL_Rect differing(const Premultiplied& pa, SDL_Point a, const Premultiplied& pb, SDL_Point b, int w, int h) {
    const Uint32 *ra = pa.row(a.y) + a.x, *rb = pb.row(b.y) + b.x;
    const std::ptrdiff_t strideA = pa.stride(), strideB = pb.stride();
    int top = -1, bottom = -1, left = w, right = -1;
    for (int y = 0; y < h; ++y, ra += strideA, rb += strideB) {
        const int first = firstDifference(ra, rb, 0, w);
        if (first == w) continue;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max({right, first, lastDifference(ra, rb, std::max(first, right) + 1, w)});
    }
    if (top < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

void Region::add(const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    SDL_Rect grown = r;
    for (std::size_t i = 0; i < rects_.size();) {
        if (!SDL_HasIntersection(&rects_[i], &grown)) {
            ++i;
            continue;
        }
        // The box may now reach rectangles it missed before: look again from the start.
        SDL_UnionRect(&rects_[i], &grown, &grown);
        rects_[i] = rects_.back();
        rects_.pop_back();
        i = 0;
    }
    rects_.push_back(grown);
    if (rects_.size() > limits::kChangedRects) mergeClosest();
}

void Region::add(const Region& other) {
    for (const SDL_Rect& r : other.rects_) add(r);
}

void Region::mergeClosest() {
    std::size_t a = 0, b = 1;
    long long least = -1;
    for (std::size_t i = 0; i < rects_.size(); ++i)
        for (std::size_t j = i + 1; j < rects_.size(); ++j) {
            SDL_Rect box;
            SDL_UnionRect(&rects_[i], &rects_[j], &box);
            const long long added = areaOf(box) - areaOf(rects_[i]) - areaOf(rects_[j]);
            if (least < 0 || added < least) {
                least = added;
                a = i;
                b = j;
            }
        }
    SDL_Rect box;
    SDL_UnionRect(&rects_[a], &rects_[b], &box);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(b));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(a));
    add(box);
}

long long Region::area() const {
    long long sum = 0;
    for (const SDL_Rect& r : rects_) sum += areaOf(r);
    return sum;
}

SDL_Rect Damage::boundsOf(const Draw& d) const {
    return inFrame(reachOf(d, frameW_, frameH_), d.clip, frameW_, frameH_);
}

void Damage::addReplaced(const Draw& was, const Draw& is) {
    if (oneToOne(was) && oneToOne(is) && drawnAlike(was, is)) {
        const SDL_Rect box =
            differing(*was.picture->premultiplied(), {was.src.x, was.src.y}, *is.picture->premultiplied(),
                      {is.src.x, is.src.y}, is.dst.w, is.dst.h);
        if (box.w > 0)
            region_.add(
                inFrame({is.dst.x + box.x, is.dst.y + box.y, box.w, box.h}, is.clip, frameW_, frameH_));
        return;
    }
    region_.add(boundsOf(was));
    region_.add(boundsOf(is));
}

const Region* Damage::update(const std::vector<Draw>& last, const std::vector<Draw>& now, bool whole) {
    last_ = &last;
    now_ = &now;
    region_.clear();
    bool all = whole || last.empty();  // every frame has a draw: its clear, or a cover
    if (!all) {
        const std::size_t n = last.size(), m = now.size();
        std::size_t first = 0, tail = 0;
        while (first < n && first < m && sameDraw(last[first], now[first])) ++first;
        while (tail < n - first && tail < m - first && sameDraw(last[n - 1 - tail], now[m - 1 - tail]))
            ++tail;
        all = !match(first, n - tail, m - tail) ||
              region_.area() * 100 > limits::kWholeRedrawPercent * frameW_ * frameH_;
    }
    last_ = now_ = nullptr;
    return all ? nullptr : &region_;
}

// The shortest run of insertions and removals that turns the last frame's draws into this frame's
// (Myers' greedy walk along the diagonals, bounded), then back along it to the draws it leaves out.
bool Damage::match(std::size_t first, std::size_t lastEnd, std::size_t nowEnd) {
    const int n = static_cast<int>(lastEnd - first), m = static_cast<int>(nowEnd - first);
    const int most = std::min(n + m, limits::kDrawEditsMatched);
    const int off = most + 1, stride = 2 * most + 3;
    std::vector<int> v(static_cast<std::size_t>(stride), 0);
    trace_.clear();
    int found = -1;
    for (int d = 0; d <= most && found < 0; ++d) {
        trace_.insert(trace_.end(), v.begin(), v.end());  // where each diagonal stood before this step
        for (int k = -d; k <= d; k += 2) {
            const bool down = k == -d || (k != d && v[off + k - 1] < v[off + k + 1]);
            int x = down ? v[off + k + 1] : v[off + k - 1] + 1, y = x - k;
            while (x < n && y < m && sameDraw((*last_)[first + x], (*now_)[first + y])) ++x, ++y;
            v[off + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) return false;
    addUnmatched(first, n, m, found, off, stride);
    return true;
}

// Back along the walk from its end: each step down was a draw of this frame without a match, each
// step right one of the last frame's.
void Damage::addUnmatched(std::size_t first, int n, int m, int edits, int off, int stride) {
    edits_.clear();
    int x = n, y = m;
    for (int d = edits; d > 0; --d) {
        const int* before = trace_.data() + static_cast<std::ptrdiff_t>(d) * stride;
        const int k = x - y;
        const bool down = k == -d || (k != d && before[off + k - 1] < before[off + k + 1]);
        const int prevK = down ? k + 1 : k - 1, prevX = before[off + prevK], prevY = prevX - prevK;
        // d - 1 edits came before this one: of the prevX + prevY steps to it, the rest went two at a time.
        const int matched = (prevX + prevY - (d - 1)) / 2;
        edits_.push_back({down, first + static_cast<std::size_t>(down ? prevY : prevX), matched});
        x = prevX;
        y = prevY;
    }
    std::reverse(edits_.begin(), edits_.end());
    for (std::size_t g = 0; g < edits_.size();) {
        std::size_t end = g;
        while (end < edits_.size() && edits_[end].matchedBefore == edits_[g].matchedBefore) ++end;
        addBetweenMatches(g, end);
        g = end;
    }
}

// The edits from `begin` to `end`, all between the same two matched draws: when as many went as
// came, the k-th gone and the k-th come are one draw replaced.
void Damage::addBetweenMatches(std::size_t begin, std::size_t end) {
    const auto came = static_cast<std::size_t>(std::count_if(
        edits_.begin() + static_cast<std::ptrdiff_t>(begin),
        edits_.begin() + static_cast<std::ptrdiff_t>(end), [](const Edit& e) { return e.inserted; }));
    auto drawOf = [&](const Edit& e) -> const Draw& {
        return e.inserted ? (*now_)[e.index] : (*last_)[e.index];
    };
    if (2 * came != end - begin) {
        for (std::size_t i = begin; i < end; ++i) region_.add(boundsOf(drawOf(edits_[i])));
        return;
    }
    // Gone and come each in their own list's order.
    std::size_t gone = begin, come = begin;
    for (std::size_t i = 0; i < came; ++i, ++gone, ++come) {
        while (edits_[gone].inserted) ++gone;
        while (!edits_[come].inserted) ++come;
        addReplaced(drawOf(edits_[gone]), drawOf(edits_[come]));
    }
}

}  // namespace stage::render
