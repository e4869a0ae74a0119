/*
 * Writes a frame into a window's surface, whole or box by box. present() decides how much is due
 * from the force flag, the remembered window size and the list of changes, paints the bars when
 * forced or resized, then either lets SDL scale the frame or has widen() write blocks straight
 * into the window's pixels. forget() spoils the remembered size, so the next present counts as
 * resized and copies everything, bars included.
 */
#include "stage/render/Present.h"

#include <SDL.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>

namespace stage::render {

namespace {

// Both rows of a 2x block written at once from the frame's row, four pixels at a time: the window's
// rows are never read back.
void widenRowTwice(const std::uint32_t* src, int w, std::uint32_t* first, std::uint32_t* second) {
    std::ptrdiff_t x = 0;
#ifdef __SSE2__
    for (; x + 4 <= w; x += 4) {
        // Pixels A B C D become A A B B and C C D D. Loads and stores are unaligned, since a
        // changed box may start at any column.
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        __m128i lo = _mm_unpacklo_epi32(v, v), hi = _mm_unpackhi_epi32(v, v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(first + 2 * x), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(first + 2 * x + 4), hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(second + 2 * x), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(second + 2 * x + 4), hi);
    }
#endif
    // The last w % 4 pixels, or the whole row without SSE2.
    for (; x < w; ++x) first[2 * x] = first[2 * x + 1] = second[2 * x] = second[2 * x + 1] = src[x];
}

}  // namespace

void Presenter::forget() {
    presentedW_ = presentedH_ = -1;
}

bool Presenter::present(const SDL_Surface& frame, SDL_Surface& win, const Placement& at, bool force,
                        const Renderer::Changed& changed) {
    const bool resized = win.w != presentedW_ || win.h != presentedH_;
    const bool whole = force || resized || changed.whole;
    // Cleared before the early return, so sent() never repeats the rectangles of an earlier
    // present.
    sent_.clear();
    if (!whole && changed.boxes.empty()) return false;
    presentedW_ = win.w;
    presentedH_ = win.h;
    if (force || resized) blackBars(win, at);
    // The frame's pixels are 0xAARRGGBB; a window of the same layout (alpha or not) takes them as
    // they are, each one widened into a block of whole pixels.
    const SDL_PixelFormat* f = win.format;
    const bool sameLayout =
        f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000 && f->Gmask == 0x0000ff00 && f->Bmask == 0x000000ff;
    // SDL converts or shrinks here and draws the whole frame even for one small box, so `sent_`
    // stays empty. This comes before the lock because SDL must not blit to a locked surface.
    if (at.scale < 1 || !sameLayout) {
        SDL_Rect dst{at.x, at.y, at.w, at.h};
        SDL_BlitScaled(const_cast<SDL_Surface*>(&frame), nullptr, &win, &dst);
        return true;
    }
    if (SDL_MUSTLOCK(&win)) SDL_LockSurface(&win);
    if (whole) {
        widen(frame, win, at, {0, 0, frame.w, frame.h});
    } else {
        const SDL_Rect all{0, 0, frame.w, frame.h};
        for (const auto& b : changed.boxes) {
            const SDL_Rect box{b[0], b[1], b[2], b[3]};
            SDL_Rect part;
            // widen() does no clipping, so a box reaching past the frame is cut to it first.
            if (!SDL_IntersectRect(&box, &all, &part)) continue;
            widen(frame, win, at, part);
            // With the frame at (40, 20) and scale 3, the part {10, 5, 8, 2} is reported as {70,
            // 35, 24, 6}.
            sent_.push_back(
                {at.x + part.x * at.scale, at.y + part.y * at.scale, part.w * at.scale, part.h * at.scale});
        }
    }
    if (SDL_MUSTLOCK(&win)) SDL_UnlockSurface(&win);
    return true;
}

// Only the bars around the frame: the frame's own pixels are all written after.
void Presenter::blackBars(SDL_Surface& win, const Placement& at) {
    const Uint32 black = SDL_MapRGB(win.format, 0, 0, 0);
    // Top and bottom take the full width, the sides only the frame's height, so no corner is
    // filled twice. A frame as large as the window gives bars of size 0, which are skipped.
    const SDL_Rect bars[4] = {{0, 0, win.w, at.y},
                              {0, at.y + at.h, win.w, win.h - at.y - at.h},
                              {0, at.y, at.x, at.h},
                              {at.x + at.w, at.y, win.w - at.x - at.w, at.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(&win, &bar, black);
}

void Presenter::widen(const SDL_Surface& frame, SDL_Surface& win, const Placement& at, const SDL_Rect& part) {
    const int n = at.scale, w = part.w;
    for (int y = part.y; y < part.y + part.h; ++y) {
        const auto* src =
            reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(frame.pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * frame.pitch) +
            part.x;
        auto* first =
            reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(win.pixels) +
                                             static_cast<std::ptrdiff_t>(at.y + y * n) * win.pitch) +
            at.x + static_cast<std::ptrdiff_t>(part.x) * n;
        if (n == 2) {
            widenRowTwice(src, w, first,
                          reinterpret_cast<std::uint32_t*>(reinterpret_cast<Uint8*>(first) + win.pitch));
            continue;
        }
        if (n == 1)
            std::copy(src, src + w, first);
        else
            for (std::ptrdiff_t x = 0; x < w; ++x) std::fill(first + x * n, first + (x + 1) * n, src[x]);
        // The other n - 1 rows of the block repeat the finished first one; with n == 1 there are
        // none.
        for (int k = 1; k < n; ++k)
            std::copy(first, first + static_cast<std::ptrdiff_t>(w) * n,
                      reinterpret_cast<std::uint32_t*>(reinterpret_cast<Uint8*>(first) +
                                                       static_cast<std::ptrdiff_t>(k) * win.pitch));
    }
}

}  // namespace stage::render
