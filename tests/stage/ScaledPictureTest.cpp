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
#include "stage/ui/ImageView.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

class ScaledPictureTest : public StageTest {
protected:
    Renderer::FrameStats stats() { return director().getRenderer().lastFrameStats(); }
    // Kept copies follow the draws made, and a frame drawn where nothing changed makes none: these
    // frames are drawn whole, as each frame of a screen changing all over is.
    void render() {
        director().getRenderer().redrawWhole();
        StageTest::render();
    }
    // The screenshots' tolerance: 4 levels a channel, and at most one pixel in 5000 beyond it.
    static void expectSamePixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        ASSERT_EQ(a.size(), b.size());
        std::size_t beyond = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (testsupport::channelGap(a[i], b[i]) > 4) ++beyond;
        EXPECT_LE(beyond, a.size() / 5000) << beyond << " pixels differ by more than 4 levels";
    }
    // A nine-slice view of a gradient picture over an opaque backdrop.
    std::shared_ptr<ui::ImageView> nineSlice(const std::string& name, Size size, Vec2 at) {
        auto v = ui::ImageView::create(name);
        v->setScale9Enabled(true);
        v->setCapInsets({12, 10, 40, 28});
        v->setContentSize(size);
        v->setPosition(at);
        return v;
    }
};

// A nine-slice drawn at a steady size is put together once into one copy of its drawn size and
// drawn from it from the frame after next on, with the pixels of its pieces drawn one by one.
TEST_F(ScaledPictureTest, ANineSliceAtASteadySizeIsDrawnFromOneCopyWithTheSamePixels) {
    struct Case {
        const char* what;
        Size size;
        Color3B tint;
        std::uint8_t opacity;
        bool clipped, opaque;
    };
    const Case cases[] = {
        {"stretched", {150, 90}, {255, 255, 255}, 255, false, false},
        {"shrunk below its caps", {20, 14}, {255, 255, 255}, 255, false, false},
        {"tinted", {150, 90}, {230, 200, 160}, 255, false, false},
        {"faded", {150, 90}, {255, 255, 255}, 128, false, false},
        // Cut inside its corners: SDL's clipped scaled blit, which draws the first frame, samples a
        // stretched part a pixel apart from the same part scaled whole and then cut.
        {"inside a clip", {130, 80}, {255, 255, 255}, 255, true, false},
        {"opaque picture", {150, 90}, {255, 255, 255}, 255, false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "slice" + std::to_string(n++) + ".png";
        if (c.opaque)
            testsupport::writeSolidPng((tempDir / "res" / name).string(), 64, 48, {200, 120, 40, 255});
        else
            writeGradient(name, 64, 48);
        auto holder = freshHolder({120, 70}, c.clipped);
        auto v = nineSlice(name, c.size, c.clipped ? Vec2{60, 35} : Vec2{90, 60});
        v->setColor(c.tint);
        v->setOpacity(c.opacity);
        holder->addChild(v);
        render();
        EXPECT_EQ(stats().composed, 0) << "the first frame is drawn piece by piece";
        auto slow = frame();
        render();
        render();
        EXPECT_EQ(stats().composed, 1);
        expectSamePixels(slow, frame());
    }
}

// A nine-slice whose size changes lets its old copy go, and one that changes size every frame is
// drawn piece by piece and keeps nothing.
TEST_F(ScaledPictureTest, ANineSliceCopyGoesWhenTheSizeChanges) {
    writeGradient("slice.png", 64, 48);
    scene->addChild(ColorLayer::create({30, 60, 90, 255}, 320, 360));
    auto v = nineSlice("slice.png", {150, 90}, {160, 180});
    scene->addChild(v);
    for (int i = 0; i < 3; ++i) render();
    EXPECT_EQ(stats().composed, 1);
    EXPECT_EQ(stats().keptBytes, 150u * 90 * 4);
    v->setContentSize({100, 60});
    render();
    EXPECT_EQ(stats().composed, 0);
    render();
    EXPECT_EQ(stats().composed, 1);
    EXPECT_EQ(stats().keptBytes, 100u * 60 * 4) << "only the copy of the new size is kept";
    for (int i = 1; i <= 5; ++i) {
        v->setContentSize({100.f + 7 * static_cast<float>(i), 60});
        render();
        EXPECT_EQ(stats().composed, 0);
    }
    // Only the side pieces, whose size does not change, keep their scaled copies.
    EXPECT_LT(stats().keptBytes, 100u * 60 * 4);
}

// Many large nine-slices at once: the copies stay within their memory bound, and what does not fit
// is drawn piece by piece with the same pixels.
// The names drawn in the boxes of missing pictures keep tinted copies; dropping the cached pictures
// (as each test's set-up does) lets them go, so that the kept bytes count only what is shown.
TEST_F(ScaledPictureTest, DroppingCachedPicturesLetsGoOfThePlaceholdersCopies) {
    auto missing = Sprite::create("icon/none.png");
    missing->setContentSize({60, 40});
    missing->setPosition(200, 200);
    scene->addChild(missing);
    for (int i = 0; i < 3; ++i) render();
    ASSERT_GT(stats().keptBytes, 0u) << "the name, tinted, is kept";
    missing->removeFromParent();
    director().getRenderer().dropCachedTextures();
    for (int i = 0; i < 2; ++i) render();
    EXPECT_EQ(stats().keptBytes, 0u);
}

TEST_F(ScaledPictureTest, KeptCopiesStayWithinTheirBound) {
    scene->addChild(ColorLayer::create({30, 60, 90, 255}, 320, 360));
    const int count = 24;  // some 9.3 MiB of copies if all were kept
    for (int i = 0; i < count; ++i) {
        std::string name = "slice" + std::to_string(i) + ".png";
        writeGradient(name, 64, 48);
        scene->addChild(nineSlice(name, {300, 340}, {160, 180}));
    }
    render();
    auto slow = frame();
    for (int i = 0; i < 3; ++i) render();
    EXPECT_LE(stats().keptBytes, std::size_t{7} << 20);
    EXPECT_GT(stats().composed, 0);
    EXPECT_LT(stats().composed, count);
    expectSamePixels(slow, frame());
}

// A picture turned at a steady angle is turned once into a copy and blended from it, with the pixels
// pixman's turned sampling drew; a new angle lets the copy go, and a spinning picture keeps none.
TEST_F(ScaledPictureTest, APictureAtASteadyAngleIsTurnedOnceWithTheSamePixels) {
    struct Case {
        const char* what;
        float angle, scale;
        Color3B tint;
        std::uint8_t opacity;
        bool clipped;
    };
    const Case cases[] = {
        {"turned", 12, 1, {255, 255, 255}, 255, false},
        {"turned and grown", -30, 1.5f, {255, 255, 255}, 255, false},
        {"turned and tinted", 12, 1, {230, 200, 160}, 255, false},
        {"turned and faded", 75, 1, {255, 255, 255}, 128, false},
        {"turned inside a clip", 12, 1, {255, 255, 255}, 255, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "turn" + std::to_string(n++) + ".png";
        writeGradient(name, 64, 48);
        auto holder = freshHolder({120, 70}, c.clipped);
        auto pic = Sprite::create(name);
        pic->setPosition(100, 60);
        pic->setRotation(c.angle);
        pic->setScale(c.scale);
        pic->setColor(c.tint);
        pic->setOpacity(c.opacity);
        holder->addChild(pic);
        // The last frame drawn without the copy is the reference (a tinted one is tinted once first).
        director().getRenderer().dropCachedTextures();
        std::vector<std::uint32_t> sampled;
        render();
        const std::size_t before = stats().keptBytes;  // the first frame only asks for copies
        for (int i = 0; i < 4 && stats().turned == 0; ++i) {
            sampled = frame();
            render();
        }
        EXPECT_EQ(stats().turned, 1);
        const std::size_t kept = stats().keptBytes;
        EXPECT_GT(kept, 0u);
        expectSamePixels(sampled, frame());
        pic->setRotation(c.angle + 5);
        render();
        EXPECT_EQ(stats().turned, 0);
        render();
        EXPECT_EQ(stats().turned, 1);
        EXPECT_LT(stats().keptBytes, kept * 3 / 2) << "the old angle's copy is gone";
        for (int i = 0; i < 4; ++i) {
            pic->setRotation(c.angle + 10 + static_cast<float>(i));
            render();
            EXPECT_EQ(stats().turned, 0);
        }
        const bool tinted = c.tint.r != 255 || c.tint.g != 255 || c.tint.b != 255;
        EXPECT_EQ(stats().keptBytes, before + (tinted ? std::size_t{64} * 48 * 4 : 0))
            << "a spinning picture keeps no turned copy, only its tint";
    }
}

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
        auto holder = freshHolder({150, 90}, c.clipped);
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
            worst = std::max(worst, testsupport::channelGap(slow[i], fast[i]));
        }
        EXPECT_LE(worst, 2) << off << " pixels differ";
    }
}

}  // namespace
