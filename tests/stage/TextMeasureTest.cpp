/*
 * Compares font::measure with the size of the surface font::renderText makes, for every pairing of
 * the listed texts and styles. Each pair is rendered first to get the expected size, then
 * measured, with the count of rendered texts read in between to show that measuring renders
 * nothing.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/Font.h"
#include "stage/Limits.h"
#include "stage/Log.h"

namespace {
using stage::font::HAlign;
using stage::font::TextStyle;

// Sizes are compared as text so that a failure prints both; the casts drop fractions.
std::string shown(stage::Size s) {
    return std::to_string(static_cast<int>(s.width)) + " x " + std::to_string(static_cast<int>(s.height));
}

TextStyle styled(float size, int wrapWidth = 0, HAlign align = HAlign::Left, int outline = 0) {
    TextStyle s;
    s.size = size;
    s.wrapWidth = wrapWidth;
    s.align = align;
    s.outline = outline;
    return s;
}

// Layouts read a text's size long before it is drawn, so measuring must give the very size the
// rendered pixels will have, edge cases of the font library's own line handling included.
TEST(TextMeasure, GivesTheSizeOfTheRenderedTextWithoutRenderingIt) {
    stage::setLogToStdout(false);
    // The byte order mark stands in a literal of its own because a hex escape takes in every hex
    // digit that follows, and "after" begins with two. The last text is one byte over the limit.
    const std::vector<std::string> texts = {
        "a",
        "Hello world",
        "两只小狗在草地上玩，天很蓝。",
        "a\nbb\nccc",
        "trailing\n",
        "\n",
        "\n\n",
        "a\n\nbb",
        "windows\r\nline\r\nends",
        "x\ry",
        " ",
        "  \n ",
        "\xff\xfe bytes that are no UTF-8",
        "\xe4\nbroken lead",
        "\xEF\xBB\xBF"
        "after a byte order mark",
        "a\tb",
        "the quick brown fox jumps over the lazy dog, again and again",
        "宠物们每天都要学习新的知识，读书、画画、唱歌，还要和朋友们一起出去旅行。",
        std::string(3000, 'w'),
        std::string(stage::limits::kTextBytes + 1, 'x'),
    };
    // Besides ordinary styles these take sizes, wrap widths and outlines to extremes, such as a
    // wrap width of 1, narrower than a letter.
    const std::vector<std::pair<const char*, TextStyle>> styles = {
        {"plain", styled(20)},
        {"small", styled(0.5f)},
        {"large", styled(90)},
        {"past the largest size", styled(5000)},
        {"wrapped", styled(20, 100)},
        {"wrapped narrow", styled(14, 1)},
        {"wrapped centred", styled(18, 120, HAlign::Center)},
        {"wrapped right", styled(18, 120, HAlign::Right)},
        {"centred one line", styled(18, 0, HAlign::Center)},
        {"outlined", styled(20, 0, HAlign::Left, 2)},
        {"outlined wrapped right", styled(16, 90, HAlign::Right, 1)},
        {"outline past the widest", styled(16, 0, HAlign::Left, 40)},
    };
    for (const auto& [name, style] : styles)
        for (const auto& text : texts) {
            std::string shownText;
            // Forty bytes keep the trace of the 3000-letter text short. The cut may split a
            // character, which does no harm as bytes outside printable ASCII are escaped one by
            // one.
            for (unsigned char c : text.substr(0, 40))
                shownText +=
                    c < 0x20 || c >= 0x7f ? "\\x" + std::to_string(c) : std::string(1, static_cast<char>(c));
            SCOPED_TRACE(std::string(name) + ": " + shownText);
            SDL_Surface* s = stage::font::renderText(text, style);
            // Where nothing is rendered the surface is null and the expected size is 0 x 0, which
            // measure must give too.
            stage::Size expected =
                s ? stage::Size{static_cast<float>(s->w), static_cast<float>(s->h)} : stage::Size{};
            SDL_FreeSurface(s);
            const std::size_t renders = stage::font::renderedTexts();
            EXPECT_EQ(shown(stage::font::measure(text, style)), shown(expected));
            EXPECT_EQ(stage::font::renderedTexts(), renders) << "measuring made no pixels";
        }
}

}  // namespace
