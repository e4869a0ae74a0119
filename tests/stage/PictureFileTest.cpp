// Pictures are judged by their header before they are decoded: a file of a few bytes can claim a
// picture of gigabytes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "stage/Director.h"
#include "stage/PictureFile.h"
#include "stage/Renderer.h"
#include "support/StageTest.h"

using namespace stage;

namespace {

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A PNG that claims `w` x `h` and holds no pixels at all.
std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0) + be32(0) + "IEND" + be32(0xae426082);
}

// A JPEG that claims `w` x `h` after an application segment, and ends there.
std::string jpegClaiming(std::uint16_t w, std::uint16_t h, std::uint8_t frame = 0xc0) {
    std::string app = std::string("\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    std::string sof = {'\xff',
                       static_cast<char>(frame),
                       0,
                       11,
                       8,
                       static_cast<char>(h >> 8),
                       static_cast<char>(h),
                       static_cast<char>(w >> 8),
                       static_cast<char>(w),
                       1,
                       1,
                       0x11,
                       0};
    return std::string("\xff\xd8", 2) + app + sof + std::string("\xff\xd9", 2);
}

class PictureFileTest : public testsupport::StageTest {
protected:
    std::string realPng(int w, int h) {
        auto path = (tempDir / ("real" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string();
        testsupport::writeSolidPng(path, w, h, {10, 200, 30, 255});
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(PictureFileTest, TheHeaderGivesFormatAndSizeAndNothingElseIsAPicture) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<PictureHeader> header;
    };
    const std::string png = realPng(7, 5);
    const Case cases[] = {
        {"a real PNG", png, PictureHeader{PictureFormat::Png, 7, 5}},
        {"a PNG's header alone", pngClaiming(16000, 16000), PictureHeader{PictureFormat::Png, 16000, 16000}},
        {"a JPEG", jpegClaiming(640, 480), PictureHeader{PictureFormat::Jpeg, 640, 480}},
        {"a progressive JPEG", jpegClaiming(65535, 65535, 0xc2),
         PictureHeader{PictureFormat::Jpeg, 65535, 65535}},
        {"a PNG cut inside its header", png.substr(0, 20), std::nullopt},
        {"a JPEG without a frame", std::string("\xff\xd8\xff\xd9", 4), std::nullopt},
        {"a JPEG whose segment runs past the end", std::string("\xff\xd8\xff\xe0\xff\xff", 6), std::nullopt},
        {"a GIF", "GIF89a\x10\x00\x10\x00", std::nullopt},
        {"a BMP", "BM6\x00\x00\x00", std::nullopt},
        {"text", "<html>not found</html>", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = readPictureHeader(c.bytes);
        ASSERT_EQ(h.has_value(), c.header.has_value());
        if (!h) continue;
        EXPECT_EQ(h->format, c.header->format);
        EXPECT_EQ(h->width, c.header->width);
        EXPECT_EQ(h->height, c.header->height);
    }
}

TEST_F(PictureFileTest, PicturesPastTheirBoundsAreNeverDecoded) {
    struct Case {
        const char* what;
        std::string bytes;
        bool shipped, remote;  // decoded within each bound
    };
    const Case cases[] = {
        {"small", realPng(20, 20), true, true},
        {"a download's largest", realPng(512, 512), true, true},
        {"past a download's pixels", realPng(513, 512), true, false},
        {"a megapixel", realPng(1024, 1024), true, false},
        {"wider than any picture", realPng(2049, 2), false, false},
        {"a bomb's header", pngClaiming(16000, 16000), false, false},
        {"a JPEG bomb's header", jpegClaiming(60000, 60000), false, false},
        {"no pixels behind the header", pngClaiming(4, 4), false, false},
        {"zero wide", pngClaiming(0, 4), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto shipped = decodePicture(c.bytes, kShippedPictures);
        EXPECT_EQ(shipped != nullptr, c.shipped);
        EXPECT_EQ(decodePicture(c.bytes, kRemotePictures) != nullptr, c.remote);
        if (shipped) {
            EXPECT_EQ(shipped->format->format, SDL_PIXELFORMAT_ARGB8888);
        }
    }
}

// SDL_image's general loader picks a loader by the content, whatever type it is told: bytes that
// start as a JPEG and hold an SVG would be rasterised at whatever size the SVG names.
TEST_F(PictureFileTest, OnlyTheHeadersOwnFormatDecodesTheBytes) {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="257" height="257">)"
                      R"(<rect width="257" height="257" fill="red"/></svg>)";
    // A frame of 257 x 257 whose length runs past the end, so that SDL_image takes it for no JPEG; no
    // zero byte before the SVG, which SDL_image looks for as a text.
    std::string bytes = std::string("\xff\xd8\xff\xc0\xff\x3c\x08\x01\x01\x01\x01\x01\x01\x11\x01") + svg;
    ASSERT_TRUE(readPictureHeader(bytes));
    EXPECT_FALSE(decodePicture(bytes, kShippedPictures));
    EXPECT_FALSE(decodePicture(std::string("\x89PNG\r\n\x1a\n", 8) + svg, kShippedPictures));
}

TEST_F(PictureFileTest, TheRendererRefusesAShippedBombAndKeepsADecodedOne) {
    auto& renderer = director().getRenderer();
    auto bomb = (tempDir / "bomb.png").string();
    std::ofstream(bomb, std::ios::binary) << pngClaiming(16000, 16000);
    EXPECT_FALSE(renderer.loadTexture(bomb));
    EXPECT_FALSE(renderer.loadTexture(bomb));  // refused again, unchanged

    // The same path, now a real picture: a changed file is judged anew.
    testsupport::writeSolidPng(bomb, 16, 8, {1, 2, 3, 255});
    auto t = renderer.loadTexture(bomb);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 16);

    // Pixels decoded elsewhere become the path's picture without reading the file.
    auto pixels = decodePicture(realPng(3, 9), kRemotePictures);
    auto adopted = renderer.adoptTexture((tempDir / "never-written.png").string(), pixels);
    ASSERT_TRUE(adopted);
    EXPECT_EQ(renderer.findTexture((tempDir / "never-written.png").string()), adopted);
    EXPECT_EQ(renderer.loadTexture((tempDir / "never-written.png").string()), adopted);
}

// Pictures no node shows any more are kept up to the cache's budget; past it the oldest go, while a
// picture still shown stays findable.
TEST_F(PictureFileTest, TheTextureCacheKeepsABudgetOfPicturesNoOneShows) {
    auto& renderer = director().getRenderer();
    const std::string largest = realPng(512, 512);
    const std::size_t held = 512 * 512 * 8;  // the pixels and the renderer's copy
    const std::size_t fits = limits::kTextureCacheBytes / held;
    ASSERT_GE(fits, 2u);
    const std::size_t made = fits + 3;
    TexturePtr shown;
    for (std::size_t i = 0; i < made; ++i) {
        auto t =
            renderer.adoptTexture("/virtual/p" + std::to_string(i), decodePicture(largest, kRemotePictures));
        ASSERT_TRUE(t);
        if (i == 0) shown = t;  // still on a node
    }
    // The most recent ones within the budget stay; the first is still shown, so it is still found.
    for (std::size_t i = made - fits; i < made; ++i)
        EXPECT_TRUE(renderer.findTexture("/virtual/p" + std::to_string(i))) << i;
    EXPECT_EQ(renderer.findTexture("/virtual/p0"), shown);
    for (std::size_t i = 1; i < made - fits; ++i)
        EXPECT_FALSE(renderer.findTexture("/virtual/p" + std::to_string(i))) << i;
}

}  // namespace
