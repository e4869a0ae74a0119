#include "stage/render/TurnedSample.h"

#include <algorithm>
#include <cmath>

#include "stage/render/Blend.h"

namespace stage::render {

namespace {

std::int64_t floorDiv(std::int64_t p, std::int64_t q) {
    std::int64_t d = p / q;
    if (p % q != 0 && ((p < 0) != (q < 0))) --d;
    return d;
}

std::int64_t ceilDiv(std::int64_t p, std::int64_t q) {
    std::int64_t d = p / q;
    if (p % q != 0 && ((p < 0) == (q < 0))) ++d;
    return d;
}

// The steps i in [first, last] at which start + i * step lies in [lo, hi] (first > last: none).
void within(std::int64_t start, std::int64_t step, std::int64_t lo, std::int64_t hi, std::int64_t& first,
            std::int64_t& last) {
    if (step == 0) {
        if (start < lo || start > hi) last = first - 1;
        return;
    }
    const std::int64_t a = step > 0 ? ceilDiv(lo - start, step) : ceilDiv(hi - start, step);
    const std::int64_t b = step > 0 ? floorDiv(hi - start, step) : floorDiv(lo - start, step);
    first = std::max(first, a);
    last = std::min(last, b);
}

// pixman walks each row in 16.16 fixed point: a mapping whose coordinates come near its bounds
// anywhere on `at` is left to it.
bool fitsFixedPoint(const pixman_transform_t& t, const SDL_Rect& at) {
    constexpr double kSafe = 1 << 14;  // pixels: far beyond any picture, far within 16.16's range
    if (!(std::abs(at.x) < kSafe && std::abs(at.y) < kSafe && at.w < kSafe && at.h < kSafe)) return false;
    for (int corner = 0; corner < 4; ++corner) {
        const double x = at.x + (corner & 1 ? at.w : 0), y = at.y + (corner & 2 ? at.h : 0);
        for (int row = 0; row < 2; ++row) {
            const double v = (t.matrix[row][0] * x + t.matrix[row][1] * y + t.matrix[row][2]) / 65536.0;
            if (!(std::abs(v) < kSafe)) return false;
        }
    }
    return t.matrix[2][0] == 0 && t.matrix[2][1] == 0 && t.matrix[2][2] == pixman_fixed_1;
}

// `n` frame pixels from `to` on, each over the picture pixel at (cx, cy) >> 16, then a step on. Four
// at a time where it can: their picture pixels found in 16-bit lanes (coordinates and the stride
// below 2^15; within the picture the coordinates fit 32 bits) and blended as four, so where the
// picture is opaque or clear costs no guess a pixel.
void sampleRow(const Pixels& from, std::int64_t cx, std::int64_t cy, std::int64_t ux, std::int64_t uy,
               Uint32* to, int n, Uint8 alpha) {
    int i = 0;
#ifdef __SSE2__
    if (from.stride < (1 << 15)) {
        const __m128i alpha16 = _mm_set1_epi16(static_cast<short>(alpha));
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
        const __m128i rows = _mm_set1_epi32(from.stride << 16 | 1), high = _mm_set1_epi32(-65536);
        auto lanes = [](std::int64_t c, std::int64_t step) {
            return _mm_setr_epi32(static_cast<int>(c), static_cast<int>(c + step),
                                  static_cast<int>(c + 2 * step), static_cast<int>(c + 3 * step));
        };
        __m128i x4 = lanes(cx, ux), y4 = lanes(cy, uy);
        const __m128i stepX = _mm_set1_epi32(static_cast<int>(4 * ux)),
                      stepY = _mm_set1_epi32(static_cast<int>(4 * uy));
        alignas(16) std::int32_t at[4];
        for (; i + 4 <= n; i += 4) {
            const __m128i yx = _mm_or_si128(_mm_and_si128(y4, high), _mm_srli_epi32(x4, 16));
            _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_madd_epi16(yx, rows));
            const __m128i s =
                _mm_setr_epi32(static_cast<int>(from.at[at[0]]), static_cast<int>(from.at[at[1]]),
                               static_cast<int>(from.at[at[2]]), static_cast<int>(from.at[at[3]]));
            put4(s, to + i, alpha, alpha16, opaque);
            x4 = _mm_add_epi32(x4, stepX);
            y4 = _mm_add_epi32(y4, stepY);
        }
        cx += i * ux;
        cy += i * uy;
    }
#endif
    for (; i < n; ++i, cx += ux, cy += uy)
        blendOne(from.at[(cy >> 16) * from.stride + (cx >> 16)], to[i], alpha);
}

}  // namespace

bool sampleNearest(const Pixels& from, const pixman_transform_t& toPicture, int x, int y, Uint8 alpha,
                   SDL_Surface* frame, const SDL_Rect& at) {
    if (at.w <= 0 || at.h <= 0) return true;
    const SDL_Rect local{at.x - x, at.y - y, at.w, at.h};
    if (!fitsFixedPoint(toPicture, local)) return false;
    const std::int64_t ux = toPicture.matrix[0][0], uy = toPicture.matrix[1][0];
    const std::int64_t right = static_cast<std::int64_t>(from.w) << 16,
                       bottom = static_cast<std::int64_t>(from.h) << 16;
    // The first row's first pixel centre, rounded as pixman rounds it; each pixel and each row on
    // adds a column of the matrix, exactly as pixman's own walk and its rounding of each row's start
    // (the centre's fraction stays, so the rounding does too).
    pixman_vector_t v{{pixman_int_to_fixed(local.x) + pixman_fixed_1 / 2,
                       pixman_int_to_fixed(local.y) + pixman_fixed_1 / 2, pixman_fixed_1}};
    if (!pixman_transform_point_3d(&toPicture, &v)) return false;
    std::int64_t rowX = v.vector[0], rowY = v.vector[1];
    const std::int64_t vx = toPicture.matrix[0][1], vy = toPicture.matrix[1][1];
    for (int r = 0; r < at.h; ++r, rowX += vx, rowY += vy) {
        // A pixel takes picture pixel floor((c - 1/65536) / 65536) of each coordinate c: inside the
        // picture while 1 <= c <= size * 65536.
        std::int64_t first = 0, last = at.w - 1;
        within(rowX, ux, 1, right, first, last);
        within(rowY, uy, 1, bottom, first, last);
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame->pixels) +
                                              static_cast<std::ptrdiff_t>(at.y + r) * frame->pitch) +
                    at.x;
        sampleRow(from, rowX + first * ux - 1, rowY + first * uy - 1, ux, uy, row + first,
                  static_cast<int>(last + 1 - first), alpha);
    }
    return true;
}

}  // namespace stage::render
