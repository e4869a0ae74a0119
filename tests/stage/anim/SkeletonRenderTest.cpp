/*
 * Draws the pet skeleton at a known place and reads single pixels back, to check where its regions
 * land, what colour they get and which one lies on top. A test builds the skeleton, puts it into
 * the running scene through place(), advances the clock if it wants an animated pose, then samples
 * the picture. The pixel tests that loop over cases reset the Director and make a new scene for
 * each one, so neither the clock nor an earlier pet carries over.
 */
#include <nlohmann/json.hpp>

#include "SkeletonTestSupport.h"
#include "support/StageTest.h"

namespace {
using namespace skeltest;
using stage::Color4B;
using stage::Director;
using stage::Skeleton;
using testsupport::renderedPixel;
using testsupport::rgbText;

constexpr Color4B kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255};

// The pet stands at (100, 100): body 32 x 32 centred on (100, 120), head 16 x 16 centred on (100, 158),
// tail 8 x 16 centred on (160, 120) with its top half blue.
class SkeletonRender : public SkeletonTest {
protected:
    // Hands the same pointer back, so a test can create, place and keep the skeleton in one
    // expression.
    std::shared_ptr<Skeleton> place(std::shared_ptr<Skeleton> s) {
        s->setPosition(100, 100);
        scene_->addChild(s);
        return s;
    }

    void expectPixels(const std::vector<std::pair<stage::Vec2, Color4B>>& want, const std::string& label) {
        for (const auto& [at, color] : want)
            EXPECT_EQ(rgbText(renderedPixel(at)), rgbText(color)) << label << " at " << at.x << "," << at.y;
    }
};

// The two black points lie in gaps: x 150 is between the body's right edge (116) and the tail's
// left (156), y 140 between the body's top (136) and the head's bottom (150).
TEST_F(SkeletonRender, SetupPosePutsEachRegionWhereItsBoneIs) {
    place(pet());
    expectPixels({{{100, 120}, kRed},
                  {{100, 160}, kGreen},
                  {{160, 124}, kBlue},
                  {{160, 116}, kYellow},
                  {{150, 120}, kBlack},
                  {{100, 140}, kBlack}},
                 "setup");
}

// In "walk" at 1 s the body has moved 50 to the right and covers x 134 to 166, so 140 is red and
// 100 is empty; the head goes with it. In "wave" at 0.5 s the head has turned 90 degrees about its
// bone at (100, 150), which carries its centre from (100, 158) to (92, 150). "blink" hides the
// head and later shows it again.
TEST_F(SkeletonRender, AnimatedBonesMoveTheirRegions) {
    struct Case {
        const char* animation;
        double at;
        std::vector<std::pair<stage::Vec2, Color4B>> pixels;
    } cases[] = {
        {"walk", 1, {{{140, 120}, kRed}, {{100, 120}, kBlack}, {{150, 160}, kGreen}, {{100, 160}, kBlack}}},
        {"wave", 0.5, {{{88, 150}, kGreen}, {{100, 162}, kBlack}, {{100, 120}, kRed}}},
        {"blink", 0.3, {{{100, 160}, kBlack}, {{100, 120}, kRed}}},
        {"blink", 0.6, {{{100, 160}, kGreen}}},
    };
    for (const auto& c : cases) {
        Director::instance().reset();
        Director::instance().runWithScene(scene_ = stage::Scene::create());
        auto s = place(pet());
        s->setAnimation(0, c.animation, false);
        Director::instance().advance(c.at);
        expectPixels(c.pixels, std::string(c.animation) + " at " + std::to_string(c.at));
    }
}

// The expected points follow from the tail's offset. Flipping in x takes its centre from 100 + 60
// to 100 - 60 = 40. Flipping in y puts it at 80 with the blue half below, so 76 is blue. A
// clockwise quarter turn sends the offset (60, 24) to (24, -60), which is the point (124, 40).
TEST_F(SkeletonRender, NodeAppearanceReachesTheRegions) {
    struct Case {
        const char* label;
        std::function<void(Skeleton&)> change;
        stage::Vec2 at;
        Color4B want;
    } cases[] = {
        {"half opacity", [](Skeleton& s) { s.setOpacity(127); }, {100, 120}, {127, 0, 0, 255}},
        {"tint",
         [](Skeleton& s) {
             s.setColor({128, 255, 255});
         },
         {100, 120},
         {128, 0, 0, 255}},
        {"grey", [](Skeleton& s) { s.setGrey(true); }, {100, 120}, {76, 76, 76, 255}},
        // Mirrored, the tail keeps its blue top: the packed picture is turned and mirrored the right way.
        {"flipped", [](Skeleton& s) { s.setFlippedX(true); }, {40, 124}, kBlue},
        {"flipped upside down", [](Skeleton& s) { s.setFlippedY(true); }, {160, 76}, kBlue},
        {"node mirrored", [](Skeleton& s) { s.setScaleX(-1); }, {40, 116}, kYellow},
        {"node turned clockwise", [](Skeleton& s) { s.setRotation(90); }, {124, 40}, kBlue},
    };
    for (const auto& c : cases) {
        Director::instance().reset();
        Director::instance().runWithScene(scene_ = stage::Scene::create());
        auto s = place(pet());
        c.change(*s);
        Color4B got = renderedPixel(c.at);
        // A tolerance of 2 leaves room for rounding when opacity, tint or grey is applied to a
        // channel.
        EXPECT_NEAR(got.r, c.want.r, 2) << c.label;
        EXPECT_NEAR(got.g, c.want.g, 2) << c.label;
        EXPECT_NEAR(got.b, c.want.b, 2) << c.label;
    }
}

// With the tail's bone moved to x 0, tail and body both cover (100, 124). Slots are drawn first to
// last, so the last one wins: blue with the tail in slot 2, red once the swap puts the body there.
TEST_F(SkeletonRender, SlotsDrawInTheirOrder) {
    writePetPicture(root_ / "spine/order/pet.png");
    writeText(root_ / "spine/order/pet.atlas", fixtureText("pet.atlas"));
    struct Case {
        bool tailFirst;
        Color4B want;
    } cases[] = {{false, kBlue}, {true, kRed}};
    for (const auto& c : cases) {
        auto doc = nlohmann::ordered_json::parse(fixtureText("pet.json"));
        doc["bones"][3]["x"] = 0;  // the tail over the body
        if (c.tailFirst) std::swap(doc["slots"][0], doc["slots"][2]);
        std::string name = c.tailFirst ? "spine/order/tailfirst.json" : "spine/order/bodyfirst.json";
        writeText(root_ / name, doc.dump());
        Director::instance().reset();
        Director::instance().runWithScene(scene_ = stage::Scene::create());
        place(Skeleton::createWithFiles(name, "spine/order/pet.atlas"));
        EXPECT_EQ(rgbText(renderedPixel({100, 124})), rgbText(c.want)) << name;
    }
}

TEST_F(SkeletonRender, MissingPagePictureDrawsPlaceholderBoxes) {
    // The picture has to go before pet() is called, because SetUp has already written it.
    fs::remove(root_ / "spine/pet/pet.png");
    place(pet());
    Director::instance().render();
    auto& r = Director::instance().getRenderer();
    // pixelAt counts rows from the top, while scene y grows upwards, hence 360 - 120 for the
    // body's middle.
    EXPECT_NE(rgbText(r.pixelAt(100, 360 - 120)), rgbText(kRed));
    bool edge = false;
    // The body's left edge is at 100 - 16 = 84; the edge colour may show up within two pixels
    // either side of it.
    for (int x = 82; x <= 86; ++x) {
        Color4B c = r.pixelAt(x, 360 - 120);
        edge = edge || (c.r == 120 && c.g == 140 && c.b == 170);
    }
    EXPECT_TRUE(edge) << "no box edge on the body's left side";
}

// Bounds are relative to the node, so its position of (100, 100) does not appear in them. One
// skeleton serves all the cases in turn: "wave" also shows that the body returns from where "walk"
// left it. At the end of "walk" the body spans 84 to 116 while the tail stays at 56 to 64, so the
// tail gives the left edge.
TEST_F(SkeletonRender, BoundsFollowThePose) {
    auto s = place(pet());
    // From the body's left edge to the tail's right, from the body's bottom to the head's top.
    const struct {
        const char* animation;
        float minX, minY, maxX, maxY;
    } cases[] = {{"", -16, 4, 64, 66}, {"walk", 56, 4, 116, 66}, {"wave", -16, 4, 64, 58}};
    for (const auto& c : cases) {
        if (*c.animation) s->setAnimation(0, c.animation, false);
        Director::instance().advance(2);
        stage::Rect b = s->getSkeletonBounds();
        EXPECT_NEAR(b.minX(), c.minX, 1e-3) << c.animation;
        EXPECT_NEAR(b.minY(), c.minY, 1e-3) << c.animation;
        EXPECT_NEAR(b.maxX(), c.maxX, 1e-3) << c.animation;
        EXPECT_NEAR(b.maxY(), c.maxY, 1e-3) << c.animation;
    }
    EXPECT_EQ(Skeleton::create()->getSkeletonBounds(), stage::Rect());
}

}  // namespace
