#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "stage/Director.h"
#include "stage/Node.h"
#include "stage/Types.h"

namespace testsupport {

// A fresh director with one running scene, a temporary data root and writable path, and the log
// captured instead of printed.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    stage::Director& director() { return stage::Director::instance(); }
    std::shared_ptr<stage::Scene> scene;
    std::filesystem::path tempDir;
    std::vector<std::string> logLines;

    bool logContains(std::string_view needle) const;
    void tap(stage::Vec2 p, int id = 0);
    void render() { director().render(); }
    // Pixel of the last rendered frame at design coordinates (origin bottom-left).
    stage::Color4B pixel(float x, float y);
    void writeFile(const std::string& relative, const std::string& content);

    // For the renderer's pixel tests: a picture in res/ whose every pixel differs, with a half-clear
    // band (and, with `clearCorner`, a clear corner), so any shift in sampling or blending shows.
    void writeGradient(const std::string& name, int w, int h, bool clearCorner = false);
    // The last rendered frame's pixels, row by row.
    std::vector<std::uint32_t> frame();
    // Clears the scene to an opaque backdrop and adds a holder of `size` at (40, 40), clipping or
    // not, for the node under test.
    std::shared_ptr<stage::Node> freshHolder(stage::Size size, bool clipped);
};

// Pixel of the last rendered frame at design coordinates (origin bottom-left).
stage::Color4B framePixel(float x, float y);
// Renders a frame, then reads its pixel at design coordinates.
stage::Color4B renderedPixel(stage::Vec2 p);
// "(r,g,b)", to name a colour in a message.
std::string rgbText(stage::Color4B c);

// Writes a PNG of one colour (and an optional 1-pixel frame of another colour).
void writeSolidPng(const std::string& path, int w, int h, stage::Color4B fill);

bool nearColor(stage::Color4B a, stage::Color4B b, int tolerance = 8);
// The largest difference of one channel between two frame pixels.
int channelGap(std::uint32_t a, std::uint32_t b);

}  // namespace testsupport
