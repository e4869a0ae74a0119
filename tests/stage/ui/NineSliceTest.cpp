/*
 * Draws a small three-coloured picture through an image view, a button and a panel, then reads
 * screen pixels back to see which parts of it stretched. Each case carries a factory that turns a
 * file and a size into a ready widget. The fixture writes the picture, places the widget and
 * renders, and the tests compare colours at points measured from the widget's lower left corner.
 * Pixels are read after show(), which does the rendering. Two further tests cover greying and
 * plain stretching.
 */
#include "UiTest.h"

namespace uitest {
namespace {
UITEST_PRINT_CASES_BY_NAME

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};
constexpr Vec2 kOrigin{20, 20};

struct SliceCase {
    const char* name;
    // Makes a widget showing `file` nine-sliced with 10-pixel caps, of the given size.
    std::function<NodePtr(const std::string& file, Size size)> make;
    Size size;
};

class NineSlice : public UiTest, public ::testing::WithParamInterface<SliceCase> {
protected:
    // 30 x 30: the 10-pixel corners red, the edges green, the middle blue.
    std::string picture() {
        // A pixel in a cap on both axes is a corner, on one axis an edge, on neither the middle:
        // (5, 5) is red, (5, 15) green and (15, 15) blue.
        return writePng("slices.png", 30, 30, [](int x, int y) {
            bool capX = x < 10 || x >= 20, capY = y < 10 || y >= 20;
            return capX && capY ? kRed : capX || capY ? kGreen : kBlue;
        });
    }
    // The zero anchor puts the widget's lower left corner exactly on kOrigin, which at() relies on
    // when it adds its offsets.
    void show(const NodePtr& n) {
        n->setAnchorPoint({0, 0});
        n->setPosition(kOrigin);
        scene->addChild(n);
        render();
    }
    Color4B at(float x, float y) { return pixel(kOrigin.x + x, kOrigin.y + y); }
};

NodePtr imageView(const std::string& file, Size size) {
    auto v = ImageView::create();
    v->setScale9Enabled(true);
    v->setCapInsets({10, 10, 10, 10});
    v->loadTexture(file);
    v->setContentSize(size);
    return v;
}

NodePtr button(const std::string& file, Size size) {
    auto b = Button::create();
    b->setScale9Enabled(true);
    b->setCapInsets({10, 10, 10, 10});
    b->loadTextureNormal(file);
    b->setContentSize(size);
    return b;
}

NodePtr panel(const std::string& file, Size size) {
    auto l = Layout::create();
    l->setBackGroundImage(file);
    l->setBackGroundImageScale9Enabled(true);
    l->setBackGroundImageCapInsets({10, 10, 10, 10});
    l->setContentSize(size);
    return l;
}

TEST_P(NineSlice, CornersKeepTheirSizeEdgesAndMiddleStretch) {
    const auto& c = GetParam();
    show(c.make(picture(), c.size));
    float w = c.size.width, h = c.size.height;
    struct Probe {
        float x, y;
        Color4B expect;
        const char* what;
    };
    // Points at 13 lie just past a 10-pixel cap. Had the picture been stretched whole to 60 x 40,
    // its corner would be 20 wide and 13.3 high, so (13, 4) and (13, 13) would both come out red.
    // The last two points lie 3 outside the widget and catch drawing past its sides.
    const Probe probes[] = {
        {4, 4, kRed, "lower left corner"},
        {w - 4, h - 4, kRed, "upper right corner"},
        {8, h - 8, kRed, "upper left corner"},
        {w - 8, 8, kRed, "lower right corner"},
        {13, 4, kGreen, "lower edge past the corner"},
        {w - 13, h - 4, kGreen, "upper edge"},
        {4, h / 2, kGreen, "left edge"},
        {w - 4, h / 2, kGreen, "right edge"},
        {w / 2, h / 2, kBlue, "middle"},
        {13, 13, kBlue, "middle past the corner"},
        {-3, h / 2, kBlack, "left of the widget"},
        {w + 3, h / 2, kBlack, "right of the widget"},
    };
    for (const auto& p : probes) {
        Color4B got = at(p.x, p.y);
        EXPECT_TRUE(near(got, p.expect)) << p.what << " at " << p.x << "," << p.y << ": " << rgbText(got);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NineSlice,
                         ::testing::Values(SliceCase{"image_small", imageView, {60, 40}},
                                           SliceCase{"image_large", imageView, {150, 100}},
                                           SliceCase{"button", button, {120, 50}},
                                           SliceCase{"panel_background", panel, {90, 140}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NineSlice, AGreyImageDrawsItsPictureInGrey) {
    auto v = imageView(picture(), {60, 40});
    // The factory returns a plain node pointer, so the cast gets the image view back; it holds
    // because imageView() creates nothing else.
    std::static_pointer_cast<ImageView>(v)->setGrey(true);
    show(v);
    // The red corner and the blue middle must end as different greys: 76 is about 0.30 of 255 and
    // 29 about 0.11.
    EXPECT_TRUE(near(at(4, 4), {76, 76, 76, 255}, 3)) << rgbText(at(4, 4));
    EXPECT_TRUE(near(at(30, 20), {29, 29, 29, 255}, 3)) << rgbText(at(30, 20));
}

TEST_F(NineSlice, WithoutNineSliceThePictureStretchesWhole) {
    auto v = ImageView::create(picture());
    EXPECT_EQ(v->getContentSize(), Size(30, 30)) << "takes the picture's size";
    v->setContentSize({150, 100});
    show(v);
    // The picture grows 5 times in width and 3.3 times in height, so its red corner reaches to
    // about (50, 33) and covers (40, 20). Nine-sliced, that point would be blue.
    EXPECT_TRUE(near(at(40, 20), kRed)) << "the corner is a third of the width now";
    EXPECT_TRUE(near(at(75, 50), kBlue));
}

}  // namespace
}  // namespace uitest
