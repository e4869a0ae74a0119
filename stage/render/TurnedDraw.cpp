// Pictures turned (or slanted) as a parallelogram: pixman samples the nearest pixel of the picture's
// rectangle under each pixel centre, many times faster than SDL's triangles, which round the corners
// to whole pixels first (so the two may pick a neighbouring pixel of the picture). A picture drawn at
// a steady angle and size is turned once into a kept copy, blended without a transform.
#include <algorithm>
#include <cmath>

#include "stage/Limits.h"
#include "stage/render/Compositor.h"

namespace stage::render {

namespace {

// A turned draw's corners on the frame and in the picture, and what they make of it.
struct Turn {
    double sx[4], sy[4], u[4], v[4];
    double det = 0;
    SDL_Rect part{0, 0, 0, 0};  // the picture's pixels the quad shows, whole
    SDL_Rect box{0, 0, 0, 0};   // the frame's pixels it may touch
    enum class Fit { No, Empty, Yes };

    Fit fit(const Draw& d, double tw, double th) {
        for (int i = 0; i < 4; ++i) {
            sx[i] = d.v[i].position.x;
            sy[i] = d.v[i].position.y;
            u[i] = d.v[i].tex_coord.x * tw;
            v[i] = d.v[i].tex_coord.y * th;
        }
        auto off = [](double a, double b) { return std::abs(a - b) > 1e-3; };
        if (off(sx[2], sx[1] + sx[3] - sx[0]) || off(sy[2], sy[1] + sy[3] - sy[0]) ||
            off(u[2], u[1] + u[3] - u[0]) || off(v[2], v[1] + v[3] - v[0]))
            return Fit::No;
        det = (sx[1] - sx[0]) * (sy[3] - sy[0]) - (sx[3] - sx[0]) * (sy[1] - sy[0]);
        if (std::abs(det) < 1e-9) return Fit::Empty;
        const double u0 = std::min({u[0], u[1], u[2], u[3]}), u1 = std::max({u[0], u[1], u[2], u[3]});
        const double v0 = std::min({v[0], v[1], v[2], v[3]}), v1 = std::max({v[0], v[1], v[2], v[3]});
        if (u0 < -1e-3 || v0 < -1e-3 || u1 > tw + 1e-3 || v1 > th + 1e-3) return Fit::No;
        part = {static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)), 0, 0};
        part.w = static_cast<int>(std::lround(u1)) - part.x;
        part.h = static_cast<int>(std::lround(v1)) - part.y;
        if (part.w <= 0 || part.h <= 0) return Fit::Empty;
        const double minX = std::min({sx[0], sx[1], sx[2], sx[3]}),
                     maxX = std::max({sx[0], sx[1], sx[2], sx[3]});
        const double minY = std::min({sy[0], sy[1], sy[2], sy[3]}),
                     maxY = std::max({sy[0], sy[1], sy[2], sy[3]});
        constexpr double kLimit = 1 << 20;
        if (!(minX > -kLimit && maxX < kLimit && minY > -kLimit && maxY < kLimit)) return Fit::No;
        box = {static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), 0, 0};
        box.w = static_cast<int>(std::ceil(maxX)) - box.x;
        box.h = static_cast<int>(std::ceil(maxY)) - box.y;
        return Fit::Yes;
    }

    // A pixel counted from the box's corner to the part's point: p = T0 + [dT1 dT3] *
    // inverse([dS1 dS3]) * (s + box corner - S0).
    pixman_f_transform_t toPart() const {
        const double ax = sx[1] - sx[0], ay = sy[1] - sy[0], bx = sx[3] - sx[0], by = sy[3] - sy[0];
        const double ux = u[1] - u[0], uy = v[1] - v[0], wx = u[3] - u[0], wy = v[3] - v[0];
        const double i00 = by / det, i01 = -bx / det, i10 = -ay / det, i11 = ax / det;
        const double m00 = ux * i00 + wx * i10, m01 = ux * i01 + wx * i11;
        const double m10 = uy * i00 + wy * i10, m11 = uy * i01 + wy * i11;
        const double c0 = u[0] - part.x - (m00 * sx[0] + m01 * sy[0]) + m00 * box.x + m01 * box.y;
        const double c1 = v[0] - part.y - (m10 * sx[0] + m11 * sy[0]) + m10 * box.x + m11 * box.y;
        pixman_f_transform_t f{};
        f.m[0][0] = m00, f.m[0][1] = m01, f.m[0][2] = c0;
        f.m[1][0] = m10, f.m[1][1] = m11, f.m[1][2] = c1;
        f.m[2][2] = 1;
        return f;
    }
};

}  // namespace

bool Compositor::turned(const Draw& d) {
    Picture& p = *d.picture;
    Turn turn;
    const Turn::Fit fit = turn.fit(d, p.width(), p.height());
    if (fit != Turn::Fit::Yes) return fit == Turn::Fit::Empty;
    const SDL_Rect at = image_.visible(turn.box, d.clip);
    if (at.w <= 0 || at.h <= 0) return true;
    const SDL_Color tint = d.v[0].color;
    const SDL_Rect& part = turn.part;
    const Premultiplied* from = p.premultiplied();
    std::unique_ptr<Premultiplied> once;  // the tinted copy made for this draw, when none is kept
    int ox = part.x, oy = part.y;
    if (tint.r != 255 || tint.g != 255 || tint.b != 255) {
        const Piece one{part, {0, 0, part.w, part.h}};
        from = p.copies().scaled(p.surface(), &one, 1, part.w, part.h, tint, frame_);
        if (from) {
            budget_->holds(*d.picture);
        } else {
            once = KeptCopies::scaledOnce(p.surface(), &one, 1, part.w, part.h, tint);
            from = once.get();
            if (!from) return false;
        }
        ox = oy = 0;
    }
    // Sampled from the corner of the box it may touch, as its turned copy is made: drawn from the copy
    // or not, each pixel takes the same pixel of the picture.
    const pixman_f_transform_t g = turn.toPart();
    pixman_transform_t local;
    const SDL_Rect& box = turn.box;
    bool drawn = false;
    if (pixman_transform_from_pixman_f_transform(&local, &g)) {
        const Premultiplied* kept = nullptr;
        if (box.w <= limits::kKeptCopySide && box.h <= limits::kKeptCopySide)
            kept = p.copies().turned(part, local, box.w, box.h, tint, *from, ox, oy, frame_);
        if (kept) {
            budget_->holds(*d.picture);
            ++stats_->turned;
            image_.blendKept(*kept, tint.a, box.x, box.y, at);
            drawn = true;
        } else {
            drawn = image_.sample(*from, ox, oy, part.w, part.h, local, box.x, box.y, tint.a, at);
        }
    }
    return drawn;
}

}  // namespace stage::render
