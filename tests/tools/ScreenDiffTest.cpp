/*
 * Checks the screendiff functions that compare freshly drawn screens with reference pictures,
 * first on pictures in memory and then on folders of PNG files. The in-memory tests pin two limits
 * separately: how far a colour channel may move before its pixel counts as a stray, and how many
 * strays a picture of a given size may hold. The folder tests build on both, writing pictures into
 * a temporary directory, running compareFolders over it and reading back the findings and the
 * difference pictures it leaves beside the new screens.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScreenDiff.h"
#include "support/TempDir.h"

namespace {

using screendiff::Comparison;
using screendiff::Finding;
using screendiff::Picture;
using screendiff::Tolerance;
namespace fs = std::filesystem;

// Opaque red in alpha, red, green, blue order, the mark that differencePicture paints. The tests
// compare the whole value, alpha included.
constexpr std::uint32_t kRed = 0xffff0000u;

// 200x50: ten thousand pixels, so the default tolerance lets two of them stray.
Picture plain(std::uint32_t colour = 0xff336699u) {
    return Picture(200, 50, colour);
}

TEST(ScreenDiffTest, EachChannelMayMoveUpToTheLevelsAndNoFurther) {
    struct Case {
        const char* what;
        std::uint32_t changed;
        bool stray;
    };
    // The base colour is 0xff336699: alpha ff, red 33, green 66, blue 99.
    std::vector<Case> cases = {
        {"unchanged", 0xff336699u, false},          {"blue up by 4", 0xff33669du, false},
        {"blue up by 5", 0xff33669eu, true},        {"red down by 4", 0xff2f6699u, false},
        {"red down by 5", 0xff2e6699u, true},       {"green up by 5", 0xff336b99u, true},
        {"alpha down by 4", 0xfb336699u, false},    {"alpha down by 5", 0xfa336699u, true},
        {"every channel by 4", 0xfb376a9du, false},
    };
    Tolerance tolerance;
    // The table below is written around the value 4, so another default stops the test here
    // instead of failing case by case.
    ASSERT_EQ(tolerance.levels, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Picture fresh = plain();
        fresh.at(7, 3) = c.changed;
        Comparison result = screendiff::compare(fresh, plain(), tolerance);
        EXPECT_TRUE(result.sameSize);
        // The limit itself is still allowed: blue 99 to 9d is 4 and no stray, 99 to 9e is 5 and
        // one stray. The channels are judged singly, not summed, as the case with all four moved
        // by 4 shows.
        EXPECT_EQ(result.strays, c.stray ? 1 : 0);
        EXPECT_EQ(result.largest, screendiff::channelDifference(c.changed, 0xff336699u));
        EXPECT_TRUE(result.matches()) << "one stray pixel is within two allowed";
    }
}

// The allowance is the pixel count divided by 5000 and rounded down: 10000 gives 2, 115200 gives
// 23 and 1600 gives 0.
TEST(ScreenDiffTest, OneInFiveThousandPixelsMayStrayAndNoMore) {
    struct Case {
        int width, height, strays;
        bool matches;
    };
    std::vector<Case> cases = {
        {200, 50, 0, true},   {200, 50, 2, true},    {200, 50, 3, false},
        {320, 360, 23, true}, {320, 360, 24, false},  // a whole screen: 115200 pixels
        {40, 40, 1, false},                           // fewer than five thousand pixels: none may stray
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                     std::to_string(c.strays) + " strays");
        Picture reference(c.width, c.height, 0xff808080u);
        Picture fresh = reference;
        // Steps of 5 put the strays on distinct pixels, so the number painted is the number
        // counted; the largest index used is 23 * 5 = 115, inside the picture.
        for (int i = 0; i < c.strays; ++i) fresh.pixels[static_cast<std::size_t>(i) * 5] = 0xff000000u;
        Comparison result = screendiff::compare(fresh, reference, Tolerance{});
        EXPECT_EQ(result.strays, c.strays);
        // Grey 80 against black 00 differs by 0x80 in the three colour channels, while alpha stays
        // the same.
        EXPECT_EQ(result.largest, c.strays ? 0x80 : 0);
        EXPECT_EQ(result.matches(), c.matches);
    }
}

TEST(ScreenDiffTest, PicturesOfAnotherSizeNeverMatchAndTheirDifferenceCoversBoth) {
    Picture reference(4, 3, 0xffffffffu);
    Picture fresh(3, 5, 0xffffffffu);
    // With 255 levels no channel can move too far, and with one pixel per stray all of them may
    // stray, so only the size can make this comparison fail.
    Comparison result = screendiff::compare(fresh, reference, Tolerance{.levels = 255, .pixelsPerStray = 1});
    EXPECT_FALSE(result.sameSize);
    EXPECT_FALSE(result.matches()) << "however loose the tolerance";

    // The result takes the larger width and the larger height, 4x5 here. Its corner at x 3, y 3
    // and 4 lies in neither picture and is still expected red: only the 3x3 shared pixels stay
    // unmarked, the other 11 are red.
    Picture diff = screendiff::differencePicture(fresh, reference, Tolerance{});
    ASSERT_EQ(diff.width, 4);
    ASSERT_EQ(diff.height, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            bool inBoth = x < 3 && y < 3;
            EXPECT_EQ(diff.at(x, y) == kRed, !inBoth);
        }
    }
}

TEST(ScreenDiffTest, TheDifferenceMarksOnlyThePixelsPastTheLevels) {
    Picture reference = plain(0xff000000u);
    Picture fresh = reference;
    fresh.at(10, 10) = 0xff050000u;  // past the levels
    fresh.at(11, 10) = 0xff040404u;  // within them
    Picture diff = screendiff::differencePicture(fresh, reference, Tolerance{});
    ASSERT_EQ(diff.width, 200);
    ASSERT_EQ(diff.height, 50);
    EXPECT_EQ(diff.at(10, 10), kRed);
    EXPECT_NE(diff.at(11, 10), kRed);
    EXPECT_NE(diff.at(0, 0), kRed);
    // Counting over the whole picture catches a mark on a pixel that the single checks above don't
    // look at.
    std::size_t marked = 0;
    for (auto p : diff.pixels) marked += p == kRed;
    EXPECT_EQ(marked, 1u);
    // What matched is shown pale, so that a red mark never hides in a red screen.
    auto p = diff.at(0, 0);
    EXPECT_EQ((p >> 16) & 0xff, (p >> 8) & 0xff);
    // Both pictures are black here, so a matched pixel has to be lightened, not copied. Blue of at
    // least 170 keeps it far from the mark, whose blue is 0.
    EXPECT_GE(p & 0xff, 170u);
}

class ScreenFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(fresh);
        fs::create_directories(references);
    }
    // A failed assertion in here leaves only this helper; the calling test goes on and reports the
    // failure as well.
    void put(const fs::path& dir, const std::string& screen, const Picture& p) {
        ASSERT_TRUE(screendiff::savePng(p, dir / (screen + ".png"))) << screen;
    }

    // Has to stay declared before the two paths, since members are initialised in order of
    // declaration and both paths are built from it.
    testsupport::TempDir temp;
    fs::path fresh = fs::path(temp.path()) / "screens";
    fs::path references = fs::path(temp.path()) / "references";
};

TEST_F(ScreenFoldersTest, PicturesSurviveTheFileUnchanged) {
    Picture p = plain();
    // A half-transparent first pixel and a black last one would show a lost alpha channel or
    // shifted rows.
    p.at(0, 0) = 0x80123456u;
    p.at(199, 49) = 0xff000000u;
    put(fresh, "Round", p);
    auto back = screendiff::loadPng(fresh / "Round.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 200);
    EXPECT_EQ(back->height, 50);
    EXPECT_EQ(back->pixels, p.pixels);
    EXPECT_FALSE(screendiff::loadPng(fresh / "Missing.png"));
}

TEST_F(ScreenFoldersTest, NamesEveryScreenThatDiffersLacksAReferenceOrANewPicture) {
    Picture base = plain();
    Picture nearly = base;
    nearly.at(5, 5) = 0xff37669du;  // within the levels
    Picture moved = base;
    // Columns 20 to 59 of row 30 turn white: 40 strays where 2 are allowed.
    for (int x = 20; x < 60; ++x) moved.at(x, 30) = 0xffffffffu;

    put(references, "MainScene", base);
    put(fresh, "MainScene", nearly);
    put(references, "PetView", base);
    put(fresh, "PetView", moved);
    // The dot belongs to the screen's name, so only the final ".png" may be cut off to get it.
    put(references, "PolicyDialog.user", base);
    put(fresh, "PolicyDialog.user", Picture(100, 50));
    put(fresh, "WishView", base);        // no reference
    put(references, "TowerView", base);  // no new picture
    testsupport::writeTextFile((fresh / "Broken.png").string(), "not a picture");
    put(references, "Broken", base);
    put(fresh, "LoginView", base);  // a difference picture of an earlier run is not a screen
    ASSERT_TRUE(screendiff::savePng(base, fresh / "LoginView.diff.png"));
    put(references, "LoginView", base);
    testsupport::writeTextFile((references / "README.md").string(), "not a screen");

    auto result = screendiff::compareFolders(fresh, references, Tolerance{});
    EXPECT_FALSE(result.passed());
    // MainScene was written first but is expected second: the names come sorted, as do the
    // findings below, which are compared by position.
    EXPECT_EQ(result.matched, (std::vector<std::string>{"LoginView", "MainScene"}));
    struct Expected {
        std::string screen;
        Finding::Kind kind;
        std::string says;
    };
    std::vector<Expected> expected = {
        {"Broken", Finding::Kind::Unreadable, "Broken.png"},
        {"PetView", Finding::Kind::Differs, "40 pixels differ by more than 4 levels (2 allowed"},
        {"PolicyDialog.user", Finding::Kind::Differs, "the size changed from 200x50 to 100x50"},
        {"TowerView", Finding::Kind::NoNewPicture, "no new picture"},
        {"WishView", Finding::Kind::NoReference, "no reference"},
    };
    // Stops the test on a wrong count, because the loop indexes both lists.
    ASSERT_EQ(result.findings.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].screen);
        EXPECT_EQ(result.findings[i].screen, expected[i].screen);
        EXPECT_EQ(result.findings[i].kind, expected[i].kind);
        EXPECT_NE(result.findings[i].detail.find(expected[i].says), std::string::npos)
            << result.findings[i].detail;
    }

    // The comparison itself has to delete the picture left from the earlier run, or a passing
    // screen would still appear to differ.
    EXPECT_FALSE(fs::exists(fresh / "LoginView.diff.png")) << "it matches now";
    EXPECT_FALSE(fs::exists(fresh / "MainScene.diff.png"));
    EXPECT_FALSE(fs::exists(fresh / "WishView.diff.png"));
    EXPECT_FALSE(fs::exists(references / "PetView.diff.png")) << "the references are never written";
    EXPECT_TRUE(fs::exists(fresh / "PolicyDialog.user.diff.png"));
    auto diff = screendiff::loadPng(fresh / "PetView.diff.png");
    ASSERT_TRUE(diff);
    EXPECT_NE(result.findings[1].detail.find((fresh / "PetView.diff.png").string()), std::string::npos);
    std::vector<int> markedColumns;
    for (int y = 0; y < diff->height; ++y)
        for (int x = 0; x < diff->width; ++x)
            if (diff->at(x, y) == kRed) {
                EXPECT_EQ(y, 30);
                markedColumns.push_back(x);
            }
    // Forty marks, all on row 30 and gathered from left to right, with 20 first and 59 last, can
    // only be the columns painted above. An empty list must stop here, before front() and back().
    ASSERT_EQ(markedColumns.size(), 40u);
    EXPECT_EQ(markedColumns.front(), 20);
    EXPECT_EQ(markedColumns.back(), 59);
}

TEST_F(ScreenFoldersTest, MatchingScreensPassAndNoScreenAtAllDoesNot) {
    // Both folders exist but are empty at this point, so a run that compared nothing doesn't count
    // as a pass.
    EXPECT_FALSE(screendiff::compareFolders(fresh, references, Tolerance{}).passed());
    put(references, "MainScene", plain());
    put(fresh, "MainScene", plain());
    auto result = screendiff::compareFolders(fresh, references, Tolerance{});
    EXPECT_TRUE(result.passed());
    EXPECT_EQ(result.matched, std::vector<std::string>{"MainScene"});
}

}  // namespace
