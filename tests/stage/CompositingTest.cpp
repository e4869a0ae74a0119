#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "stage/Director.h"
#include "stage/Sprite.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

class CompositingTest : public StageTest {
protected:
    // Three frames, so that copies made for steady sizes and tints are drawn from.
    std::vector<std::uint32_t> drawn() {
        for (int i = 0; i < 3; ++i) render();
        return frame();
    }
};

// The frame as SDL's own software renderer draws the same picture on the same backdrop: an upright
// picture as a blit to the rectangle whose pixel centres it covers, a turned one as two triangles.
std::vector<std::uint32_t> drawnBySdl(const std::string& file, const Node& pic, const Node& holder,
                                      bool clipped, std::uint8_t fillAlpha) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 320, 360, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
    SDL_Surface* pixels = IMG_Load(file.c_str());
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, pixels);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 30, 60, 90, 255);
    SDL_RenderClear(r);
    const Rect box = holder.getBoundingBox();
    const SDL_Rect clip{static_cast<int>(box.minX()), 360 - static_cast<int>(box.maxY()),
                        static_cast<int>(box.size.width), static_cast<int>(box.size.height)};
    if (clipped) SDL_RenderSetClipRect(r, &clip);
    const Color3B tint = pic.getColor();
    const auto& sprite = static_cast<const Sprite&>(pic);
    const Quad q = Quad::fromRect(pic.getNodeToWorldTransform(), {0, 0, 64, 48});
    if (pic.getRotation() == 0) {
        auto px = [](float v) { return static_cast<int>(std::ceil(v - 0.5f)); };
        const float x0 = std::min(q.p[0].x, q.p[1].x), x1 = std::max(q.p[0].x, q.p[1].x);
        const float y0 = 360 - std::max(q.p[0].y, q.p[3].y), y1 = 360 - std::min(q.p[0].y, q.p[3].y);
        const SDL_Rect dst{px(x0), px(y0), px(x1) - px(x0), px(y1) - px(y0)};
        SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(t, pic.getOpacity());
        const int flip =
            (sprite.isFlippedX() ? SDL_FLIP_HORIZONTAL : 0) | (sprite.isFlippedY() ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyEx(r, t, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    } else {
        const SDL_Color c{tint.r, tint.g, tint.b, pic.getOpacity()};
        const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {{q.p[i].x, 360 - q.p[i].y}, c, uv[i]};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r, t, v, 4, idx, 6);
    }
    SDL_RenderSetClipRect(r, nullptr);
    if (fillAlpha) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, 200, 40, 160, fillAlpha);
        SDL_RenderFillRect(r, nullptr);
    }
    SDL_RenderFlush(r);
    const auto* p = static_cast<const std::uint32_t*>(frame->pixels);
    std::vector<std::uint32_t> out(p, p + frame->pitch / 4 * frame->h);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(pixels);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(frame);
    return out;
}

// pixman draws what SDL's blitters drew, within the rounding of their arithmetic. A turned picture may
// take a neighbouring pixel of the picture (SDL's triangles round their corners to whole pixels), so
// each of its pixels is matched against SDL's around it.
TEST_F(CompositingTest, PixmanDrawsWhatSdlDrew) {
    struct Case {
        const char* what;
        float scale;
        float rotation;
        std::uint8_t opacity;
        Color3B tint;
        int mirrored;  // 1 sideways, 2 upside down
        bool clipped;
        std::uint8_t fillAlpha;  // a translucent colour over the picture, 0 for none
    };
    const Color3B white{255, 255, 255}, warm{230, 180, 90};
    const Case cases[] = {
        {"at its size", 1, 0, 255, white, 0, false, 0},
        {"faded", 1, 0, 128, white, 0, false, 0},
        {"tinted", 1, 0, 255, warm, 0, false, 0},
        {"tinted and faded", 1, 0, 90, warm, 0, false, 0},
        {"mirrored", 1, 0, 255, white, 1, false, 0},
        {"mirrored both ways, grown and tinted", 1.5f, 0, 255, warm, 3, false, 0},
        {"upside down inside a clip", 1, 0, 255, white, 2, true, 0},
        {"grown and tinted", 1.5f, 0, 255, warm, 0, false, 0},
        {"shrunk inside a clip", 0.75f, 0, 255, white, 0, true, 0},
        {"turned", 1, 12, 255, white, 0, false, 0},
        {"turned, grown, tinted and faded", 1.3f, -30, 200, warm, 0, false, 0},
        {"under a translucent colour", 1, 0, 255, white, 0, false, 100},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "grad" + std::to_string(n++) + ".png";
        writeGradient(name, 64, 48, true);
        auto holder = freshHolder({150, 90}, c.clipped);
        auto pic = Sprite::create(name);
        pic->setPosition(100, 60);
        pic->setScale(c.scale);
        pic->setRotation(c.rotation);
        pic->setOpacity(c.opacity);
        pic->setColor(c.tint);
        pic->setFlippedX(c.mirrored & 1);
        pic->setFlippedY(c.mirrored & 2);
        holder->addChild(pic);
        if (c.fillAlpha) scene->addChild(ColorLayer::create({200, 40, 160, c.fillAlpha}, 320, 360));
        auto pixman = drawn();
        auto sdl = drawnBySdl((tempDir / "res" / name).string(), *pic, *holder, c.clipped, c.fillAlpha);
        const int w = director().getRenderer().frameSurface()->pitch / 4;
        const int h = static_cast<int>(sdl.size()) / w;
        int changed = 0, off = 0, unmatched = 0, worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::size_t i = static_cast<std::size_t>(y) * w + x;
                int d = testsupport::channelGap(sdl[i], pixman[i]);
                if (d == 0) continue;
                ++changed;
                worst = std::max(worst, d);
                if (d <= 4) continue;
                ++off;
                // A turned picture's pixel may come from a neighbouring pixel of the picture.
                bool near = false;
                for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1) && !near; ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1) && !near; ++nx)
                        near = testsupport::channelGap(sdl[static_cast<std::size_t>(ny) * w + nx],
                                                       pixman[i]) <= 4;
                if (!near) ++unmatched;
            }
        if (c.rotation == 0)
            EXPECT_EQ(off, 0) << changed << " pixels changed, by up to " << worst;
        else  // and on the outline, where a pixel centre lies on the edge, one may draw and the other not
            EXPECT_LE(unmatched, static_cast<int>(2 * (64 + 48) * c.scale))
                << off << " pixels off by more than 4 levels";
    }
}

}  // namespace
