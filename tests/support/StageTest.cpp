/*
 * Gives each test a clean stage: SetUp resets the director and caches, makes a temporary folder,
 * points file lookups at it, captures the log and starts an empty scene. TearDown resets the
 * director, restores logging and deletes the folder. The other helpers write pictures, inject taps
 * and read pixels back. Reads see the last rendered frame, so a test renders first unless it calls
 * renderedPixel.
 */
#include "support/StageTest.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "stage/FileUtils.h"
#include "stage/Log.h"
#include "stage/Sprite.h"
#include "stage/SpriteFrame.h"
#include "support/TempDir.h"

namespace testsupport {
namespace fs = std::filesystem;

void StageTest::writeGradient(const std::string& name, int w, int h, bool clearCorner) {
    fs::create_directories(tempDir / "res");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Alpha is 0 in the 6 by 6 corner if asked for, 128 in the top quarter and 255
            // elsewhere: with h = 40, rows 0 to 9 are half clear.
            Uint32 a = clearCorner && x < 6 && y < 6 ? 0 : y < h / 4 ? 128 : 255;
            // Rows are stepped by pitch, in bytes, since SDL may pad a row beyond w * 4.
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                a << 24 | static_cast<Uint32>(x * 255 / w) << 16 | static_cast<Uint32>(y * 255 / h) << 8 |
                static_cast<Uint32>((x * 7 + y * 13) & 0xff);
        }
    IMG_SavePNG(s, (tempDir / "res" / name).string().c_str());
    SDL_FreeSurface(s);
}

std::vector<std::uint32_t> StageTest::frame() {
    SDL_Surface* f = director().getRenderer().frameSurface();
    const auto* p = static_cast<const std::uint32_t*>(f->pixels);
    // Pitch is in bytes, so pitch / 4 is the length of a row in pixels, with any padding included.
    return {p, p + f->pitch / 4 * f->h};
}

std::shared_ptr<stage::Node> StageTest::freshHolder(stage::Size size, bool clipped) {
    scene->removeAllChildren();
    scene->addChild(stage::ColorLayer::create({30, 60, 90, 255}, 320, 360));
    auto holder = stage::Node::create();
    holder->setContentSize(size);
    holder->setPosition(40, 40);
    holder->setClippingEnabled(clipped);
    scene->addChild(holder);
    return holder;
}

void StageTest::SetUp() {
    auto& d = director();
    d.reset();
    d.getRenderer().dropCachedTextures();
    stage::SpriteFrameCache::instance().clear();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs running at the same time out of each other's folders.
    std::string leaf = "petwatch-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                       std::to_string(::getpid());
    // Parameterized tests have slashes in their names, which would otherwise turn into nested
    // folders.
    for (char& c : leaf)
        if (c == '/' || c == '\\') c = '_';
    tempDir = fs::temp_directory_path() / leaf;
    fs::remove_all(tempDir);
    fs::create_directories(tempDir / "writable");
    auto& files = stage::FileUtils::instance();
    files.setDataRoot(tempDir.string());
    files.clearSearchPaths();
    files.addSearchPath("src/");
    files.addSearchPath("res/");
    files.setWritablePath((tempDir / "writable").string());
    logLines.clear();
    stage::setLogToStdout(false);
    // The sink captures this, so TearDown has to remove it before the fixture is destroyed.
    stage::setLogSink([this](std::string_view l) { logLines.emplace_back(l); });
    scene = stage::Scene::create();
    d.runWithScene(scene);
}

void StageTest::TearDown() {
    director().reset();
    scene.reset();
    stage::setLogSink({});
    stage::setLogToStdout(true);
    // With an error code, a folder that can't be deleted doesn't throw out of TearDown.
    std::error_code ec;
    fs::remove_all(tempDir, ec);
}

bool StageTest::logContains(std::string_view needle) const {
    for (const auto& l : logLines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

void StageTest::tap(stage::Vec2 p, int id) {
    director().injectTouch(stage::TouchPhase::Began, p, id);
    director().injectTouch(stage::TouchPhase::Ended, p, id);
}

stage::Color4B StageTest::pixel(float x, float y) {
    return framePixel(x, y);
}

void StageTest::writeFile(const std::string& relative, const std::string& content) {
    writeTextFile((tempDir / relative).string(), content);
}

stage::Color4B framePixel(float x, float y) {
    auto& d = stage::Director::instance();
    auto h = d.getWinSize().height;
    // Design y counts up from the bottom and frame rows count down: with a height of 360, y = 0
    // reads row 359.
    return d.getRenderer().pixelAt(static_cast<int>(x), static_cast<int>(h - 1 - y));
}

stage::Color4B renderedPixel(stage::Vec2 p) {
    stage::Director::instance().render();
    return framePixel(p.x, p.y);
}

std::string rgbText(stage::Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

void writeSolidPng(const std::string& path, int w, int h, stage::Color4B c) {
    fs::create_directories(fs::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

int channelGap(std::uint32_t a, std::uint32_t b) {
    int gap = 0;
    // Compares the four 8-bit channels one by one: 0xff102030 against 0xff142030 gives 4.
    for (int sh = 0; sh < 32; sh += 8)
        gap =
            std::max(gap, std::abs(static_cast<int>((a >> sh) & 0xff) - static_cast<int>((b >> sh) & 0xff)));
    return gap;
}

bool nearColor(stage::Color4B a, stage::Color4B b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

}  // namespace testsupport
