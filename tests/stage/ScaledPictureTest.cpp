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

class ScaledPictureTest : public StageTest {
protected:
    // A picture whose every pixel differs, with a half-clear band, so any shift in sampling shows.
    void writeGradient(const std::string& name, int w, int h) {
        std::filesystem::create_directories(tempDir / "res");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Uint32 a = y < h / 4 ? 128 : 255;
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                    a << 24 | static_cast<Uint32>(x * 255 / w) << 16 | static_cast<Uint32>(y * 255 / h) << 8 |
                    static_cast<Uint32>((x * 7 + y * 13) & 0xff);
            }
        IMG_SavePNG(s, (tempDir / "res" / name).string().c_str());
        SDL_FreeSurface(s);
    }
    std::vector<std::uint32_t> frame() {
        SDL_Surface* f = director().getRenderer().frameSurface();
        const auto* p = static_cast<const std::uint32_t*>(f->pixels);
        return {p, p + f->pitch / 4 * f->h};
    }
};

// Drawn at a steady size other than its own, a picture is scaled once and drawn from that copy from the
// next frame on: the pixels are those of the first frame, drawn the slow way.
TEST_F(ScaledPictureTest, APictureAtASteadyScaleIsScaledOnceWithTheSamePixels) {
    struct Case {
        const char* what;
        float sx, sy;
        std::uint8_t opacity;
        bool clipped;
    };
    const Case cases[] = {
        {"grown 1.5x", 1.5f, 1.5f, 255, false},          {"shrunk 0.75x", 0.75f, 0.75f, 255, false},
        {"stretched across", 2.3f, 1.f, 255, false},     {"faded and grown", 1.5f, 1.5f, 128, false},
        {"mirrored and grown", -1.5f, 1.5f, 255, false}, {"grown inside a clip", 1.5f, 1.5f, 255, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A picture of its own: the same picture at the same size would find the last case's copy.
        std::string name = "grad" + std::to_string(n++) + ".png";
        writeGradient(name, 64, 48);
        scene->removeAllChildren();
        scene->addChild(ColorLayer::create({30, 60, 90, 255}, 320, 360));
        auto holder = Node::create();
        holder->setContentSize({150, 90});
        holder->setPosition(40, 40);
        holder->setClippingEnabled(c.clipped);
        scene->addChild(holder);
        auto pic = Sprite::create(name);
        pic->setPosition(100, 60);
        pic->setScale(c.sx, c.sy);
        pic->setOpacity(c.opacity);
        holder->addChild(pic);
        render();
        EXPECT_EQ(director().getRenderer().lastFrameStats().prescaled, 0)
            << "the first frame is drawn as it is";
        auto slow = frame();
        render();
        render();
        EXPECT_EQ(director().getRenderer().lastFrameStats().prescaled, 1);
        auto fast = frame();
        int off = 0, worst = 0;
        for (std::size_t i = 0; i < slow.size(); ++i) {
            if (slow[i] == fast[i]) continue;
            ++off;
            for (int sh = 0; sh < 32; sh += 8)
                worst = std::max(worst, std::abs(static_cast<int>((slow[i] >> sh) & 0xff) -
                                                 static_cast<int>((fast[i] >> sh) & 0xff)));
        }
        EXPECT_LE(worst, 2) << off << " pixels differ";
    }
}

}  // namespace
