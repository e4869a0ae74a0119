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

// One pixel of each, for walks that pick their own source pixels: inline, as they run once a pixel.
inline Uint32 timesAlpha(Uint32 s, Uint32 alpha) {
    auto half = [alpha](Uint32 x) {
        const Uint32 t = (x & 0x00ff00ff) * alpha + 0x00800080;
        return ((t + ((t >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
    };
    return half(s) | (half(s >> 8) << 8);
}

inline Uint32 overPixel(Uint32 s, Uint32 d) {
#ifdef __SSE2__
    // (x * a + 128) * 257 >> 16 is pixman's rounding, a saturating add its sum.
    const __m128i zero = _mm_setzero_si128();
    const __m128i s16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(s)), zero);
    const __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), zero);
    const __m128i ia = _mm_xor_si128(_mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)), _mm_set1_epi16(0xff));
    const __m128i t = _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(d16, ia), _mm_set1_epi16(0x80)),
                                      _mm_set1_epi16(0x101));
    return static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_adds_epu16(t, s16), zero)));
#else
    const Uint32 ia = (s >> 24) ^ 0xff;
    auto half = [ia](Uint32 x, Uint32 y) {
        Uint32 t = (x & 0x00ff00ff) * ia + 0x00800080;
        t = ((t + ((t >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
        t += y & 0x00ff00ff;
        t |= 0x10000100 - ((t >> 8) & 0x00ff00ff);
        return t & 0x00ff00ff;
    };
    return half(d, s) | (half(d >> 8, s >> 8) << 8);
#endif
}

}  // namespace stage::render
