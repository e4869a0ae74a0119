/*
 * Turns straight ARGB pixels into the premultiplied ones pixman blends, and finds the opaque
 * rectangle that can be copied instead. An object either points into the surface it was given or
 * owns its pixels in `bits_`; an empty `bits_` tells mirror() and tint() to leave the pixels
 * alone. findCore() stores what CoreSearch finds and nothing refreshes it, so it has to run after
 * mirror() and after any drawing into the pixels.
 */
#include "stage/render/Premultiplied.h"

#include <algorithm>

#include "stage/Limits.h"

namespace stage::render {

// A half-clear red 0x80ff0000 becomes 0x80800000: 255 * 128 + 128 is 32768, and adding its own
// high part, 128, before the shift gives 128. Clear pixels all become 0, whatever colour they hid.
Uint32 premultiply(Uint32 p) {
    const Uint32 a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    return (a << 24) | (scaleChannel((p >> 16) & 0xff, a) << 16) | (scaleChannel((p >> 8) & 0xff, a) << 8) |
           scaleChannel(p & 0xff, a);
}

Premultiplied::Premultiplied(const SDL_Surface* s, bool borrow) : w_(s->w), h_(s->h) {
    auto* px = static_cast<Uint8*>(s->pixels);
    int stride = s->pitch;
    if (!borrow) {
        bits_.resize(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_));
        // The surface's rows may be padded, so each is found by its pitch, while the copy is
        // packed at w_ * 4 bytes a row.
        for (int y = 0; y < h_; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(px + static_cast<std::ptrdiff_t>(y) * stride);
            std::transform(row, row + w_, bits_.data() + static_cast<std::size_t>(y) * w_, premultiply);
        }
        px = reinterpret_cast<Uint8*>(bits_.data());
        stride = w_ * 4;
    }
    // pixman keeps this pointer and copies nothing, so `bits_` must not be resized afterwards and
    // a borrowed surface must outlive the object.
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w_, h_, reinterpret_cast<uint32_t*>(px), stride);
}

Premultiplied::Premultiplied(int w, int h) : w_(w), h_(h) {
    bits_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0);
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w_, h_, bits_.data(), w_ * 4);
}

Premultiplied::~Premultiplied() {
    if (image_) pixman_image_unref(image_);
}

namespace {

// The search for the largest opaque rectangle worth copying: the edge with the most pixels that are
// not opaque is peeled off until all four are wholly opaque (a clear or soft border, rounded
// corners); a clear pixel inside then cuts the side nearest to it.
class CoreSearch {
public:
    explicit CoreSearch(const Premultiplied& p)
        : p_(p),
          x1_(p.width()),
          y1_(p.height()),
          budget_(limits::kCoreLooksPerPixel * p.width() * p.height()) {}

    SDL_Rect run() {
        // Both the steps and the pixels looked at are limited, so a noisy picture ends with an
        // empty rectangle, not a half-searched one.
        for (int step = 0; step < limits::kCoreSearchSteps && x1_ - x0_ > 0 && y1_ - y0_ > 0 && budget_ > 0;
             ++step) {
            if (peelWorstEdge()) continue;
            int fx = -1, fy = -1;
            if (!firstClear(fx, fy)) return worthIt() ? SDL_Rect{x0_, y0_, x1_ - x0_, y1_ - y0_} : SDL_Rect{};
            cutNearest(fx, fy);
        }
        return {0, 0, 0, 0};
    }

private:
    // The share of pixels that are not opaque in [xa, xb) x [ya, yb).
    double clearShare(int xa, int ya, int xb, int yb) {
        budget_ -= static_cast<long long>(xb - xa) * (yb - ya);
        int clear = 0;
        for (int y = ya; y < yb; ++y) {
            const Uint32* r = p_.row(y);
            for (int x = xa; x < xb; ++x) clear += (r[x] >> 24) != 255;
        }
        // A share, not a count, so edges of different lengths compare: 5 clear pixels of 10
        // outrank 20 of 100.
        return static_cast<double>(clear) / std::max(1, (xb - xa) * (yb - ya));
    }
    // False when all four edges are wholly opaque.
    bool peelWorstEdge() {
        const double top = clearShare(x0_, y0_, x1_, y0_ + 1), bottom = clearShare(x0_, y1_ - 1, x1_, y1_);
        const double left = clearShare(x0_, y0_, x0_ + 1, y1_), right = clearShare(x1_ - 1, y0_, x1_, y1_);
        const double most = std::max({top, bottom, left, right});
        if (most <= 0) return false;
        if (most == top)
            ++y0_;
        else if (most == bottom)
            --y1_;
        else if (most == left)
            ++x0_;
        else
            --x1_;
        return true;
    }
    bool firstClear(int& fx, int& fy) {
        for (int y = y0_; y < y1_; ++y) {
            budget_ -= x1_ - x0_;
            const Uint32* r = p_.row(y);
            for (int x = x0_; x < x1_; ++x)
                if ((r[x] >> 24) != 255) {
                    fx = x;
                    fy = y;
                    return true;
                }
        }
        return false;
    }
    void cutNearest(int fx, int fy) {
        // The edges are all opaque by now, so the pixel lies inside them. In a 100 x 50 rectangle
        // at (0, 0), a clear pixel at (30, 4) has 30, 69, 4 and 45 pixels between it and the
        // sides, so the top moves down to row 5.
        const int nearest = std::min({fx - x0_, x1_ - 1 - fx, fy - y0_, y1_ - 1 - fy});
        if (nearest == fy - y0_)
            y0_ = fy + 1;
        else if (nearest == y1_ - 1 - fy)
            y1_ = fy;
        else if (nearest == fx - x0_)
            x0_ = fx + 1;
        else
            x1_ = fx;
    }
    // Worth it only when it holds most of the picture.
    bool worthIt() const {
        // At least half the area: in a 100 x 60 picture 80 x 40 passes (6400 >= 6000), 70 x 40
        // does not (5600).
        return static_cast<long long>(x1_ - x0_) * (y1_ - y0_) * 2 >=
               static_cast<long long>(p_.width()) * p_.height();
    }

    const Premultiplied& p_;
    int x0_ = 0, y0_ = 0, x1_, y1_;
    long long budget_;
};

}  // namespace

void Premultiplied::findCore() {
    core_ = {0, 0, 0, 0};
    if (w_ < 8 || h_ < 8) return;
    core_ = CoreSearch(*this).run();
}

void Premultiplied::mirror(const SDL_Rect& r, int flip) {
    if (bits_.empty() || flip == 0) return;
    auto at = [&](int x, int y) -> Uint32& { return bits_[static_cast<std::size_t>(y) * w_ + x]; };
    if (flip & SDL_FLIP_HORIZONTAL)
        for (int y = r.y; y < r.y + r.h; ++y) std::reverse(&at(r.x, y), &at(r.x, y) + r.w);
    // With both flags set this works on rows already reversed, giving a half turn. The middle row
    // of an odd height stays in place.
    if (flip & SDL_FLIP_VERTICAL)
        for (int a = r.y, b = r.y + r.h - 1; a < b; ++a, --b)
            std::swap_ranges(&at(r.x, a), &at(r.x, a) + r.w, &at(r.x, b));
}

void Premultiplied::tint(SDL_Color t) {
    if (bits_.empty() || (t.r == 255 && t.g == 255 && t.b == 255)) return;
    for (Uint32& p : bits_) p = tintPixel(p, t.r, t.g, t.b);
}

}  // namespace stage::render
