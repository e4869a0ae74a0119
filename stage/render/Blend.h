#pragma once
#include <SDL.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstdint>

namespace stage::render {

// Rectangles of premultiplied pixels drawn one to one, with pixman's arithmetic to the bit (its
// rounding of products, its saturating sums) but without a pixman call for each: a frame draws a
// few hundred small rectangles, and pixman's set-up for each (regions, the search for a fast path)
// cost more than the pixels. `stride`s count pixels.
struct Span {
    Uint32* at;
    int stride;
};
struct Source {
    const Uint32* at;
    int stride;
};

// Each pixel of `from` put in place of the frame's.
void copyPixels(Source from, Span to, int w, int h);
// `from` over the frame at full opacity or `alpha`.
void blendPixels(Source from, Span to, int w, int h, Uint8 alpha);
// One premultiplied colour: put in place (`over` false) or over the frame.
void fillPixels(Uint32 color, Span to, int w, int h, bool over);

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

// Two pixels of `s` over two of `d`, each channel in a 16-bit lane.
inline __m128i over2(__m128i s, __m128i d) {
    return _mm_adds_epu16(multiply(d, _mm_xor_si128(alphas(s), _mm_set1_epi16(0xff))), s);
}

// Four pixels of `s` (already at their opacity) over four of `d`.
inline __m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(over2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                            over2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
}

// Four pixels of `s` at their opacity.
inline __m128i times4(__m128i s, __m128i alpha16) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(multiply(_mm_unpacklo_epi8(s, zero), alpha16),
                            multiply(_mm_unpackhi_epi8(s, zero), alpha16));
}

// Four pixels of `s` over four of the frame at `to`, at full opacity or `alpha` (`alpha16` in each
// lane): stored whole where all four are opaque, left alone where all are clear.
inline void put4(__m128i s, Uint32* to, Uint32 alpha, __m128i alpha16, __m128i opaque) {
    if (alpha != 255) s = times4(s, alpha16);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xffff) return;
    auto* out = reinterpret_cast<__m128i*>(to);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xffff) {
        _mm_storeu_si128(out, s);
        return;
    }
    _mm_storeu_si128(out, over4(s, _mm_loadu_si128(out)));
}
#endif

// Two channels of a pixel at once (red and blue, or alpha and green) times `a`: pixman's C arithmetic.
inline Uint32 mulRb(Uint32 x, Uint32 a) {
    const Uint32 t = (x & 0x00ff00ff) * a + 0x00800080;
    return ((t + ((t >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
}

// One pixel of each, for walks that pick their own source pixels: inline, as they run once a pixel.
inline Uint32 timesAlpha(Uint32 s, Uint32 alpha) {
    return mulRb(s, alpha) | (mulRb(s >> 8, alpha) << 8);
}

inline Uint32 overPixel(Uint32 s, Uint32 d) {
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i s16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(s)), zero);
    const __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), zero);
    return static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(over2(s16, d16), zero)));
#else
    const Uint32 ia = (s >> 24) ^ 0xff;
    // A channel pair of d at 1 - alpha, plus s's, saturated.
    auto half = [ia](Uint32 x, Uint32 y) {
        Uint32 t = mulRb(x, ia) + (y & 0x00ff00ff);
        t |= 0x10000100 - ((t >> 8) & 0x00ff00ff);
        return t & 0x00ff00ff;
    };
    return half(d, s) | (half(d >> 8, s >> 8) << 8);
#endif
}

// One pixel of `s` over one of the frame at full opacity or `alpha`: left alone where it is clear.
inline void blendOne(Uint32 s, Uint32& to, Uint32 alpha) {
    if (alpha != 255) s = timesAlpha(s, alpha);
    if (s == 0) return;
    to = (s >> 24) == 0xff ? s : overPixel(s, to);
}

}  // namespace stage::render
