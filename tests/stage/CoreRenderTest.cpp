/*
 * Builds small scenes from stage nodes, renders them and reads pixels back to check what was
 * drawn. Most tests write pictures under tempDir/res, create nodes that load them by a name
 * relative to that folder, add the nodes to the fixture's scene, call render() and compare pixel()
 * with an expected colour through nearColor. A change to a node shows in pixel() after the next
 * render(), so the order of these steps matters. Coordinates are design points with y running
 * upward. The design size and the font path outlive a single scene, so the tests that change them
 * put the old value back at the end.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>

#include "stage/Director.h"
#include "stage/Font.h"
#include "stage/Label.h"
#include "stage/Sprite.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::nearColor;
using testsupport::StageTest;

namespace {

class CoreRenderTest : public StageTest {};

// Four columns, red, green, blue, white, two rows high.
void writeColumnsPng(const std::string& path) {
    // SDL_image does not create folders when it saves, so the folder has to exist first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    // The values are 0xAARRGGBB to match ARGB8888, each with full alpha.
    const Uint32 cols[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
    // The pitch is in bytes and may be larger than 4 pixels * 4 bytes, so the row offset is added
    // to a byte pointer before the cast to Uint32.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = cols[x];
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

TEST_F(CoreRenderTest, SpriteColourLayerAndChineseTextReachThePixels) {
    testsupport::writeSolidPng((tempDir / "res/red.png").string(), 40, 30, {255, 0, 0, 255});
    auto layer = ColorLayer::create({0, 0, 255, 255}, 100, 100);
    layer->setPosition(200, 200);
    scene->addChild(layer);
    auto sprite = Sprite::create("red.png");
    // The test stops here if the picture did not load, since the size and the pixels below would
    // mean nothing without it.
    ASSERT_TRUE(sprite->hasPicture());
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    sprite->setPosition(50, 50);  // centred by its anchor: covers 30..70 x 35..65
    scene->addChild(sprite);
    auto text = Label::create("学识", 40);
    text->setPosition(160, 300);
    scene->addChild(text);
    render();
    EXPECT_TRUE(nearColor(pixel(50, 50), {255, 0, 0, 255}));
    // One pixel inside the corner at (30, 35); the next check lies two pixels left of the edge at
    // x 30, where the clear colour must remain.
    EXPECT_TRUE(nearColor(pixel(31, 36), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(28, 50), {0, 0, 0, 255}));
    // A colour layer's position is its bottom-left corner, unlike the sprite's: this one covers
    // 200..300 both ways, and (250, 250) is its middle.
    EXPECT_TRUE(nearColor(pixel(250, 250), {0, 0, 255, 255}));
    // Text is measured with the real font and draws white pixels where the glyphs are.
    Size ts = text->getContentSize();
    // Two characters at size 40 come to roughly 80 points across; the bounds are loose so that the
    // font's own metrics do not matter.
    EXPECT_GT(ts.width, 60);
    EXPECT_GT(ts.height, 30);
    int white = 0;
    // The label is centred on (160, 300), so the scan runs half its size to each side. Asking for
    // both red and green above 200 keeps the blue layer, whose red and green are 0, out of the
    // count.
    for (float x = 160 - ts.width / 2; x < 160 + ts.width / 2; ++x)
        for (float y = 300 - ts.height / 2; y < 300 + ts.height / 2; ++y)
            if (pixel(x, y).r > 200 && pixel(x, y).g > 200) ++white;
    EXPECT_GT(white, 100);
    auto shot = (tempDir / "shot.png").string();
    EXPECT_TRUE(director().saveScreenshot(shot));
    // file_size throws when the file is missing, and the lower bound rules out an empty or cut-off
    // file.
    EXPECT_GT(std::filesystem::file_size(shot), 100u);
}

TEST_F(CoreRenderTest, UprightPicturesCoverThePixelsWhoseCentresTheyHold) {
    writeColumnsPng((tempDir / "res/cols.png").string());
    const Color4B R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255},
        K{0, 0, 0, 255};
    struct Case {
        const char* what;
        Vec2 pos;  // bottom-left corner
        float scale;
        bool flipX;
        // One pixel left of the picture; the columns list also runs one pixel past its right end,
        // so the black on both sides is checked and a picture drawn too wide or shifted fails.
        int firstColumn;
        std::vector<Color4B> columns;  // from firstColumn on, along the bottom row
    };
    // A pixel belongs to the column that holds its centre, with the left edge counted in and the
    // right edge out. In the doubled case red spans 20.5 to 22.5: pixel 20 (centre 20.5) and pixel
    // 21 (21.5) are red, and pixel 22 (22.5) is already green. White ends at 28.5, so pixel 28 is
    // black.
    const Case cases[] = {
        {"unscaled on whole pixels", {10, 10}, 1, false, 9, {K, R, G, B, W, K}},
        {"doubled from a half pixel", {20.5f, 10}, 2, false, 19, {K, R, R, G, G, B, B, W, W, K}},
        {"mirrored", {40, 10}, 1, true, 39, {K, W, B, G, R, K}},
    };
    for (const auto& c : cases) {
        auto s = Sprite::create("cols.png");
        // With the anchor in the corner the position is the picture's bottom-left, and the
        // expected columns can be counted straight from c.pos.
        s->setAnchorPoint({0, 0});
        s->setPosition(c.pos);
        s->setScale(c.scale);
        s->setFlippedX(c.flipX);
        scene->addChild(s);
        render();
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            float x = static_cast<float>(c.firstColumn) + static_cast<float>(i);
            auto px = pixel(x, c.pos.y);
            EXPECT_TRUE(nearColor(px, c.columns[i], 2))
                << c.what << ", column " << x << ": " << int(px.r) << "," << int(px.g) << "," << int(px.b);
        }
        // The picture is two rows high, so the first row above it is at y 10 + 2 = 12 unscaled and
        // 10 + 4 = 14 when doubled.
        EXPECT_TRUE(nearColor(pixel(c.pos.x + 1, c.pos.y + 2 * c.scale), K, 2)) << c.what << ": above it";
        s->removeFromParent();
    }
}

TEST_F(CoreRenderTest, TintOpacityAndHalfClearLayersBlend) {
    writeColumnsPng((tempDir / "res/cols.png").string());
    auto s = Sprite::create("cols.png");
    s->setAnchorPoint({0, 0});
    s->setPosition(10, 10);
    // The tint multiplies the picture's channels: white becomes (255, 128, 0). Opacity 128 then
    // keeps about half over black, 255 * 128 / 255 = 128 and 128 * 128 / 255 = 64.
    s->setColor({255, 128, 0});
    s->setOpacity(128);
    scene->addChild(s);
    auto solid = ColorLayer::create({0, 200, 100, 255}, 30, 20);
    solid->setPosition(100, 100);
    scene->addChild(solid);
    // Added after the solid layer and so drawn over it. The result is veil * 128/255 + solid *
    // 127/255: for green 128 + 200 * 127/255 = 228, for blue 128 + 100 * 127/255 = 178, and red is
    // 128 alone.
    auto veil = ColorLayer::create({255, 255, 255, 128}, 10, 10);
    veil->setPosition(105, 105);
    scene->addChild(veil);
    render();
    EXPECT_TRUE(nearColor(pixel(13, 10), {128, 64, 0, 255}, 3));  // the white column, tinted, half over black
    EXPECT_TRUE(nearColor(pixel(100, 100), {0, 200, 100, 255}, 1));
    // The layer covers 100..130 by 100..120 with the far edges left out: (129, 119) is its last
    // pixel and x 130 is already outside.
    EXPECT_TRUE(nearColor(pixel(129, 119), {0, 200, 100, 255}, 1));
    EXPECT_TRUE(nearColor(pixel(130, 110), {0, 0, 0, 255}, 1));
    EXPECT_TRUE(nearColor(pixel(110, 110), {128, 228, 178, 255}, 3));
}

TEST_F(CoreRenderTest, GreyKeepsAlphaAndOpacityCascades) {
    testsupport::writeSolidPng((tempDir / "res/c.png").string(), 20, 20, {200, 100, 50, 255});
    auto parent = Node::create();
    // The opacity is set on the parent alone; the sprite added to it below keeps its own, so any
    // fading seen there has come down from the parent.
    parent->setOpacity(128);
    scene->addChild(parent);
    auto grey = Sprite::create("c.png");
    grey->setPosition(20, 20);
    grey->setGrey(true);
    scene->addChild(grey);
    auto faded = Sprite::create("c.png");
    faded->setPosition(60, 20);
    parent->addChild(faded);
    render();
    auto g = pixel(20, 20);
    // The grey expected is the weighted sum 59.8 + 58.7 + 5.7 = 124.2, rounded to 124 by adding
    // 0.5 before the cast cuts the fraction off.
    int luma = static_cast<int>(0.299 * 200 + 0.587 * 100 + 0.114 * 50 + 0.5);
    EXPECT_TRUE(nearColor(
        g, {static_cast<uint8_t>(luma), static_cast<uint8_t>(luma), static_cast<uint8_t>(luma), 255}, 2));
    auto f = pixel(60, 20);  // half of the colour over black
    // 200 * 128 / 255 is about 100, and 100 * 128 / 255 about 50.
    EXPECT_NEAR(f.r, 100, 3);
    EXPECT_NEAR(f.g, 50, 3);
    // Grey can be switched back: the picture's own colours must return, so the grey version may
    // not replace them.
    grey->setGrey(false);
    render();
    EXPECT_TRUE(nearColor(pixel(20, 20), {200, 100, 50, 255}, 2));
}

TEST_F(CoreRenderTest, MissingPictureDrawsABoxAndKeepsTheNodeAsItWas) {
    testsupport::writeSolidPng((tempDir / "res/ok.png").string(), 10, 10, {0, 255, 0, 255});
    auto s = Sprite::create("ok.png");
    s->setPosition(100, 100);
    scene->addChild(s);
    // A failed setTexture reports false and leaves picture and size alone, so a node never ends up
    // half changed.
    EXPECT_FALSE(s->setTexture("nope.png"));
    EXPECT_TRUE(s->hasPicture());
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    auto missing = Sprite::create("icon/none.png");
    // Without a picture there is no size to take over, so it is given by hand. Centred on (200,
    // 200), the box covers 170..230 by 180..220.
    missing->setContentSize({60, 40});
    missing->setPosition(200, 200);
    scene->addChild(missing);
    EXPECT_FALSE(missing->hasPicture());
    render();
    EXPECT_TRUE(nearColor(pixel(100, 100), {0, 255, 0, 255}));  // the old picture stays
    // a thin outline at the box's edge, nothing filled inside
    int edge = 0;
    // The left edge lies at x 170, and the outline may fall on either side of it. The brightest
    // blue within two pixels is taken, so its exact column does not matter.
    for (float x = 168; x <= 172; ++x) edge = std::max(edge, int(pixel(x, 200).b));
    EXPECT_GT(edge, 60);
    EXPECT_TRUE(nearColor(pixel(185, 185), {0, 0, 0, 255}));
}

TEST_F(CoreRenderTest, ClippingCutsChildrenOff) {
    auto clip = Node::create();
    clip->setContentSize({50, 50});
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    auto big = ColorLayer::create({255, 255, 0, 255}, 200, 200);
    // The child is far larger than the clip's 50 by 50, so the pixel at (100, 100) is inside the
    // child and stays black just because of the clip.
    clip->addChild(big);
    render();
    EXPECT_TRUE(nearColor(pixel(25, 25), {255, 255, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(100, 100), {0, 0, 0, 255}));
    // The point test that goes with the drawing: a point the child covers still counts as outside
    // when a clipping ancestor cuts it off.
    EXPECT_FALSE(big->isInsideClippingAncestors({100, 100}));
    EXPECT_TRUE(big->isInsideClippingAncestors({25, 25}));
}

// Geometry without a number in it (a scale gone to infinity, a NaN size) clips everything away
// instead of reaching SDL as an undefined pixel rectangle; drawing goes on around it.
TEST_F(CoreRenderTest, ClippingByBrokenGeometryHidesItsChildrenOnly) {
    const float inf = std::numeric_limits<float>::infinity();
    // Each entry breaks a different input of the clip rectangle: scale, size and position. The
    // lambdas are wrapped in std::function because an initializer list needs one element type and
    // every lambda has its own.
    for (auto broken : {std::function<void(Node&)>([&](Node& n) { n.setScale(inf); }),
                        std::function<void(Node&)>([](Node& n) {
                            n.setContentSize({NAN, 10});
                        }),
                        std::function<void(Node&)>([&](Node& n) { n.setPosition(-inf, 0); })}) {
        auto clip = Node::create();
        clip->setContentSize({50, 50});
        clip->setClippingEnabled(true);
        clip->addChild(ColorLayer::create({255, 255, 0, 255}, 50, 50));
        broken(*clip);
        scene->addChild(clip);
        auto beside = ColorLayer::create({0, 255, 0, 255}, 20, 20);
        beside->setPosition(100, 100);
        scene->addChild(beside);
        render();
        // Drawn after the broken clip, so it also shows that the empty clipping area is not left
        // in force for later siblings.
        EXPECT_TRUE(nearColor(pixel(110, 110), {0, 255, 0, 255}));
        // With sound geometry this pixel would be yellow, since the clip and its child would both
        // cover 0..50.
        EXPECT_TRUE(nearColor(pixel(10, 10), {0, 0, 0, 255}));
        clip->removeFromParent();
        beside->removeFromParent();
    }
}

// The game hands the engine its design size at start-up; the frame, the scenes made afterwards and the
// window's mapping follow it.
TEST_F(CoreRenderTest, TheDesignSizeSetsTheFrameAndTheScenesAfterIt) {
    // Kept so that the size can be put back at the end. The sizes must differ, or the checks below
    // would pass without any change.
    const Size game = director().getWinSize();
    const Size other{200, 100};
    ASSERT_NE(game, other);
    // A size with a zero side is refused with an exception.
    EXPECT_THROW(director().setDesignSize({0, 100}), std::invalid_argument);
    director().setDesignSize(other);
    // Made after the change on purpose: a scene takes its content size from the design size in
    // force when it is created.
    auto wide = Scene::create();
    EXPECT_EQ(wide->getContentSize(), other);
    auto layer = ColorLayer::create({255, 0, 0, 255});
    layer->setContentSize({20, 10});
    layer->setPosition(180, 90);  // the top-right corner
    wide->addChild(layer);
    director().runWithScene(wide);
    render();
    EXPECT_EQ(director().getRenderer().designSize(), other);
    EXPECT_TRUE(nearColor(pixel(195, 95), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(5, 5), {0, 0, 0, 255}));
    // The window is exactly twice the design size, so there are no bars and the point is simply
    // halved: (200, 100) becomes (100, 50).
    Vec2 centre = director().windowToDesign({200, 100}, 400, 200);
    EXPECT_NEAR(centre.x, 100, 1e-3);
    EXPECT_NEAR(centre.y, 50, 1e-3);
    director().setDesignSize(game);
    EXPECT_EQ(director().getRenderer().designSize(), game);
}

TEST_F(CoreRenderTest, FrameStatisticsShowTheRateOfDrawnFramesInTheCorner) {
    // Looks for any pixel that is not black in the 40 by 14 box at the bottom-left, where the
    // statistics are drawn over an otherwise empty scene.
    auto cornerLit = [this] {
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 14; ++y)
                if (!nearColor(pixel(x, y), {0, 0, 0, 255})) return true;
        return false;
    };
    render();
    EXPECT_FALSE(cornerLit());
    director().setDisplayStats(true);
    // Half a second of frames, 30 at 1/60; the second run below also makes half a second, 15 at
    // 1/30.
    for (int i = 0; i < 30; ++i) director().frame(1.0 / 60, true);
    EXPECT_EQ(director().getStatsText(), "60.0 fps");
    EXPECT_TRUE(cornerLit());
    // If this second counted, 15 frames over 1.5 seconds would give 10 instead of 30.
    director().advance(1);  // frames that are not drawn do not count
    for (int i = 0; i < 15; ++i) director().frame(1.0 / 30, true);
    EXPECT_EQ(director().getStatsText(), "30.0 fps");
    director().setDisplayStats(false);
    render();
    EXPECT_FALSE(cornerLit());
    EXPECT_EQ(director().getStatsText(), "");
}

TEST_F(CoreRenderTest, TheGameChoosesTheFontFile) {
    // Put back further down. The assertion that can leave the test early comes before the path is
    // changed, so it cannot leave the wrong font behind.
    const std::string standard = font::fontPath();
    const Size before = Label::create("宠物", 20)->getContentSize();
    ASSERT_GT(before.width, 0);
    const std::string missing = (tempDir / "none.ttf").string();
    font::setFontPath(missing);
    EXPECT_EQ(font::fontPath(), missing);
    // A font that cannot be opened costs the text its width and leaves a line in the log; making
    // the label does not throw.
    EXPECT_EQ(Label::create("宠物", 20)->getContentSize().width, 0);
    EXPECT_TRUE(logContains("font: cannot open " + missing));
    font::setFontPath(standard);
    // The same size as at the start shows that the failed font leaves nothing behind for later
    // labels.
    EXPECT_EQ(Label::create("宠物", 20)->getContentSize(), before);
}

// A size or outline from data past any screen is held to what a screen can show, rather than asking
// FreeType for glyphs a billion pixels high.
TEST_F(CoreRenderTest, TextOfAbsurdSizeIsHeldToAScreensWorth) {
    auto huge = Label::create("宠物", 1e9f);
    Size s = huge->getContentSize();
    // The lower bound matters as much as the upper: the size is cut down to a limit, not dropped
    // to nothing.
    EXPECT_GT(s.height, 100);
    EXPECT_LT(s.height, 1000);
    huge->enableOutline({0, 0, 0, 255}, 1'000'000'000);
    EXPECT_LT(huge->getContentSize().height, 1100);
    // NaN fails every ordering comparison, so an upper limit alone would let it through. The check
    // below would fail for a NaN height too.
    auto nan = Label::create("宠物", NAN);
    EXPECT_LT(nan->getContentSize().height, 10);
    scene->addChild(huge);
    render();
}

// A node that takes itself and a sibling out of the tree while being drawn: the frame finishes on the
// list it started with, and both nodes live until the frame is over.
class Remover : public ColorLayer {
public:
    // Weak, so that the remover does not keep its sibling alive itself and hide whether the engine
    // does.
    std::weak_ptr<Node> sibling;
    int draws = 0;

protected:
    void draw(Renderer& r, const DrawState& s) override {
        ++draws;
        ColorLayer::draw(r, s);
        // Runs before the sibling's turn to be drawn. The remover takes itself out last, while its
        // own draw is still on the stack.
        if (auto n = sibling.lock()) n->removeFromParent();
        removeFromParent();
    }
};

TEST_F(CoreRenderTest, NodesRemovedWhileDrawingFinishTheFrame) {
    auto remover = std::make_shared<Remover>();
    remover->setContentSize({20, 20});
    auto after = ColorLayer::create({0, 0, 255, 255}, 20, 20);
    after->setPosition(50, 50);
    std::weak_ptr<Node> weakAfter = after, weakRemover = remover;
    remover->sibling = after;
    scene->addChild(remover);
    scene->addChild(after);
    // Gives up the test's own reference, so the removal during drawing would destroy the node
    // before its turn if nothing else held it.
    after.reset();
    render();
    EXPECT_TRUE(nearColor(pixel(60, 60), {0, 0, 255, 255}));  // drawn this frame all the same
    EXPECT_EQ(remover->draws, 1);
    // Done after reading draws, for the same reason: a reference held here would keep weakRemover
    // from expiring.
    remover.reset();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    director().frame(0, true);  // the frame's end lets them go
    EXPECT_TRUE(weakAfter.expired());
    EXPECT_TRUE(weakRemover.expired());
}

// Only so many sizes stay open; a size closed meanwhile opens again and measures the same.
TEST_F(CoreRenderTest, TextKeepsItsSizeAcrossManyFontSizes) {
    std::vector<Size> first;
    for (int round = 0; round < 2; ++round) {
        // Forty sizes in each round. The first records what every size measures, the second
        // compares, by which time many other sizes have been opened in between; size px is stored
        // at index px - 8.
        for (int px = 8; px < 48; ++px) {
            auto l = Label::create("学识", static_cast<float>(px));
            l->enableOutline({0, 0, 0, 255}, px % 3);
            if (round == 0)
                first.push_back(l->getContentSize());
            else
                EXPECT_EQ(l->getContentSize(), first[static_cast<std::size_t>(px - 8)]) << px;
        }
    }
}

TEST_F(CoreRenderTest, SpriteSheetFramesIncludingRotated) {
    // A 4x2 sheet: left half red, right half green; frame "g" is stored turned.
    testsupport::writeSolidPng((tempDir / "res/plist/sheet.png").string(), 4, 2, {255, 0, 0, 255});
    writeFile("res/plist/sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
 <key>a.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{2,2}</string></dict>
 <key>g.png</key><dict><key>frame</key><string>{{2,0},{2,2}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><true/><key>sourceSize</key><string>{2,2}</string></dict>
</dict>
<key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)");
    auto& cache = SpriteFrameCache::instance();
    cache.addSpriteFramesWithFile("plist/sheet.plist");
    auto a = cache.getSpriteFrameByName("a.png");
    auto g = cache.getSpriteFrameByName("g.png");
    // Both must exist before g is dereferenced on the next line.
    ASSERT_TRUE(a && g);
    EXPECT_TRUE(g->rotated);
    auto s = Sprite::createWithSpriteFrameName("a.png");
    // The sprite takes the size of its frame, 2 by 2, not that of the 4 by 2 sheet.
    EXPECT_EQ(s->getContentSize(), Size(2, 2));
    EXPECT_THROW(cache.addSpriteFramesWithFile("plist/none.plist"), std::runtime_error);
    // The frame starts at x 3 and is 9 wide, so it reaches to 12 in a sheet 4 wide and must be
    // refused.
    writeFile("res/plist/bad.plist",
              "<plist><dict><key>frames</key><dict><key>x</key><dict>"
              "<key>frame</key><string>{{3,0},{9,9}}</string></dict></dict></dict></plist>");
    testsupport::writeSolidPng((tempDir / "res/plist/bad.png").string(), 4, 2, {1, 1, 1, 255});
    EXPECT_THROW(cache.addSpriteFramesWithFile("plist/bad.plist"), std::runtime_error);
    // A sheet that fails to load leaves none of its frames in the cache.
    EXPECT_EQ(cache.getSpriteFrameByName("x"), nullptr);
}

}  // namespace
