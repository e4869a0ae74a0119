// What composites a picture fastest: SDL's blitters (what the renderer had) beside pixman's, one
// operation at a time on the 320x360 frame. Each pair runs side by side in one process, in
// alternating blocks. (Whole frames drawn both ways were measured while the renderer could still
// draw them with SDL alone: docs/renderer.md.)
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "stage/Director.h"

namespace {

// A 200x150 picture like the benchmarks' art: a gradient, opaque or with a half-clear edge.
struct Picture {
    // The same gradient twice: `straight` keeps colour and alpha separate as SDL's blending
    // expects, `premultiplied` has colour already multiplied by alpha as pixman's operators
    // expect. `image` only borrows the vector's memory, so the vector must not be resized once
    // `image` exists.
    SDL_Surface* straight = nullptr;
    std::vector<std::uint32_t> premultiplied;
    pixman_image_t* image = nullptr;
    Picture(int w, int h, bool opaque) {
        straight = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!straight) throw std::runtime_error("bench: no surface");
        premultiplied.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            // Rows are stepped by `pitch`, in bytes, since SDL may pad a row beyond w * 4.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(straight->pixels) +
                                                         y * straight->pitch);
            for (int x = 0; x < w; ++x) {
                std::uint32_t r = static_cast<std::uint32_t>(x * 255 / w),
                              g = static_cast<std::uint32_t>(y * 255 / h);
                bool edge = !opaque && (x < 8 || y < 8 || x >= w - 8 || y >= h - 8);
                std::uint32_t a = edge ? 128 : 255;
                row[x] = a << 24 | r << 16 | g << 8 | 0x40;
                // Adding 127 rounds the division to nearest: 0x40 (64) at alpha 128 gives (8192 +
                // 127) / 255 = 32.
                auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                premultiplied[static_cast<std::size_t>(y) * w + x] =
                    a << 24 | mul(r) << 16 | mul(g) << 8 | mul(0x40);
            }
        }
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, premultiplied.data(), w * 4);
    }
    ~Picture() {
        // Runs before the members are destroyed, so the image goes while its pixels still exist.
        pixman_image_unref(image);
        SDL_FreeSurface(straight);
    }
};

// One pixel buffer seen by both libraries. `surface` must stay declared before `image`, whose
// initialiser reads its pixels and pitch.
struct Frame {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 360, 32, SDL_PIXELFORMAT_ARGB8888);
    pixman_image_t* image = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, 320, 360, static_cast<std::uint32_t*>(surface->pixels), surface->pitch);
    // An opaque ground reads the same straight or premultiplied, so both libraries can blend onto
    // it.
    Frame() { SDL_FillRect(surface, nullptr, 0xff336699); }
    ~Frame() {
        pixman_image_unref(image);
        SDL_FreeSurface(surface);
    }
};

enum class Op { Copy, Over, Faded, Tinted, Nearest, Bilinear };

// Builds one source and one target, prepares the same operation for each library, then hands both
// as closures to `sideBySide`. Setup stays outside the closures and so outside the timing.
void compare(benchmark::State& state, Op op, double scale) {
    Frame frame;
    Picture pic(200, 150, op == Op::Copy);
    SDL_SetSurfaceBlendMode(pic.straight, op == Op::Copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (op == Op::Faded) SDL_SetSurfaceAlphaMod(pic.straight, 128);
    if (op == Op::Tinted) SDL_SetSurfaceColorMod(pic.straight, 255, 200, 120);
    const int w = static_cast<int>(200 * scale), h = static_cast<int>(150 * scale);
    // Centred and wholly inside the frame, so nothing is clipped: scale 1.5 gives 300x225 at (10,
    // 67), 0.75 gives 150x112 at (85, 124).
    SDL_Rect dst{(320 - w) / 2, (360 - h) / 2, w, h};
    pixman_image_t* mask = nullptr;
    if (op == Op::Faded) {
        // pixman colours have 16 bits a channel; 128 * 257 = 0x8080 widens the 8-bit 128 that
        // SDL's alpha mod gets.
        pixman_color_t half{0, 0, 0, 128 * 257};
        mask = pixman_image_create_solid_fill(&half);
    }
    if (scale != 1) {
        pixman_transform_t t;
        // pixman's transform maps destination to source, hence the inverse: at scale 1.5 each
        // destination pixel steps 0.667 of a source pixel.
        pixman_transform_init_scale(&t, pixman_double_to_fixed(1 / scale), pixman_double_to_fixed(1 / scale));
        pixman_image_set_transform(pic.image, &t);
        pixman_image_set_filter(
            pic.image, op == Op::Bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    // The tint has no pixman operation of its own: the renderer multiplies it into a scratch copy.
    std::vector<std::uint32_t> scratch(pic.premultiplied.size());
    pixman_image_t* tinted = pixman_image_create_bits(PIXMAN_a8r8g8b8, 200, 150, scratch.data(), 200 * 4);
    auto sdl = [&] {
        // SDL writes the clipped rectangle back into its argument, so each run passes a fresh
        // copy.
        SDL_Rect to = dst;
        if (scale == 1)
            SDL_BlitSurface(pic.straight, nullptr, frame.surface, &to);
        else
            SDL_BlitScaled(pic.straight, nullptr, frame.surface, &to);
        benchmark::ClobberMemory();
    };
    auto pix = [&] {
        pixman_image_t* from = pic.image;
        if (op == Op::Tinted) {
            auto mul = [](std::uint32_t c, std::uint32_t t) {
                // Rounded division by 255 without dividing: 200 * 200 gives 40128, plus 156 is
                // 40284, shifted to 157 (40000 / 255 = 156.9).
                std::uint32_t v = c * t + 128;
                return (v + (v >> 8)) >> 8;
            };
            // The tint is redone on every run, so its cost counts in pixman's figure. Alpha is
            // kept, and as no factor exceeds 255 the colours stay valid premultiplied values.
            for (std::size_t i = 0; i < scratch.size(); ++i) {
                std::uint32_t p = pic.premultiplied[i];
                scratch[i] = (p & 0xff000000) | mul((p >> 16) & 0xff, 255) << 16 |
                             mul((p >> 8) & 0xff, 200) << 8 | mul(p & 0xff, 120);
            }
            from = tinted;
        }
        // A null mask means none; only Faded has one.
        pixman_image_composite32(op == Op::Copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, from, mask, frame.image, 0,
                                 0, 0, 0, dst.x, dst.y, dst.w, dst.h);
        benchmark::ClobberMemory();
    };
    // The closures capture locals by reference, so the images are released only after this
    // returns. A `pixman_over_sdl` below 1 means pixman was faster.
    bench::sideBySide(state, "sdl", sdl, "pixman", pix);
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(tinted);
}

void BM_Composite_Copy(benchmark::State& s) {
    compare(s, Op::Copy, 1);
}
void BM_Composite_Over(benchmark::State& s) {
    compare(s, Op::Over, 1);
}
void BM_Composite_Faded(benchmark::State& s) {
    compare(s, Op::Faded, 1);
}
void BM_Composite_Tinted(benchmark::State& s) {
    compare(s, Op::Tinted, 1);
}
void BM_Composite_Nearest_0_75(benchmark::State& s) {
    compare(s, Op::Nearest, 0.75);
}
void BM_Composite_Nearest_1_5(benchmark::State& s) {
    compare(s, Op::Nearest, 1.5);
}
// SDL's blitter has no filtered scaling with blending: beside pixman's bilinear it scales nearest.
void BM_Composite_Bilinear_1_5(benchmark::State& s) {
    compare(s, Op::Bilinear, 1.5);
}

}  // namespace

// The count is fixed because an iteration is a pair of blocks: at the default block of 40, 60
// iterations make 2400 runs of each side.
BENCHMARK(BM_Composite_Copy)->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Composite_Over)->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Composite_Faded)->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Composite_Tinted)->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Composite_Nearest_0_75)->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Composite_Nearest_1_5)->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Composite_Bilinear_1_5)->Iterations(60)->Unit(benchmark::kMicrosecond);
