/*
 * Checks how text is measured, aligned, wrapped, outlined and cut down when it is too large.
 * Alignment is judged from the screen: a scan of the rendered frame gives the smallest box around
 * the lit pixels, which is compared with the text's area. Wrapping and outlines are judged from
 * measured sizes, set against other texts in the same font size, so no glyph sizes are written
 * into the tests. The tests of oversized text use the engine's shared log sink and its counter of
 * refused texts.
 */
#include "UiTest.h"
#include "stage/Label.h"
#include "stage/Limits.h"

namespace uitest {
namespace {
UITEST_PRINT_CASES_BY_NAME

constexpr Rect kBox{60, 130, 200, 100};

struct InkBox {
    // The bounds start inside out, so the first lit pixel sets all four, and a box that met none
    // still has its maximum below its minimum.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;  // design coordinates, y up
    bool empty() const { return maxX < minX; }
};

// The lit pixels of the last frame inside `area`.
InkBox inkIn(Rect area, bool& allRed) {
    InkBox ink;
    // Stays true when nothing is lit, so a caller has to rule out an empty box before trusting it.
    allRed = true;
    auto& r = Director::instance().getRenderer();
    // The scan goes 20 points beyond each side of the area, so that text spilling out of it is
    // found and fails the caller's limits.
    for (int y = int(area.minY()) - 20; y < int(area.maxY()) + 20; ++y)
        for (int x = int(area.minX()) - 20; x < int(area.maxX()) + 20; ++x) {
            // The renderer's rows count from the top and y here counts from the bottom of a screen
            // 360 high: y 0 is row 359.
            Color4B c = r.pixelAt(x, 360 - 1 - y);
            // Faint pixels, such as the soft rims of letters, count neither as ink nor against the
            // colour.
            if (c.r < 100 && c.g < 100) continue;
            if (c.g > 80 || c.b > 80) allRed = false;
            // A pixel covers x to x + 1, so a single lit one at 60 gives a box from 60 to 61.
            ink.minX = std::min(ink.minX, float(x)), ink.maxX = std::max(ink.maxX, float(x + 1));
            ink.minY = std::min(ink.minY, float(y)), ink.maxY = std::max(ink.maxY, float(y + 1));
        }
    return ink;
}

struct AlignCase {
    const char* name;
    HAlign h;
    VAlign v;
};

class TextAlign : public UiTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlign, PlacesTheTextInsideItsBox) {
    const auto& c = GetParam();
    auto t = Text::create("Hi", 24);
    t->setTextAreaSize(kBox.size);
    t->setTextHorizontalAlignment(c.h);
    t->setTextVerticalAlignment(c.v);
    t->setTextColor({255, 0, 0, 255});
    t->setAnchorPoint({0, 0});
    t->setPosition(kBox.origin);
    scene->addChild(t);
    render();
    EXPECT_EQ(t->getContentSize(), kBox.size);
    bool red = false;
    InkBox ink = inkIn(kBox, red);
    ASSERT_FALSE(ink.empty());
    EXPECT_TRUE(red) << "drawn in the text colour";
    EXPECT_GE(ink.minX, kBox.minX());
    EXPECT_LE(ink.maxX, kBox.maxX());
    EXPECT_GE(ink.minY, kBox.minY());
    EXPECT_LE(ink.maxY, kBox.maxY());
    // The height of one line, used as the vertical tolerance: a letter's ink does not fill its
    // line, so it can't touch the box's edge exactly.
    float line = t->getAutoRenderSize().height;
    float cx = (ink.minX + ink.maxX) / 2, cy = (ink.minY + ink.maxY) / 2;
    float boxCx = kBox.minX() + kBox.size.width / 2, boxCy = kBox.minY() + kBox.size.height / 2;
    switch (c.h) {
        case HAlign::Left:
            EXPECT_LE(ink.minX - kBox.minX(), 4);
            break;
        case HAlign::Center:
            EXPECT_NEAR(cx, boxCx, 3);
            break;
        case HAlign::Right:
            EXPECT_LE(kBox.maxX() - ink.maxX, 4);
            break;
    }
    switch (c.v) {
        case VAlign::Top:
            EXPECT_LE(kBox.maxY() - ink.maxY, line / 2);
            break;
        case VAlign::Center:
            // Looser than the horizontal check, because "Hi" has nothing below the baseline and
            // its ink sits off the middle of its line.
            EXPECT_NEAR(cy, boxCy, 5);
            break;
        case VAlign::Bottom:
            EXPECT_LE(ink.minY - kBox.minY(), line / 2);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAlign,
                         ::testing::Values(AlignCase{"left_top", HAlign::Left, VAlign::Top},
                                           AlignCase{"center_top", HAlign::Center, VAlign::Top},
                                           AlignCase{"right_top", HAlign::Right, VAlign::Top},
                                           AlignCase{"left_center", HAlign::Left, VAlign::Center},
                                           AlignCase{"center_center", HAlign::Center, VAlign::Center},
                                           AlignCase{"right_center", HAlign::Right, VAlign::Center},
                                           AlignCase{"left_bottom", HAlign::Left, VAlign::Bottom},
                                           AlignCase{"center_bottom", HAlign::Center, VAlign::Bottom},
                                           AlignCase{"right_bottom", HAlign::Right, VAlign::Bottom}),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr const char* kLong = "the quick brown fox jumps over the lazy dog";

struct MeasureCase {
    const char* name;
    const char* text;
    // A zero width means no box at all; a zero height with a width leaves the height free.
    Size box;
    bool wrap;
    int lines;
    // Whether the text must fit the box's width (wrapped) or overrun it (one long line).
    bool fitsWidth;
};

class TextMeasure : public UiTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(TextMeasure, WrapsAndMeasuresWithTheRealFont) {
    const auto& c = GetParam();
    // Measured from a one-line text of the same size, so the line count below is a ratio and holds
    // for whatever font is loaded.
    float lineHeight = Text::create("Hello", 20)->getAutoRenderSize().height;
    std::string joined = c.text;
    // Turning line breaks into spaces gives the width the same words would have on one line.
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    float oneLineWidth = Text::create(joined, 20)->getAutoRenderSize().width;
    auto t = Text::create(c.text, 20);
    t->setWrapEnabled(c.wrap);
    t->setTextAreaSize(c.box);
    Size text = t->getAutoRenderSize();
    // Rounded because several lines need not be an exact multiple of one line's height.
    EXPECT_EQ(static_cast<int>(std::lround(text.height / lineHeight)), c.lines)
        << text.height << " / " << lineHeight;
    if (c.box.width > 0) {
        // This holds even for the unwrapped case, where the text itself is wider than the box.
        EXPECT_EQ(t->getContentSize().width, c.box.width) << "a box keeps its width";
        if (c.fitsWidth)
            EXPECT_LE(text.width, c.box.width);
        else
            EXPECT_GT(text.width, c.box.width);
    } else {
        EXPECT_EQ(t->getContentSize(), text) << "without a box the text is its own size";
        if (c.lines > 1) {
            // "Hello" over "World" should be about half as wide as both words side by side; 0.75
            // leaves room for letters of unequal width.
            EXPECT_LT(text.width, oneLineWidth * 0.75f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextMeasure,
                         ::testing::Values(MeasureCase{"own_size", "Hello", {}, true, 1, true},
                                           MeasureCase{"line_break", "Hello\nWorld", {}, true, 2, true},
                                           MeasureCase{"long_line_unboxed", kLong, {}, true, 1, true},
                                           MeasureCase{"wraps_in_box", kLong, {120, 0}, true, 4, true},
                                           MeasureCase{"no_wrap_in_box", kLong, {120, 200}, false, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, TextOutlineWidensTheTextOnEverySide) {
    auto plain = Text::create("Hello", 20);
    auto outlined = Text::create("Hello", 20);
    outlined->enableOutline({0, 0, 0, 255}, 2);
    // An outline of 2 adds 2 on each side, so 4 in each direction.
    EXPECT_EQ(outlined->getAutoRenderSize().width, plain->getAutoRenderSize().width + 4);
    EXPECT_EQ(outlined->getAutoRenderSize().height, plain->getAutoRenderSize().height + 4);
    outlined->disableOutline();
    EXPECT_EQ(outlined->getAutoRenderSize(), plain->getAutoRenderSize());
}

// A text from a server may be of any size; past the bounds the engine draws its start, as many
// lines from the top as the bounds hold, never a texture past them, and says so once.
TEST_F(UiTest, TextsPastTheBoundsDrawTheirStartWithinTheBounds) {
    std::vector<std::string> lines;
    setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    // The counter outlives a single test, and the exact counts below need it to start from zero.
    font::resetRefusedTexts();
    std::string tall;
    for (int i = 0; i < 400; ++i) tall += "行\n";
    // These characters take 3 bytes each in UTF-8, so 9000 bytes are 3000 characters. The phrase
    // has 11 of them, and 273 repeats give 3003.
    std::string biography;
    while (biography.size() < 3 * 3000) biography += "小狗喜欢在草地上奔跑，";
    struct Case {
        const char* name;
        std::string text;
        Size box;
        bool whole;
    };
    const Case cases[] = {
        {"ordinary", "你好", {}, true},
        {"a long line that still fits", std::string(150, 'w'), {}, true},
        {"wider than the bound", std::string(20'000, 'w'), {}, false},
        {"more bytes than the bound", std::string(100'000, 'x'), {}, false},
        {"taller than the bound", tall, {}, false},
        {"wrapped past the bound's area", std::string(60'000, 'w'), {300, 0}, false},
        {"a biography of 3000 characters", biography, {298, 0}, false},
    };
    std::size_t partial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = Label::create({}, 24);
        l->setDimensions(c.box);
        l->setString(c.text);
        scene->addChild(l);
        if (!c.whole) ++partial;
        // Checked after every label: a text that fits must leave the count alone, and a cut one
        // must raise it by exactly one, even though its size is asked for only afterwards.
        EXPECT_EQ(font::refusedTexts(), partial);
        Size s = l->getTextSize();
        EXPECT_GT(s.width, 0);
        EXPECT_GT(s.height, 20);
        EXPECT_LE(s.width, limits::kTextSide);
        EXPECT_LE(s.height, limits::kTextSide);
        // Both sides can be within their limit while the area is not, so the product has its own
        // check, done in 64-bit integers.
        EXPECT_LE(static_cast<std::int64_t>(s.width) * static_cast<std::int64_t>(s.height),
                  limits::kTextPixels);
        if (c.box.width > 0) {
            EXPECT_LE(s.width, c.box.width);
        }
    }
    // All labels are still on the scene, so this draws every one, and drawing must not bring
    // further log lines.
    render();
    std::size_t logged = 0;
    for (const auto& line : lines)
        logged += line.starts_with("font: ") && line.find("drawn in part") != std::string::npos;
    // Five of the cases are cut, yet a single line about it is expected.
    EXPECT_EQ(logged, 1u);
    // The sink writes into a list local to this test, so it must be removed before the list goes.
    // The checks above are all EXPECTs, which do not return early, so a failed one still reaches
    // this line.
    setLogSink({});
}

// The biography dialog's box: the first lines of a text past the bounds show at its top.
TEST_F(UiTest, ALongTextInABoxShowsItsFirstLines) {
    std::string text;
    while (text.size() < 3 * 3000) text += "小狗喜欢在草地上奔跑，";
    auto t = Text::create(text, 20);
    t->setTextAreaSize({298, 280});
    t->setTextVerticalAlignment(VAlign::Top);
    t->setAnchorPoint({0, 0});
    t->setPosition({10, 40});
    scene->addChild(t);
    render();
    int lit = 0;
    // The box spans y 40 to 320, so this looks at its top 20 points, at every second x. At least
    // 21 of the 2880 samples must be lit, which a few stray pixels would not reach.
    for (float y = 300; y < 320; ++y)
        for (float x = 12; x < 300; x += 2) lit += pixel(x, y).r > 128;
    EXPECT_GT(lit, 20) << "the top lines of the box hold text";
}

}  // namespace
}  // namespace uitest
