/*
 * Prepares a loaded surface for drawing: it checks whether every pixel is opaque, premultiplies
 * the pixels for pixman where the format allows, and otherwise makes an SDL texture at once. For
 * pictures pixman can take, the plain and grey textures are made only when sdlTexture first asks
 * for them. The surface is kept throughout, since both textures are built from it. Pictures should
 * come from makePicture, which fills in the self pointer that the sweep list depends on.
 */
#include "stage/render/Picture.h"

#include <cmath>

#include "stage/Limits.h"

namespace stage::render {

namespace {

bool allOpaque(SDL_Surface* s) {
    // For other formats false means not known to be opaque, which costs a blend but never hides
    // what lies beneath.
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    bool all = true;
    for (int y = 0; y < s->h && all; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * s->pitch);
        Uint32 a = 0xff000000;
        // The top byte stays 0xff only if it is 0xff in each pixel of the row; a single alpha of
        // 0x80 clears bits for good.
        for (int x = 0; x < s->w; ++x) a &= row[x];
        all = a == 0xff000000;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return all;
}

}  // namespace

Picture::Picture(SDL_Renderer* r, PicturePixels s, std::string path, std::shared_ptr<CopyBudget> budget,
                 bool text)
    : renderer_(r), pixels_(std::move(s)), copies_(std::move(budget)) {
    path_ = std::move(path);
    surface_ = pixels_.get();
    opaque_ = allOpaque(surface_);
    if (surface_ && surface_->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface_))
        premultiplied_ = std::make_unique<Premultiplied>(surface_, opaque_);
    // Drawn at its own size, a picture with a soft or clear edge has its opaque middle copied and
    // only the edge blended, as kept copies do.
    if (premultiplied_ && !opaque_ && !text &&
        static_cast<long long>(surface_->w) * surface_->h <= limits::kCoreSearchPixels)
        premultiplied_->findCore();
    // Making the texture here lets ok() tell at once whether the picture can be drawn at all.
    if (!premultiplied_ || !premultiplied_->image()) {
        premultiplied_.reset();
        makeTexture();
    }
}

// SDL frees a renderer's textures along with it, so a picture must be destroyed before its
// renderer.
Picture::~Picture() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (grey_) SDL_DestroyTexture(grey_);
}

SDL_Texture* Picture::sdlTexture(bool grey) {
    // The plain texture is made even for a grey request, as it stands in when the grey one cannot
    // be made.
    if (!texture_) makeTexture();
    if (!grey) return texture_;
    if (!grey_) makeGrey();
    return grey_ ? grey_ : texture_;
}

void Picture::makeTexture() {
    texture_ = SDL_CreateTextureFromSurface(renderer_, surface_);
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
}

void Picture::makeGrey() {
    // The conversion yields a separate surface, so greying leaves the picture's own pixels alone.
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!copy) return;
    SDL_LockSurface(copy);
    for (int y = 0; y < copy->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) +
                                              static_cast<std::ptrdiff_t>(y) * copy->pitch);
        for (int x = 0; x < copy->w; ++x) {
            Uint32 p = row[x];
            Uint32 a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // The weights add up to 1: red 200, green 100 and blue 50 give 59.8 + 58.7 + 5.7 =
            // 124.2, so 124. Alpha is kept.
            auto l = static_cast<Uint32>(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
            if (l > 255) l = 255;
            row[x] = (a << 24) | (l << 16) | (l << 8) | l;
        }
    }
    SDL_UnlockSurface(copy);
    grey_ = SDL_CreateTextureFromSurface(renderer_, copy);
    if (grey_) SDL_SetTextureBlendMode(grey_, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(copy);
}

std::shared_ptr<Picture> makePicture(SDL_Renderer* r, PicturePixels s, std::string path,
                                     std::shared_ptr<CopyBudget> budget, bool text) {
    auto p = std::make_shared<Picture>(r, std::move(s), std::move(path), std::move(budget), text);
    // The weak pointer can be set only once the shared owner exists, after the constructor.
    // Without it, CopyBudget::holds would list an expired pointer and the next sweep would discard
    // it.
    p->self = p;
    return p;
}

}  // namespace stage::render
