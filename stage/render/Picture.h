#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "stage/PictureFile.h"
#include "stage/Renderer.h"
#include "stage/render/KeptCopies.h"
#include "stage/render/Premultiplied.h"

namespace stage::render {

// A picture the renderer draws: its pixels, premultiplied for pixman, the copies it keeps of itself,
// and SDL's copy of it for what pixman does not draw (grey, coloured triangles).
class Picture : public Texture {
public:
    // `text`: pixels the engine made of a text, whose thin strokes hold no opaque core worth the search.
    Picture(SDL_Renderer* r, PicturePixels s, std::string path, std::shared_ptr<CopyBudget> budget,
            bool text = false);
    ~Picture() override;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const override { return surface_->w; }
    int height() const override { return surface_->h; }
    // What it holds: the pixels and the renderer's copy of them.
    std::size_t bytes() const { return static_cast<std::size_t>(surface_->w) * surface_->h * 8; }
    bool ok() const { return premultiplied_ || texture_; }
    SDL_Surface* surface() const { return surface_; }
    // What pixman draws from; null for pixels it cannot take, which SDL draws.
    const Premultiplied* premultiplied() const { return premultiplied_.get(); }
    // Every pixel fully opaque: drawn at full opacity it is copied, not blended, and hides what lies
    // under it.
    bool opaque() const { return opaque_; }
    KeptCopies& copies() { return copies_; }
    // SDL's copy of the pixels (or of their grey), made the first time SDL draws the picture.
    SDL_Texture* sdlTexture(bool grey);

    // The owner of this picture, so a draw recorded for later keeps it alive until the frame ends.
    std::weak_ptr<Picture> self;
    // In the budget's list of pictures whose kept copies are swept.
    bool swept = false;
    // The last frame it was drawn in while the draw list holds it; 0 while it does not.
    std::uint64_t drawnIn = 0;

private:
    void makeTexture();
    void makeGrey();

    SDL_Renderer* renderer_;
    PicturePixels pixels_;
    SDL_Surface* surface_;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* grey_ = nullptr;
    bool opaque_ = false;
    std::unique_ptr<Premultiplied> premultiplied_;
    KeptCopies copies_;
};

std::shared_ptr<Picture> makePicture(SDL_Renderer* r, PicturePixels s, std::string path,
                                     std::shared_ptr<CopyBudget> budget, bool text = false);

}  // namespace stage::render
