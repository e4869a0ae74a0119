// The renderer as the engine sees it; its parts are in stage/render/: the picture cache
// (TextureCache, TextPictures), each picture and its kept copies (Picture, KeptCopies), the draws a
// frame records and the covers among them (DrawList), what changed since the last frame (Damage),
// and the compositing of them within it (Compositor, Covered, FrameImage, Blend, TurnedSample).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <stdexcept>

#include "stage/Limits.h"
#include "stage/Renderer.h"
#include "stage/render/Compositor.h"
#include "stage/render/Damage.h"
#include "stage/render/DrawList.h"
#include "stage/render/Placeholder.h"
#include "stage/render/TextPictures.h"
#include "stage/render/TextureCache.h"

namespace stage {

UvQuad UvQuad::fromPixels(const Texture& t, Rect px, bool flipX, bool flipY) {
    float w = static_cast<float>(std::max(1, t.width())), h = static_cast<float>(std::max(1, t.height()));
    float u0 = px.minX() / w, u1 = px.maxX() / w, v0 = px.minY() / h, v1 = px.maxY() / h;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    // bl, br, tr, tl of the quad; v grows downwards in the picture.
    return {{{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}}};
}

namespace {

SDL_Surface* frameOfSize(Size design) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(design.width), static_cast<int>(design.height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw std::runtime_error(std::string("renderer: no surface: ") + SDL_GetError());
    // The frame is the whole screen: shown as it is, never blended over what the window had.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    return s;
}

SDL_Renderer* sdlRendererOn(SDL_Surface* frame) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
    if (!r) throw std::runtime_error(std::string("renderer: no software renderer: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return r;
}

class SoftwareRenderer : public Renderer {
public:
    explicit SoftwareRenderer(Size design)
        : design_(design),
          surface_(frameOfSize(design)),
          sdl_(sdlRendererOn(surface_)),
          cache_(sdl_, budget_),
          draws_(design, surface_->w, surface_->h),
          damage_(surface_->w, surface_->h),
          compositor_(surface_, sdl_, budget_) {
        if (!compositor_.ok()) throw std::runtime_error("renderer: pixman cannot draw on the frame");
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    ~SoftwareRenderer() override {
        // Everything that holds SDL textures lets them go while their renderer still exists.
        draws_.clear();
        texts_.clear();
        cache_.clear();
        budget_->forget();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }

    Size designSize() const override { return design_; }

    void beginFrame(Color4B c) override {
        ++frame_;
        budget_->sweep(frame_);
        draws_.begin(c);
    }
    void redrawWhole() override { whole_ = true; }
    // Drawn only where the draws differ from the last frame's, the rest of the frame left as it was.
    void endFrame() override {
        stats_ = {};
        stats_.hidden = draws_.hidden();
        const render::Region* only = damage_.update(draws_.last(), draws_.draws(), whole_);
        compositor_.compose(draws_.draws(), frame_, stats_, only);
        draws_.drawn();
        stats_.redrawn = only ? only->area() : static_cast<long long>(surface_->w) * surface_->h;
        changedWhole_ = changedWhole_ || !only;
        if (only && !changedWhole_) changed_.add(*only);
        whole_ = false;
        SDL_RenderPresent(sdl_);
    }
    Changed takeChanged() override {
        Changed c;
        c.whole = changedWhole_;
        if (!c.whole)
            for (const SDL_Rect& r : changed_.rects()) c.boxes.push_back({r.x, r.y, r.w, r.h});
        changedWhole_ = false;
        changed_.clear();
        return c;
    }

    TexturePtr loadTexture(const std::string& fullPath) override { return cache_.load(fullPath); }
    TexturePtr findTexture(const std::string& fullPath) override { return cache_.find(fullPath); }
    TexturePtr adoptTexture(const std::string& fullPath, PicturePixels pixels) override {
        return cache_.adopt(fullPath, std::move(pixels));
    }
    TexturePtr textureFromSurface(SDL_Surface* s) override {
        return s ? cache_.wrap(PicturePixels(s, SDL_FreeSurface)) : nullptr;
    }
    TexturePtr textTexture(const std::string& key, const std::function<SDL_Surface*()>& render) override {
        return texts_.get(key, [&]() -> std::shared_ptr<render::Picture> {
            SDL_Surface* s = render();
            return s ? cache_.wrap(PicturePixels(s, SDL_FreeSurface)) : nullptr;
        });
    }
    // The texts (placeholders' names among them) go too: their tinted copies would hold kept bytes
    // past the reset; so do the last frame's draws, which hold pictures (the next frame is drawn whole).
    void dropCachedTextures() override {
        draws_.clear();
        cache_.clear();
        texts_.clear();
    }

    void drawTexture(const Texture& tex, const Quad& q, const UvQuad& uv, Color4B tint, bool grey) override {
        // Every texture this renderer is given is a picture it made.
        draws_.picture(const_cast<render::Picture&>(static_cast<const render::Picture&>(tex)), q, uv, tint,
                       grey);
    }
    void drawColor(const Quad& q, Color4B c) override { draws_.color(q, c); }
    void drawPlaceholder(const Quad& q, std::string_view label, std::uint8_t opacity) override {
        render::drawPlaceholder(*this, q, label, opacity);
    }
    void pushClip(Rect r) override { draws_.pushClip(r); }
    void popClip() override { draws_.popClip(); }

    bool saveScreenshot(const std::string& path) const override {
        return IMG_SavePNG(surface_, path.c_str()) == 0;
    }
    Color4B pixelAt(int x, int y) const override {
        if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                    static_cast<std::ptrdiff_t>(y) * surface_->pitch);
        Uint32 p = row[x];
        return {static_cast<std::uint8_t>((p >> 16) & 0xff), static_cast<std::uint8_t>((p >> 8) & 0xff),
                static_cast<std::uint8_t>(p & 0xff), static_cast<std::uint8_t>(p >> 24)};
    }
    SDL_Surface* frameSurface() const override { return surface_; }
    FrameStats lastFrameStats() const override { return stats_; }

private:
    Size design_;
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    std::shared_ptr<render::CopyBudget> budget_ = std::make_shared<render::CopyBudget>();
    render::TextureCache cache_;
    render::DrawList draws_;
    render::Damage damage_;
    render::Compositor compositor_;
    render::TextPictures texts_;
    FrameStats stats_;
    std::uint64_t frame_ = 0;
    bool whole_ = true;
    // Changed since last taken.
    bool changedWhole_ = true;
    render::Region changed_;
};

}  // namespace

std::unique_ptr<Renderer> createSoftwareRenderer(Size design) {
    return std::make_unique<SoftwareRenderer>(design);
}

}  // namespace stage
