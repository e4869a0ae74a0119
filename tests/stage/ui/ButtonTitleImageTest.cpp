#include "UiTest.h"

namespace uitest {
namespace {
UITEST_PRINT_CASES_BY_NAME

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

struct TitleCase {
    const char* name;
    float scale;
    // Colours seen inside the title picture's upper left, upper right, lower left, lower right.
    Color4B upperLeft, upperRight, lowerLeft, lowerRight;
};

class ButtonTitleImage : public UiTest, public ::testing::WithParamInterface<TitleCase> {};

// A negative title scale is how a layout turns an arrow round (the keypad's back key): the picture
// is mirrored left to right only, so what is up in the file stays up on the key.
TEST_P(ButtonTitleImage, ANegativeScaleMirrorsLeftToRightOnly) {
    const TitleCase& c = GetParam();
    // 20 x 20 quarters, seen from the top of the file: red, green above blue, white.
    std::string file = writePng("quarters.png", 20, 20, [](int x, int y) {
        if (y < 10) return x < 10 ? kRed : kGreen;
        return x < 10 ? kBlue : kWhite;
    });
    auto b = Button::create();
    b->setContentSize({100, 100});
    b->setAnchorPoint({0, 0});
    b->setPosition({100, 100});
    b->setTitleImage(file, TextureResType::Local, c.scale);
    scene->addChild(b);
    render();
    // The picture, 30 x 30 at either sign of 1.5, stands centred on the key: 135..165 both ways.
    EXPECT_TRUE(near(pixel(142, 158), c.upperLeft)) << rgbText(pixel(142, 158));
    EXPECT_TRUE(near(pixel(158, 158), c.upperRight)) << rgbText(pixel(158, 158));
    EXPECT_TRUE(near(pixel(142, 142), c.lowerLeft)) << rgbText(pixel(142, 142));
    EXPECT_TRUE(near(pixel(158, 142), c.lowerRight)) << rgbText(pixel(158, 142));
}

INSTANTIATE_TEST_SUITE_P(Scales, ButtonTitleImage,
                         ::testing::Values(TitleCase{"upright", 1.5f, kRed, kGreen, kBlue, kWhite},
                                           TitleCase{"mirrored", -1.5f, kGreen, kRed, kWhite, kBlue}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uitest
