#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "stage/Director.h"
#include "stage/Log.h"
#include "stage/ui/Widgets.h"
#include "support/StageTest.h"
#include "support/TempDir.h"

// Test case tables print as their names (put inside each file's anonymous namespace).
#define UITEST_PRINT_CASES_BY_NAME                                \
    template <class T>                                            \
    requires requires(const T& t) {                               \
        t.name;                                                   \
    }                                                             \
    [[maybe_unused]] void PrintTo(const T& t, std::ostream* os) { \
        *os << t.name;                                            \
    }

namespace uitest {
using namespace stage;
using namespace stage::ui;
using testsupport::rgbText;

// A fresh director with one running scene of the design size; widgets under test go into it.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogToStdout(false);
        Director::instance().reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    void TearDown() override { Director::instance().reset(); }

    static void touch(TouchPhase phase, Vec2 p, int id = 0) {
        Director::instance().injectTouch(phase, p, id);
    }
    static void tap(Vec2 p) {
        touch(TouchPhase::Began, p);
        touch(TouchPhase::Ended, p);
    }
    // Presses at `from`, moves in even steps to `to` and lifts there.
    static void drag(Vec2 from, Vec2 to, int steps = 4) {
        touch(TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) touch(TouchPhase::Moved, from + (to - from) * (float(i) / steps));
        touch(TouchPhase::Ended, to);
    }
    static void advance(double seconds) { Director::instance().advance(seconds); }
    static void render() { Director::instance().render(); }
    // A pixel of the last frame at design coordinates (origin bottom-left).
    static Color4B pixel(float x, float y) { return testsupport::framePixel(x, y); }

    // A temporary folder for pictures made by the test, removed afterwards.
    const std::string& tempDir() const { return dir_; }
    // Writes a PNG whose pixel (x, y from the top) has the colour `at` gives; returns its full path.
    std::string writePng(const std::string& name, int w, int h, const std::function<Color4B(int, int)>& at) {
        std::string path = tempDir() + name;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) throw std::runtime_error("no surface");
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x) {
                Color4B c = at(x, y);
                row[x] = (Uint32(c.a) << 24) | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | Uint32(c.b);
            }
        }
        int rc = IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        if (rc != 0) throw std::runtime_error("cannot write " + path);
        return path;
    }
    std::string writeSolidPng(const std::string& name, int w, int h, Color4B c) {
        return writePng(name, w, h, [c](int, int) { return c; });
    }

    ScenePtr scene;

private:
    testsupport::TempDir tmp_;
    std::string dir_ = tmp_.path() + "/";
};

inline bool near(Color4B a, Color4B b, int tolerance = 10) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Names the touch phases a widget reported, in order.
struct EventLog {
    std::vector<TouchEventType> events;
    Widget::TouchCallback callback() {
        return [this](Widget*, TouchEventType t) { events.push_back(t); };
    }
    bool has(TouchEventType t) const { return std::find(events.begin(), events.end(), t) != events.end(); }
    TouchEventType last() const { return events.back(); }
};

}  // namespace uitest
