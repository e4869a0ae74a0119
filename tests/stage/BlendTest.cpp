// The frame's rectangles are copied, blended and filled by our own loops; every pixel must be the one
// pixman's composite makes, as the renderer's pictures were made with it and kept copies still are.
#include <SDL.h>
#include <gtest/gtest.h>
#include <pixman.h>

#include <random>
#include <vector>

#include "stage/render/Blend.h"

namespace {

using namespace stage::render;

constexpr int kW = 37, kH = 11;  // rows not a multiple of the four pixels done at once

std::vector<Uint32> premultipliedNoise(std::mt19937& rng) {
    std::vector<Uint32> p(kW * kH);
    for (auto& v : p) {
        const Uint32 kind = rng() % 4;
        const Uint32 a = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
        auto c = [&] { return static_cast<Uint32>(rng() % (a + 1)); };
        v = a << 24 | c() << 16 | c() << 8 | c();
    }
    // Whole runs of four opaque and four clear pixels, which the loops take as blocks.
    for (int x = 0; x < 8; ++x) p[x] = 0xff000000 | (rng() & 0xffffff);
    for (int x = 8; x < 16; ++x) p[kW + x] = 0;
    return p;
}

int differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(BlendTest, CopiesBlendsAndFillsAsPixmanComposites) {
    std::mt19937 rng(7);
    for (int run = 0; run < 300; ++run) {
        SCOPED_TRACE(run);
        auto src = premultipliedNoise(rng), ours = premultipliedNoise(rng);
        for (auto& v : ours) v |= 0xff000000;  // the frame is opaque
        auto theirs = ours;
        pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, theirs.data(), kW * 4);
        pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, src.data(), kW * 4);
        const int what = run % 3;
        // Every width from one pixel to the whole row, four at a time and the pixels left over.
        const int w = 1 + run / 3 % kW;
        const Uint8 alpha = run % 2 ? 255 : static_cast<Uint8>(rng() % 256);
        if (what == 0) {
            blendPixels({src.data(), kW}, {ours.data(), kW}, w, kH, alpha);
            pixman_color_t c{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
            pixman_image_t* mask = alpha == 255 ? nullptr : pixman_image_create_solid_fill(&c);
            pixman_image_composite32(PIXMAN_OP_OVER, from, mask, to, 0, 0, 0, 0, 0, 0, w, kH);
            if (mask) pixman_image_unref(mask);
        } else if (what == 1) {
            copyPixels({src.data(), kW}, {ours.data(), kW}, w, kH);
            pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, w, kH);
        } else {
            const Uint32 a = alpha, color = src[static_cast<std::size_t>(rng() % src.size())];
            auto channel = [&](int shift) { return (((color >> shift) & 0xff) * a + 127) / 255; };
            const Uint32 pre = a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
            fillPixels(pre, {ours.data(), kW}, w, kH, a != 255);
            pixman_color_t c{static_cast<uint16_t>(((pre >> 16) & 0xff) * 257),
                             static_cast<uint16_t>(((pre >> 8) & 0xff) * 257),
                             static_cast<uint16_t>((pre & 0xff) * 257), static_cast<uint16_t>(a * 257)};
            pixman_rectangle16_t r{0, 0, static_cast<uint16_t>(w), kH};
            pixman_image_fill_rectangles(a == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, to, &c, 1, &r);
        }
        EXPECT_EQ(differing(ours, theirs), 0)
            << "operation " << what << ", alpha " << int(alpha) << ", width " << w;
        pixman_image_unref(from);
        pixman_image_unref(to);
    }
}

}  // namespace
