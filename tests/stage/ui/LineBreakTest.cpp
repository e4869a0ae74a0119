#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "stage/Font.h"

namespace {
using stage::font::TextStyle;

// Characters of the test font at size 20 are all 20 points wide, so a width of n characters holds
// exactly n of them.
TextStyle wrappedAt(int characters) {
    TextStyle style;
    style.size = 20;
    style.wrapWidth = static_cast<int>(stage::font::measure("一", TextStyle{}).width) * characters;
    return style;
}

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<char*>(a->pixels) + y * a->pitch,
                        static_cast<char*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

// What the player sees: the wrapped text drawn as the lines it should break into.
TEST(LineBreak, AClosingMarkNeverStartsALineOnScreen) {
    TextStyle style = wrappedAt(5);
    SDL_Surface* wrapped = stage::font::renderText("一二三四五、六七", style);
    SDL_Surface* expected = stage::font::renderText("一二三四\n五、六七", style);
    EXPECT_TRUE(samePixels(wrapped, expected));
    SDL_FreeSurface(wrapped);
    SDL_FreeSurface(expected);
}

TEST(LineBreak, FollowsChineseTypesettingAndBreaksWordsAtSpaces) {
    struct Case {
        const char* what;
        std::string text;
        int width;  // in characters
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"fits", "一二三", 5, {"一二三"}},
        {"any place between characters", "一二三四五六七", 5, {"一二三四五", "六七"}},
        {"a closing mark takes the character before it along",
         "一二三四五、六七",
         5,
         {"一二三四", "五、六七"}},
        {"closing marks of every kind", "一二三四五》」六", 5, {"一二三四", "五》」六"}},
        {"a full stop", "一二三四五。", 5, {"一二三四", "五。"}},
        {"an opening mark goes down with what it opens", "一二三四《五六》", 5, {"一二三四", "《五六》"}},
        {"an opening mark at the end of the room", "一二三四（五", 5, {"一二三四", "（五"}},
        {"the user agreement's line",
         "提供儿童学习、答题闯关、宠物养成",
         11,
         {"提供儿童学习、答题闯", "关、宠物养成"}},
        {"its own lines stay", "一二\n三四五六七八", 5, {"一二", "三四五六七", "八"}},
        {"an empty line stays", "一\n\n二", 5, {"一", "", "二"}},
        {"a line with no place to break fills the room", "、、、、、、、", 3, {"、、、", "、、、", "、"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stage::font::wrapLines(c.text, wrappedAt(c.width)), c.lines);
    }
}

TEST(LineBreak, LatinWordsBreakAtSpacesWhichGo) {
    TextStyle style;
    style.size = 20;
    style.wrapWidth = static_cast<int>(std::max(stage::font::measure("the quick", style).width,
                                                stage::font::measure("brown fox", style).width));
    EXPECT_EQ(stage::font::wrapLines("the quick brown fox", style),
              (std::vector<std::string>{"the quick", "brown fox"}));
    // A leading indent is the text's own and stays; a word longer than the room fills it.
    auto lines = stage::font::wrapLines("  the quick brown", style);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, 3), "  t");
    auto word = stage::font::wrapLines("abcdefghijklmnopqrstuvwxyz", style);
    EXPECT_GT(word.size(), 1u);
    std::string joined;
    for (auto& l : word) {
        EXPECT_LE(stage::font::measure(l, TextStyle{}).width, style.wrapWidth) << l;
        joined += l;
    }
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");
    // Without a width only the text's own line breaks count.
    EXPECT_EQ(stage::font::wrapLines("a b\nc", TextStyle{}), (std::vector<std::string>{"a b", "c"}));
}

}  // namespace
