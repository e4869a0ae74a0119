#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stage/Director.h"
#include "stage/Sprite.h"
#include "stage/ui/Layout.h"
#include "stage/ui/ListView.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::nearColor;
using testsupport::StageTest;

namespace {

class OcclusionTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        testsupport::writeSolidPng((tempDir / "res/opaque.png").string(), 320, 360, {0, 200, 0, 255});
        testsupport::writeSolidPng((tempDir / "res/small.png").string(), 40, 40, {255, 0, 0, 255});
        testsupport::writeSolidPng((tempDir / "res/glass.png").string(), 320, 360, {0, 0, 255, 128});
    }
    Renderer::FrameStats stats() { return director().getRenderer().lastFrameStats(); }
    // The scene anew: the opaque backdrop and three tiles (tile.png) side by side over it, tinted.
    void backdropAndTiles(Color3B tint) {
        scene->removeAllChildren();
        auto back = Sprite::create("opaque.png");
        back->setAnchorPoint({0, 0});
        scene->addChild(back);
        for (int i = 0; i < 3; ++i) {
            auto tile = Sprite::create("tile.png");
            tile->setPosition(80.f + 100 * i, 100);
            tile->setColor(tint);
            scene->addChild(tile);
        }
    }
    // Three small pictures: what an opaque page above them makes pointless to draw.
    void below() {
        for (int i = 0; i < 3; ++i) {
            auto s = Sprite::create("small.png");
            s->setPosition(60.f + 60 * i, 100);
            scene->addChild(s);
        }
    }
};

// A node that hides the whole frame leaves out every draw under it; anything that lets the frame show
// through (translucency, a clip, a gap at an edge) leaves them in.
TEST_F(OcclusionTest, AnOpaqueFullScreenNodeHidesWhatLiesUnderIt) {
    struct Case {
        const char* what;
        std::function<NodePtr()> top;
        bool hides;
        Color4B at100;  // the pixel where the middle picture lies
    };
    const Case cases[] = {
        {"opaque colour layer",
         [] {
             return ColorLayer::create({10, 20, 30, 255}, 320, 360);
         },
         true,
         {10, 20, 30, 255}},
        {"opaque picture",
         [] {
             auto s = Sprite::create("opaque.png");
             s->setPosition(160, 180);
             return s;
         },
         true,
         {0, 200, 0, 255}},
        {"opaque picture, tinted",
         [] {
             auto s = Sprite::create("opaque.png");
             s->setPosition(160, 180);
             s->setColor({128, 128, 128});
             return s;
         },
         true,
         {0, 100, 0, 255}},
        {"opaque picture, faded",
         [] {
             auto s = Sprite::create("opaque.png");
             s->setPosition(160, 180);
             s->setOpacity(128);
             return s;
         },
         false,
         {128, 100, 0, 255}},
        {"translucent picture",
         [] {
             auto s = Sprite::create("glass.png");
             s->setPosition(160, 180);
             return s;
         },
         false,
         {128, 0, 128, 255}},
        {"translucent colour layer",
         [] {
             return ColorLayer::create({0, 0, 0, 200}, 320, 360);
         },
         false,
         {55, 0, 0, 255}},
        {"opaque layer a pixel short",
         [] {
             return ColorLayer::create({10, 20, 30, 255}, 319, 360);
         },
         false,
         {10, 20, 30, 255}},
        {"opaque layer inside a smaller clip",
         [] {
             auto clip = Node::create();
             clip->setContentSize({320, 300});
             clip->setClippingEnabled(true);
             clip->addChild(ColorLayer::create({10, 20, 30, 255}, 320, 360));
             return clip;
         },
         false,
         {10, 20, 30, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        below();
        scene->addChild(c.top());
        render();
        EXPECT_EQ(stats().hidden > 0, c.hides);
        if (c.hides) {
            EXPECT_EQ(stats().hidden, 4) << "the clear and the three pictures";
        }
        EXPECT_TRUE(nearColor(pixel(120, 100), c.at100))
            << int(pixel(120, 100).r) << "," << int(pixel(120, 100).g) << "," << int(pixel(120, 100).b);
    }
}

// What an opaque page hides is left out by the renderer from the draws recorded, on every frame: the
// scene graph visits every node as it is, so the frame in which the page stops hiding it (faded,
// hidden, moved, taken away) already shows it.
TEST_F(OcclusionTest, WhatAnOpaquePageHidesIsLeftOutOnEveryFrameAndShowsAtOnce) {
    struct Counting : Node {
        int draws = 0;
        void draw(Renderer&, const DrawState&) override { ++draws; }
    };
    struct Case {
        const char* what;
        std::function<void(Node& page)> uncover;
    };
    const Case cases[] = {
        {"faded", [](Node& page) { page.setOpacity(128); }},
        {"hidden", [](Node& page) { page.setVisible(false); }},
        {"moved aside", [](Node& page) { page.setPosition(200, 0); }},
        {"taken away", [](Node& page) { page.removeFromParent(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        // The home below, and a dialog's page in a layer of its own above it.
        auto home = Node::create();
        scene->addChild(home);
        auto counted = std::make_shared<Counting>();
        home->addChild(counted);
        auto small = Sprite::create("small.png");
        small->setPosition(120, 100);
        home->addChild(small);
        auto layer = Node::create();
        scene->addChild(layer);
        auto page = ColorLayer::create({10, 20, 30, 255}, 320, 360);
        layer->addChild(page);
        for (int i = 0; i < 4; ++i) {
            render();
            EXPECT_EQ(stats().hidden, 2) << "the clear and the picture, frame " << i;
            EXPECT_EQ(stats().drawn, 1) << "only the page";
        }
        EXPECT_EQ(counted->draws, 4) << "visited on every frame";
        EXPECT_TRUE(nearColor(pixel(120, 100), {10, 20, 30, 255}));
        c.uncover(*page);
        render();
        EXPECT_EQ(counted->draws, 5);
        EXPECT_FALSE(nearColor(pixel(120, 100), {10, 20, 30, 255})) << "the picture shows at once";
        EXPECT_TRUE(nearColor(pixel(120, 100), {255, 0, 0, 255}) ||
                    nearColor(pixel(120, 100), {133, 10, 15, 255}));
    }
}

// A node's own drawing still runs while it lies hidden: a list that lays its items out there keeps
// doing so while its own item hides the whole frame.
TEST_F(OcclusionTest, AListCoveredByItsOwnItemStillLaysItOut) {
    auto list = ui::ListView::create();
    list->setContentSize({320, 360});
    scene->addChild(list);
    auto item = ui::Layout::create();
    item->setBackGroundColorEnabled(true);
    item->setBackGroundColor({10, 20, 30});
    item->setContentSize({320, 400});
    list->pushBackCustomItem(item);
    for (int i = 0; i < 4; ++i) render();
    EXPECT_EQ(item->convertToWorldSpace({0, 400}).y, 360) << "its top at the list's top";
    item->setContentSize({320, 500});
    render();
    EXPECT_EQ(item->convertToWorldSpace({0, 500}).y, 360) << "laid out again at its new size";
}

TEST_F(OcclusionTest, OpaquePicturesAtFullOpacityAreCopiedAndStillLookTheSame) {
    auto back = ColorLayer::create({0, 0, 255, 255}, 320, 360);
    scene->addChild(back);
    auto plain = Sprite::create("small.png");
    plain->setPosition(50, 50);
    scene->addChild(plain);
    auto flipped = Sprite::create("small.png");
    flipped->setPosition(150, 50);
    flipped->setScale(-1.5f, 1);  // mirrored and stretched
    scene->addChild(flipped);
    auto faded = Sprite::create("small.png");
    faded->setPosition(250, 50);
    faded->setOpacity(128);
    scene->addChild(faded);
    render();
    EXPECT_EQ(stats().copied, 2);
    EXPECT_TRUE(nearColor(pixel(50, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(150 - 29, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(nearColor(pixel(150 - 31, 50), {0, 0, 255, 255}));
    EXPECT_TRUE(nearColor(pixel(250, 50), {128, 0, 127, 255}));
    EXPECT_TRUE(nearColor(pixel(50, 80), {0, 0, 255, 255}));
}

// Opaque rectangles leave out what earlier draws put under them: a tile under its mask, a backdrop
// under tiles, a translucent layer under both. Outside the cover every pixel is the frame's without
// it, and under it the cover's own: nothing more is left out than the cover hides.
TEST_F(OcclusionTest, WhatALaterOpaqueRectangleCoversIsLeftOutAndNothingElse) {
    writeGradient("tile.png", 90, 70, true);  // a clear corner, a half-clear band, an opaque core
    struct Case {
        const char* what;
        Vec2 at;
        Size size;  // of the cover, an opaque picture or (scaled) an opaque fill
        bool fill;
    };
    const Case cases[] = {
        {"over a tile's core", {85, 95}, {60, 40}, false},
        {"across a tile's edge", {120, 60}, {70, 50}, true},
        {"over two tiles and the gap", {150, 120}, {150, 30}, false},
        {"wholly over a tile", {80, 90}, {120, 100}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backdropAndTiles({255, 220, 200});
        auto glass = Sprite::create("glass.png");
        glass->setAnchorPoint({0, 0});
        glass->setScale(0.5f);
        scene->addChild(glass);
        render();
        const auto without = frame();
        NodePtr cover;
        if (c.fill) {
            cover = ColorLayer::create({10, 20, 30, 255}, c.size.width, c.size.height);
            cover->setPosition(c.at.x - c.size.width / 2, c.at.y - c.size.height / 2);
        } else {
            testsupport::writeSolidPng((tempDir / "res/cover.png").string(), static_cast<int>(c.size.width),
                                       static_cast<int>(c.size.height), {10, 20, 30, 255});
            director().getRenderer().dropCachedTextures();
            cover = Sprite::create("cover.png");
            cover->setPosition(c.at);
        }
        scene->addChild(cover);
        director().getRenderer().redrawWhole();
        render();
        const auto with = frame();
        const int x0 = static_cast<int>(c.at.x - c.size.width / 2), x1 = x0 + static_cast<int>(c.size.width);
        const int top = 360 - static_cast<int>(c.at.y + c.size.height / 2),
                  bottom = top + static_cast<int>(c.size.height);
        int wrong = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool under = x >= x0 && x < x1 && y >= top && y < bottom;
                const std::uint32_t want =
                    under ? 0xff0a141e : without[static_cast<std::size_t>(y) * 320 + x];
                if (with[static_cast<std::size_t>(y) * 320 + x] != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A picture drawn at another size or mirrored hides what the opaque core of its kept copy hides,
// and no more: the frames drawn before its copy is kept (nothing left out under it) and after (what
// lies under the copy's core left out) are the same.
TEST_F(OcclusionTest, APictureAtAnotherSizeHidesWhatItsKeptCopysCoreHides) {
    writeGradient("tile.png", 90, 70, true);  // a clear corner, a half-clear band, an opaque core
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "scaled");
        backdropAndTiles({255, 255, 255});
        auto cover = Sprite::create("tile.png");
        cover->setPosition(150, 110);
        cover->setScale(mirrored ? 1.f : 1.7f);
        cover->setFlippedX(mirrored);
        scene->addChild(cover);
        director().getRenderer().dropCachedTextures();
        render();
        const auto before = frame();
        for (int i = 0; i < 3; ++i) {
            director().getRenderer().redrawWhole();
            render();
        }
        EXPECT_GT(stats().keptBytes, 0u) << "the copy is kept";
        EXPECT_EQ(frame(), before);
    }
}

}  // namespace
