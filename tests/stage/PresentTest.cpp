/*
 * Checks how a 320 x 360 frame is fitted into a window of another size. One test asks
 * placeInWindow for the rectangle and scale, then maps a touch back through windowToDesign. The
 * other draws a red square, presents it to surfaces of several sizes and layouts, and reads pixels
 * at spots worked out from the same placement. A render comes before each presentTo that expects a
 * new frame, as its result tells whether anything was painted.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "stage/Director.h"
#include "stage/Sprite.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

class PresentTest : public StageTest {
protected:
    static Uint32 at(SDL_Surface* s, int x, int y) {
        const Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        if (s->format->BytesPerPixel == 2) return reinterpret_cast<const Uint16*>(row)[x];
        // The mask drops the top byte, which holds alpha in ARGB8888 and nothing in RGB888;
        // expected colours are masked alike before they are compared.
        return reinterpret_cast<const Uint32*>(row)[x] & 0xffffff;
    }
};

TEST_F(PresentTest, WindowsAtLeastTheDesignSizeGetAWholeNumberScaleCentred) {
    struct Case {
        int w, h;
        Director::Placement want;
    };
    // 700 x 800 holds the design 2.18 times across and 2.22 times down, so the scale is 2; the
    // spare 60 and 80 pixels are halved into bars of 30 and 40.
    const Case cases[] = {
        {320, 360, {0, 0, 320, 360, 1}},      {640, 720, {0, 0, 640, 720, 2}},
        {700, 800, {30, 40, 640, 720, 2}},    {640, 1440, {0, 360, 640, 720, 2}},
        {1000, 1100, {20, 10, 960, 1080, 3}},
    };
    for (const auto& c : cases) {
        auto p = director().placeInWindow(c.w, c.h);
        EXPECT_EQ(p.scale, c.want.scale) << c.w << "x" << c.h;
        EXPECT_EQ(p.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(p.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(p.h, c.want.h) << c.w << "x" << c.h;
    }
    // A window smaller than the design shrinks it to fit.
    auto small = director().placeInWindow(160, 360);
    // Scale 0 stands for a fit below one: half size here, 160 x 180, with (360 - 180) / 2 = 90
    // above.
    EXPECT_EQ(small.scale, 0);
    EXPECT_EQ(small.w, 160);
    EXPECT_EQ(small.h, 180);
    EXPECT_EQ(small.y, 90);
    // Touches land where the pixels are shown.
    Vec2 p = director().windowToDesign({30 + 2 * 100 + 1, 40 + 2 * 60 + 1}, 700, 800);
    // Window pixel (231, 161) less the bars is (201, 121), halved to (100.5, 60.5); design y
    // counts up from the bottom, hence 360 minus it.
    EXPECT_NEAR(p.x, 100.5, 1e-3);
    EXPECT_NEAR(p.y, 360 - 60.5, 1e-3);
}

TEST_F(PresentTest, ThePresentWidensEachPixelAndSkipsAFrameLikeTheLast) {
    struct Case {
        int w, h;
        Uint32 format;
    };
    const Case cases[] = {
        {640, 720, SDL_PIXELFORMAT_RGB888},
        {700, 800, SDL_PIXELFORMAT_ARGB8888},
        {1000, 1100, SDL_PIXELFORMAT_RGB888},
        {700, 800, SDL_PIXELFORMAT_RGB565},  // another layout: SDL's blitter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        auto red = ColorLayer::create({255, 0, 0, 255}, 10, 10);
        red->setPosition(100, 290);  // 100..110 across, 60..70 from the top
        scene->addChild(red);
        render();
        SDL_Surface* win = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, c.format);
        ASSERT_NE(win, nullptr);
        // Green appears nowhere in the frame, so a pixel that presentTo leaves unpainted fails the
        // black checks.
        SDL_FillRect(win, nullptr, SDL_MapRGB(win->format, 0, 255, 0));
        EXPECT_TRUE(director().presentTo(win));
        auto p = director().placeInWindow(c.w, c.h);
        Uint32 redPx = SDL_MapRGB(win->format, 255, 0, 0) & 0xffffff;
        Uint32 black = SDL_MapRGB(win->format, 0, 0, 0) & 0xffffff;
        // k steps diagonally through one widened pixel: at scale 2 in 700 x 800 the square covers
        // columns 230 to 249, and 229 and 250 must be black.
        for (int k = 0; k < p.scale; ++k) {
            EXPECT_EQ(at(win, p.x + 100 * p.scale + k, p.y + 60 * p.scale + k), redPx);
            EXPECT_EQ(at(win, p.x + 110 * p.scale - 1 - k, p.y + 70 * p.scale - 1 - k), redPx);
            EXPECT_EQ(at(win, p.x + 110 * p.scale + k, p.y + 60 * p.scale), black);
            EXPECT_EQ(at(win, p.x + 100 * p.scale - 1 - k, p.y + 60 * p.scale), black);
        }
        EXPECT_EQ(at(win, 0, 0), black) << "bars are black";
        EXPECT_EQ(at(win, c.w - 1, c.h - 1), black);
        render();
        EXPECT_FALSE(director().presentTo(win)) << "the same frame again";
        EXPECT_TRUE(director().presentTo(win, true)) << "forced after the window lost its contents";
        red->setPosition(120, 290);
        render();
        EXPECT_TRUE(director().presentTo(win));
        EXPECT_EQ(at(win, p.x + 100 * p.scale, p.y + 60 * p.scale), black);
        EXPECT_EQ(at(win, p.x + 120 * p.scale, p.y + 60 * p.scale), redPx);
        // The scene outlives the case, so the square must go before the next one adds its own.
        red->removeFromParent();
        SDL_FreeSurface(win);
    }
}

}  // namespace
