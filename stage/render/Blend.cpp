#include "stage/render/Blend.h"

#include <algorithm>
#include <cstring>

namespace stage::render {

namespace {

#ifdef __SSE2__
// Four channels of two pixels at once, in 16-bit lanes: (x * a + 128) * 257 >> 16 is pixman's
// rounding, a saturating add its sum.
inline __m128i multiply(__m128i x, __m128i a) {
    return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80)),
                           _mm_set1_epi16(0x101));
}

inline __m128i alphas(__m128i x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Four pixels of `s` (already at their opacity) over four of `d`.
inline __m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), ff = _mm_set1_epi16(0xff);
    const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    const __m128i lo = _mm_adds_epu16(multiply(dLo, _mm_xor_si128(alphas(sLo), ff)), sLo);
    const __m128i hi = _mm_adds_epu16(multiply(dHi, _mm_xor_si128(alphas(sHi), ff)), sHi);
    return _mm_packus_epi16(lo, hi);
}

inline __m128i times4(__m128i s, __m128i alpha16) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(multiply(_mm_unpacklo_epi8(s, zero), alpha16),
                            multiply(_mm_unpackhi_epi8(s, zero), alpha16));
}
#endif

// One row of `from` over `to`: whole pixels where `from` is opaque, untouched where it is clear.
void blendRow(const Uint32* from, Uint32* to, int w, Uint32 alpha) {
    int x = 0;
#ifdef __SSE2__
    const __m128i alpha16 = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= w; x += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        if (alpha != 255) s = times4(s, alpha16);
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128()));
        if (clear == 0xffff) continue;
        auto* out = reinterpret_cast<__m128i*>(to + x);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xffff) {
            _mm_storeu_si128(out, s);
            continue;
        }
        _mm_storeu_si128(out, over4(s, _mm_loadu_si128(out)));
    }
#endif
    for (; x < w; ++x) {
        Uint32 s = from[x];
        if (alpha != 255) s = timesAlpha(s, alpha);
        if (s == 0) continue;
        to[x] = (s >> 24) == 0xff ? s : overPixel(s, to[x]);
    }
}

}  // namespace

void copyPixels(Source from, Span to, int w, int h) {
    for (int y = 0; y < h; ++y)
        std::memcpy(to.at + static_cast<std::ptrdiff_t>(y) * to.stride,
                    from.at + static_cast<std::ptrdiff_t>(y) * from.stride, static_cast<std::size_t>(w) * 4);
}

void blendPixels(Source from, Span to, int w, int h, Uint8 alpha) {
    if (alpha == 0) return;
    for (int y = 0; y < h; ++y)
        blendRow(from.at + static_cast<std::ptrdiff_t>(y) * from.stride,
                 to.at + static_cast<std::ptrdiff_t>(y) * to.stride, w, alpha);
}

void fillPixels(Uint32 color, Span to, int w, int h, bool over) {
    for (int y = 0; y < h; ++y) {
        Uint32* row = to.at + static_cast<std::ptrdiff_t>(y) * to.stride;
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
        for (; x < w; ++x) row[x] = overPixel(color, row[x]);
    }
}

}  // namespace stage::render
