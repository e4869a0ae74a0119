/*
 * Copies, blends and fills rectangles of 32-bit premultiplied pixels row by row, stepping each
 * side by its own stride. With SSE2 a row is done in groups, and the pixels left over go one at a
 * time through the header's scalar helpers, which must round alike or a seam would show where the
 * groups end. Nothing is clipped here: callers pass rectangles that lie within both buffers.
 */
#include "stage/render/Blend.h"

#include <algorithm>
#include <cstring>

namespace stage::render {

namespace {

// One row of `from` over `to`: whole pixels where `from` is opaque, untouched where it is clear.
void blendRow(const Uint32* from, Uint32* to, int w, Uint32 alpha) {
    int x = 0;
#ifdef __SSE2__
    const __m128i alpha16 = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    // Stops while four whole pixels remain, so nothing past w is read or written: a width of 7
    // takes one group here and three single pixels below.
    for (; x + 4 <= w; x += 4)
        put4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), to + x, alpha, alpha16, opaque);
#endif
    for (; x < w; ++x) blendOne(from[x], to[x], alpha);
}

}  // namespace

// The rows must not overlap, as memcpy requires.
void copyPixels(Source from, Span to, int w, int h) {
    for (int y = 0; y < h; ++y)
        std::memcpy(to.at + static_cast<std::ptrdiff_t>(y) * to.stride,
                    from.at + static_cast<std::ptrdiff_t>(y) * from.stride, static_cast<std::size_t>(w) * 4);
}

void blendPixels(Source from, Span to, int w, int h, Uint8 alpha) {
    if (alpha == 0) return;
    if (w < 4) {
        // A picture's soft side edges, a pixel or two wide: one loop down them, not a call a row,
        // two pixels of each row at once.
#ifdef __SSE2__
        const __m128i alpha16 = _mm_set1_epi16(static_cast<short>(alpha));
#endif
        for (int y = 0; y < h; ++y) {
            const Uint32* f = from.at + static_cast<std::ptrdiff_t>(y) * from.stride;
            Uint32* t = to.at + static_cast<std::ptrdiff_t>(y) * to.stride;
            int x = 0;
#ifdef __SSE2__
            if (w >= 2) {
                const __m128i zero = _mm_setzero_si128();
                __m128i s = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(f)), zero);
                // Premultiplied pixels fade by scaling all four channels, alpha included.
                if (alpha != 255) s = multiply(s, alpha16);
                auto* at = reinterpret_cast<__m128i*>(t);
                const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(at), zero);
                // Stores just the low 8 bytes, two pixels. No test for clear or opaque is needed:
                // the arithmetic gives back d for a clear pixel and s for an opaque one.
                _mm_storel_epi64(at, _mm_packus_epi16(over2(s, d), zero));
                x = 2;
            }
#endif
            for (; x < w; ++x) blendOne(f[x], t[x], alpha);
        }
        return;
    }
    for (int y = 0; y < h; ++y)
        blendRow(from.at + static_cast<std::ptrdiff_t>(y) * from.stride,
                 to.at + static_cast<std::ptrdiff_t>(y) * to.stride, w, alpha);
}

void fillPixels(Uint32 color, Span to, int w, int h, bool over) {
    for (int y = 0; y < h; ++y) {
        Uint32* row = to.at + static_cast<std::ptrdiff_t>(y) * to.stride;
        // An opaque colour over anything is that colour, so it needs no blending.
        if (!over || (color >> 24) == 0xff) {
            std::fill_n(row, w, color);
            continue;
        }
        if (color == 0) continue;
        int x = 0;
#ifdef __SSE2__
        const __m128i s = _mm_set1_epi32(static_cast<int>(color));
        for (; x + 4 <= w; x += 4) {
            auto* at = reinterpret_cast<__m128i*>(row + x);
            _mm_storeu_si128(at, over4(s, _mm_loadu_si128(at)));
        }
#endif
        // For example, 0x80000000 over white keeps 127/255 of each channel and adds its own,
        // giving 0xff7f7f7f.
        for (; x < w; ++x) row[x] = overPixel(color, row[x]);
    }
}

}  // namespace stage::render
