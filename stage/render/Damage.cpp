#include "stage/render/Damage.h"

#include <algorithm>
#include <cstring>

#include "stage/Limits.h"

namespace stage::render {

namespace {

long long areaOf(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

void put(std::int32_t out[4], const SDL_Rect& r) {
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.w;
    out[3] = r.h;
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

static_assert(sizeof(Damage::Look) == 8 + 64 + 16 + 48 + 4 + 4, "a look compares as bytes: no padding");

bool Damage::Look::operator==(const Look& o) const {
    return std::memcmp(this, &o, sizeof(Look)) == 0;
}

Damage::Look Damage::lookOf(const Draw& d) const {
    Look l;
    std::memset(&l, 0, sizeof l);
    l.picture = d.picture ? d.picture->serial() : 0;
    if (d.kind == Draw::Kind::Geometry)
        for (int i = 0; i < 4; ++i) {
            const SDL_Vertex& v = d.v[i];
            l.corners[i][0] = v.position.x;
            l.corners[i][1] = v.position.y;
            l.corners[i][2] = v.tex_coord.x;
            l.corners[i][3] = v.tex_coord.y;
            l.cornerColors[i][0] = v.color.r;
            l.cornerColors[i][1] = v.color.g;
            l.cornerColors[i][2] = v.color.b;
            l.cornerColors[i][3] = v.color.a;
        }
    put(l.src, d.src);
    put(l.dst, d.dst);
    if (d.clip.on) put(l.clip, d.clip.rect);
    l.color[0] = d.color.r;
    l.color[1] = d.color.g;
    l.color[2] = d.color.b;
    l.color[3] = d.color.a;
    l.kind = static_cast<std::uint8_t>(d.kind);
    l.flags = static_cast<std::uint8_t>((d.grey ? 1 : 0) | (d.split ? 2 : 0) | (d.clip.on ? 4 : 0));
    l.flip = static_cast<std::uint8_t>(d.flip);
    l.blend = static_cast<std::uint8_t>(d.blend);
    return l;
}

SDL_Rect Damage::boundsOf(const Look& l) const {
    const SDL_Rect frame{0, 0, frameW_, frameH_};
    SDL_Rect b{l.dst[0], l.dst[1], l.dst[2], l.dst[3]};
    if (l.kind == static_cast<std::uint8_t>(Draw::Kind::Clear)) {
        b = frame;
    } else if (l.kind == static_cast<std::uint8_t>(Draw::Kind::Geometry)) {
        float minX = l.corners[0][0], maxX = minX, minY = l.corners[0][1], maxY = minY;
        for (const auto& c : l.corners) {
            minX = std::min(minX, c[0]);
            maxX = std::max(maxX, c[0]);
            minY = std::min(minY, c[1]);
            maxY = std::max(maxY, c[1]);
        }
        b = cornerBox(minX, maxX, minY, maxY, frame);
    }
    Clip clip;
    clip.on = (l.flags & 4) != 0;
    if (clip.on) clip.rect = {l.clip[0], l.clip[1], l.clip[2], l.clip[3]};
    return inFrame(b, clip, frameW_, frameH_);
}

const Region* Damage::update(const std::vector<Draw>& draws, bool whole) {
    now_.clear();
    for (const Draw& d : draws) now_.push_back(lookOf(d));
    region_.clear();
    bool all = whole || last_.empty();  // every frame has a draw: its clear, or a cover
    if (!all) {
        const std::size_t n = last_.size(), m = now_.size();
        std::size_t first = 0, tail = 0;
        while (first < n && first < m && last_[first] == now_[first]) ++first;
        while (tail < n - first && tail < m - first && last_[n - 1 - tail] == now_[m - 1 - tail]) ++tail;
        all = !match(first, n - tail, m - tail) ||
              region_.area() * 100 > limits::kWholeRedrawPercent * frameW_ * frameH_;
    }
    std::swap(last_, now_);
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
            while (x < n && y < m && last_[first + x] == now_[first + y]) ++x, ++y;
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
    int x = n, y = m;
    for (int d = edits; d > 0; --d) {
        const int* before = trace_.data() + static_cast<std::ptrdiff_t>(d) * stride;
        const int k = x - y;
        const bool down = k == -d || (k != d && before[off + k - 1] < before[off + k + 1]);
        const int prevK = down ? k + 1 : k - 1, prevX = before[off + prevK], prevY = prevX - prevK;
        if (down)
            region_.add(boundsOf(now_[first + static_cast<std::size_t>(prevY)]));
        else
            region_.add(boundsOf(last_[first + static_cast<std::size_t>(prevX)]));
        x = prevX;
        y = prevY;
    }
}

}  // namespace stage::render
