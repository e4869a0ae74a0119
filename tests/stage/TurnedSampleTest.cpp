// Turned pictures are drawn by our own nearest-pixel walk; it must give pixman's pixels exactly, as
// kept turned copies are made by pixman and a picture is drawn either way from frame to frame.
#include <SDL.h>
#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <random>
#include <vector>

#include "stage/render/TurnedSample.h"

namespace {

using stage::render::Pixels;
using stage::render::sampleNearest;

// Each run draws one picture through one mapping into two frames, ours with sampleNearest and
// theirs with pixman, and allows no differing pixel.
TEST(TurnedSampleTest, EveryPixelIsPixmansForAnyTurnScaleOpacityAndPlace) {
    // The fixed seed makes a failing run number reproducible.
    std::mt19937 rng(29);
    constexpr int kW = 37, kH = 23, kFrameW = 120, kFrameH = 90;
    std::vector<Uint32> picture(kW * kH);
    // About a quarter of the pixels are clear, a quarter opaque (3/4 * 1/3) and the rest take a
    // random alpha.
    for (auto& p : picture) {
        // Premultiplied: clear, opaque and translucent pixels alike.
        const Uint32 a = rng() % 4 == 0 ? 0 : rng() % 3 == 0 ? 255 : rng() % 256;
        // Taking the remainder by a + 1 keeps each channel at or below alpha, as premultiplied
        // colour requires; alpha 0 gives 0 in all channels.
        auto c = [&] { return static_cast<Uint32>(rng() % (a + 1)); };
        p = a << 24 | c() << 16 | c() << 8 | c();
    }
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(ours && theirs);
    // pixman draws straight into the surface's memory, so the surface must outlive this image.
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrameW, kFrameH,
                                                      static_cast<uint32_t*>(theirs->pixels), theirs->pitch);
    // The stride here is in bytes, 37 * 4 = 148, while Pixels below is given 37.
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, picture.data(), kW * 4);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int run = 0; run < 400; ++run) {
        SCOPED_TRACE(run);
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x) {
                // Both frames start from the same opaque noise, so a difference can only come from
                // the drawing.
                const Uint32 back = 0xff000000 | static_cast<Uint32>(rng() & 0xffffff);
                // Indexing by kFrameW relies on rows without padding: 120 pixels of 4 bytes, a
                // pitch of 480.
                static_cast<Uint32*>(ours->pixels)[y * kFrameW + x] = back;
                static_cast<Uint32*>(theirs->pixels)[y * kFrameW + x] = back;
            }
        const double angle = unit(rng) * 2 * M_PI, scale = 0.4 + unit(rng) * 2.5;
        pixman_f_transform_t f{};
        // The matrix maps frame to picture, hence the division: at scale 2 one frame pixel moves
        // half a picture pixel.
        f.m[0][0] = std::cos(angle) / scale, f.m[0][1] = -std::sin(angle) / scale;
        f.m[1][0] = std::sin(angle) / scale, f.m[1][1] = std::cos(angle) / scale;
        f.m[0][2] = unit(rng) * 60 - 30, f.m[1][2] = unit(rng) * 60 - 30;
        f.m[2][2] = 1;
        if (run % 7 == 0) f.m[0][1] = 0, f.m[1][0] = 0;  // upright: steps along one axis only
        pixman_transform_t t;
        // Both sides get this same fixed-point matrix, so rounding in the conversion cannot set
        // them apart.
        ASSERT_TRUE(pixman_transform_from_pixman_f_transform(&t, &f));
        const int ox = static_cast<int>(rng() % 40) - 20, oy = static_cast<int>(rng() % 40) - 20;
        const SDL_Rect at{static_cast<int>(rng() % 30), static_cast<int>(rng() % 30),
                          60 + static_cast<int>(rng() % 60), 30 + static_cast<int>(rng() % 60)};
        // The random rectangle may pass the frame's edge: x 29 with width 119 is cut to 120 - 29 =
        // 91.
        const SDL_Rect inFrame{at.x, at.y, std::min(at.w, kFrameW - at.x), std::min(at.h, kFrameH - at.y)};
        const Uint8 alpha = run % 3 == 0 ? 255 : static_cast<Uint8>(rng() % 256);
        ASSERT_TRUE(sampleNearest(Pixels{picture.data(), kW, kH, kW}, t, ox, oy, alpha, ours, inFrame));
        pixman_image_set_transform(source, &t);
        pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
        // Times 257 widens 8 bits to 16 exactly: 255 becomes 65535 and 128 becomes 32896.
        pixman_color_t c{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
        pixman_image_t* mask = alpha == 255 ? nullptr : pixman_image_create_solid_fill(&c);
        // Subtracting ox and oy gives pixman the offset that sampleNearest took as arguments:
        // frame x 10 with ox -5 reads the mapping at 15.
        pixman_image_composite32(PIXMAN_OP_OVER, source, mask, target, inFrame.x - ox, inFrame.y - oy, 0, 0,
                                 inFrame.x, inFrame.y, inFrame.w, inFrame.h);
        if (mask) pixman_image_unref(mask);
        // The whole frame is compared, so a pixel touched outside inFrame counts too; only the
        // first difference is remembered for the message.
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x)
                if (static_cast<Uint32*>(ours->pixels)[y * kFrameW + x] !=
                        static_cast<Uint32*>(theirs->pixels)[y * kFrameW + x] &&
                    differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        ASSERT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << "), angle " << angle
                                << ", scale " << scale << ", alpha " << int(alpha);
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
}

// A mapping far off the picture is left to pixman (its walk would overflow ours), nothing drawn.
TEST(TurnedSampleTest, AMappingFarOffIsRefusedWithNothingDrawn) {
    Uint32 pixel = 0xff123456;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(frame, nullptr);
    SDL_FillRect(frame, nullptr, 0xff000000);
    pixman_transform_t far;
    pixman_transform_init_identity(&far);
    // 30000 still fits the 16.16 format, whose whole part ends at 32767, so the refusal is about
    // distance from the one-pixel picture.
    far.matrix[0][2] = pixman_int_to_fixed(30000);
    EXPECT_FALSE(sampleNearest(Pixels{&pixel, 1, 1, 1}, far, 0, 0, 255, frame, {0, 0, 4, 4}));
    EXPECT_EQ(static_cast<Uint32*>(frame->pixels)[0], 0xff000000u);
    SDL_FreeSurface(frame);
}

}  // namespace
