/*
 * Gives the skeleton tests their common ground: a data root holding the pet's json, atlas and a
 * freshly painted page picture, plus a running scene to put it in. SkeletonTest's SetUp registers
 * the root as a search path, starts the scene and writes the files, after which pet() can load
 * them by relative name. TearDown resets the shared Director and FileUtils again.
 */
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/Skeleton.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace skeltest {
namespace fs = std::filesystem;

inline void writeText(const fs::path& p, const std::string& text) {
    testsupport::writeTextFile(p.string(), text);
}

// Reads from the source data directory, which tests leave alone; they edit the returned text and
// write it elsewhere.
inline std::string fixtureText(const std::string& file) {
    return testsupport::readTextFile((fs::path(PETWATCH_TEST_DATA) / "spine" / "pet" / file).string());
}

struct Box {
    int x, y, w, h;
    SDL_Color color;
};

// The pet's page: body red, head green, the tail stored turned with its top half blue.
inline void writePetPicture(const fs::path& p) {
    // The blue and yellow squares side by side make a 16 x 8 strip, which is the 8 x 16 tail lying
    // on its side.
    const Box boxes[] = {{0, 0, 16, 16, {255, 0, 0, 255}},
                         {16, 0, 8, 8, {0, 255, 0, 255}},
                         {32, 0, 8, 8, {0, 0, 255, 255}},
                         {40, 0, 8, 8, {255, 255, 0, 255}}};
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    // ASSERT_ macros return from the function they stand in, so this one has to stay void.
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    for (const Box& b : boxes) {
        SDL_Rect r{b.x, b.y, b.w, b.h};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, b.color.r, b.color.g, b.color.b, b.color.a));
    }
    // IMG_SavePNG does not create directories.
    fs::create_directories(p.parent_path());
    ASSERT_EQ(IMG_SavePNG(s, p.c_str()), 0);
    SDL_FreeSurface(s);
}

// A fresh data root per test, the pet skeleton under spine/pet/, a running empty scene, the log kept.
class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& fu = stage::FileUtils::instance();
        fu.clearSearchPaths();
        fu.addSearchPath(root_.string());
        stage::Director::instance().reset();
        scene_ = stage::Scene::create();
        stage::Director::instance().runWithScene(scene_);
        writeText(root_ / "spine/pet/pet.json", fixtureText("pet.json"));
        writeText(root_ / "spine/pet/pet.atlas", fixtureText("pet.atlas"));
        writePetPicture(root_ / "spine/pet/pet.png");
    }

    void TearDown() override {
        stage::Director::instance().reset();
        stage::FileUtils::instance().clearSearchPaths();
    }

    std::shared_ptr<stage::Skeleton> pet() {
        return stage::Skeleton::createWithFiles("spine/pet/pet.json", "spine/pet/pet.atlas");
    }

    testsupport::TempDir dir_;
    // Must stay below dir_: members are initialised in order of declaration, and this one reads
    // dir_.
    fs::path root_ = dir_.path();
    stage::ScenePtr scene_;
    testsupport::LogCapture log_;
};

}  // namespace skeltest
