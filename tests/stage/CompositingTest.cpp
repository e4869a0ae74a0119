#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "stage/Director.h"
#include "stage/Sprite.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

class CompositingTest : public StageTest {
protected:
    // Three frames, so that copies made for steady sizes and tints are drawn from.
    std::vector<std::uint32_t> drawnBy(Renderer::Compositing c) {
        director().getRenderer().useCompositing(c);
        for (int i = 0; i < 3; ++i) render();
        return frame();
    }
};

// pixman draws what SDL's blitters drew, within the rounding of their arithmetic. A turned picture may
// take a neighbouring pixel of the picture (SDL's triangles round their corners to whole pixels), so
// each of its pixels is matched against SDL's around it.
TEST_F(CompositingTest, PixmanDrawsWhatSdlDrew) {
    struct Case {
        const char* what;
        float scale;
        float rotation;
        std::uint8_t opacity;
        Color3B tint;
        int mirrored;  // 1 sideways, 2 upside down
        bool clipped;
        std::uint8_t fillAlpha;  // a translucent colour over the picture, 0 for none
    };
    const Color3B white{255, 255, 255}, warm{230, 180, 90};
    const Case cases[] = {
        {"at its size", 1, 0, 255, white, 0, false, 0},
        {"faded", 1, 0, 128, white, 0, false, 0},
        {"tinted", 1, 0, 255, warm, 0, false, 0},
        {"tinted and faded", 1, 0, 90, warm, 0, false, 0},
        {"mirrored", 1, 0, 255, white, 1, false, 0},
        {"mirrored both ways, grown and tinted", 1.5f, 0, 255, warm, 3, false, 0},
        {"upside down inside a clip", 1, 0, 255, white, 2, true, 0},
        {"grown and tinted", 1.5f, 0, 255, warm, 0, false, 0},
        {"shrunk inside a clip", 0.75f, 0, 255, white, 0, true, 0},
        {"turned", 1, 12, 255, white, 0, false, 0},
        {"turned, grown, tinted and faded", 1.3f, -30, 200, warm, 0, false, 0},
        {"under a translucent colour", 1, 0, 255, white, 0, false, 100},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "grad" + std::to_string(n++) + ".png";
        writeGradient(name, 64, 48, true);
        auto holder = freshHolder({150, 90}, c.clipped);
        auto pic = Sprite::create(name);
        pic->setPosition(100, 60);
        pic->setScale(c.scale);
        pic->setRotation(c.rotation);
        pic->setOpacity(c.opacity);
        pic->setColor(c.tint);
        pic->setFlippedX(c.mirrored & 1);
        pic->setFlippedY(c.mirrored & 2);
        holder->addChild(pic);
        if (c.fillAlpha) scene->addChild(ColorLayer::create({200, 40, 160, c.fillAlpha}, 320, 360));
        auto sdl = drawnBy(Renderer::Compositing::Sdl);
        auto pixman = drawnBy(Renderer::Compositing::Pixman);
        const int w = director().getRenderer().frameSurface()->pitch / 4;
        const int h = static_cast<int>(sdl.size()) / w;
        int changed = 0, off = 0, unmatched = 0, worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::size_t i = static_cast<std::size_t>(y) * w + x;
                int d = testsupport::channelGap(sdl[i], pixman[i]);
                if (d == 0) continue;
                ++changed;
                worst = std::max(worst, d);
                if (d <= 4) continue;
                ++off;
                // A turned picture's pixel may come from a neighbouring pixel of the picture.
                bool near = false;
                for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1) && !near; ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1) && !near; ++nx)
                        near = testsupport::channelGap(sdl[static_cast<std::size_t>(ny) * w + nx],
                                                       pixman[i]) <= 4;
                if (!near) ++unmatched;
            }
        if (c.rotation == 0)
            EXPECT_EQ(off, 0) << changed << " pixels changed, by up to " << worst;
        else  // and on the outline, where a pixel centre lies on the edge, one may draw and the other not
            EXPECT_LE(unmatched, static_cast<int>(2 * (64 + 48) * c.scale))
                << off << " pixels off by more than 4 levels";
    }
    director().getRenderer().useCompositing(Renderer::Compositing::Pixman);
}

}  // namespace
