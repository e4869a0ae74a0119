#include "stage/render/Compositor.h"

#include <algorithm>

namespace stage::render {

namespace {

Uint32* rowOf(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                     static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// Copies the pixels of `r` between the frame and a buffer that holds those of `box` (which holds `r`)
// row by row.
void between(SDL_Surface* frame, const SDL_Rect& box, const SDL_Rect& r, std::vector<Uint32>& buffer,
             bool intoFrame) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        Uint32* onFrame = rowOf(frame, y) + r.x;
        Uint32* inBuffer = buffer.data() + static_cast<std::ptrdiff_t>(y - box.y) * box.w + (r.x - box.x);
        if (intoFrame)
            std::copy(inBuffer, inBuffer + r.w, onFrame);
        else
            std::copy(onFrame, onFrame + r.w, inBuffer);
    }
}

}  // namespace

Compositor::Compositor(SDL_Surface* frame, SDL_Renderer* sdl, std::shared_ptr<CopyBudget> budget)
    : surface_(frame), sdl_(sdl), image_(frame), budget_(std::move(budget)) {}

void Compositor::useClip(const Clip& c) {
    if (c == set_) return;
    set_ = c;
    SDL_RenderSetClipRect(sdl_, c.on ? &c.rect : nullptr);
}

void Compositor::flushSdl() {
    if (sdlDrawn_) SDL_RenderFlush(sdl_);
    sdlDrawn_ = false;
}

void Compositor::compose(std::vector<Draw>& draws, std::uint64_t frame, Renderer::FrameStats& stats,
                         const Region* only) {
    frame_ = frame;
    stats_ = &stats;
    only_ = only;
    image_.limitTo(parts());
    covered_.collect(draws, surface_->w, surface_->h);
    stats.drawn = static_cast<int>(draws.size());
    set_.on = true;  // unknown: set on the first draw
    set_.rect = {-1, -1, -1, -1};
    sdlDrawn_ = false;
    // Draws before this one were tried as a run of pieces and are drawn one by one.
    std::size_t pieceless = 0;
    // Nothing changed: nothing to draw. Otherwise draws that miss every part changed are left out
    // (a run of pieces as a whole, so runs are the whole frame's).
    for (std::size_t i = 0; i < draws.size() && !(only && only->empty()); ++i) {
        Draw& d = draws[i];
        if (d.kind == Draw::Kind::Copy && i >= pieceless) {
            const std::size_t end = pieceRun(draws, i);
            if (end > i) {
                flushSdl();
                i = end - 1;
                continue;
            }
            pieceless = piecesEnd_;
        }
        if (d.kind != Draw::Kind::Clear) {
            const SDL_Rect reach = reachOf(d, surface_->w, surface_->h);
            if (!image_.meets(reach, d.clip) || !cutTo(i, d.picture, reach, d.clip)) continue;
        }
        useClip(d.clip);
        draw(d);
        image_.limitTo(parts());
    }
    useClip({});
    flushSdl();
    image_.limitTo(nullptr);
    only_ = nullptr;
    stats.keptBytes = budget_->used();
}

bool Compositor::cutTo(std::size_t index, const Picture* picture, const SDL_Rect& reach, const Clip& clip) {
    bool hidden = false;
    const std::vector<SDL_Rect>* left =
        covered_.uncovered(index, picture, image_.visible(reach, clip), parts(), hidden);
    if (hidden) return false;
    image_.limitTo(left ? left : parts());
    return true;
}

void Compositor::draw(Draw& d) {
    switch (d.kind) {
        case Draw::Kind::Clear:
            clear(d);
            break;
        case Draw::Kind::Fill:
            flushSdl();
            image_.fill(d);
            break;
        case Draw::Kind::Copy:
            if (!copyByPixman(d)) copyBySdl(d);
            break;
        case Draw::Kind::Geometry:
            geometry(d);
            break;
    }
}

// SDL's clear ignores the clip: within parts the frame's pixels are set as it sets them.
void Compositor::clear(const Draw& d) {
    if (!only_) {
        SDL_SetRenderDrawColor(sdl_, d.color.r, d.color.g, d.color.b, d.color.a);
        SDL_RenderClear(sdl_);
        return;
    }
    flushSdl();
    const Uint32 c = SDL_MapRGBA(surface_->format, d.color.r, d.color.g, d.color.b, d.color.a);
    for (const SDL_Rect& r : only_->rects())
        for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(rowOf(surface_, y) + r.x, r.w, c);
}

// SDL scales a clipped picture from where the clip cuts it, not from its corner, so cut to a part it
// could pick other pixels of the picture than the whole frame's draw: a draw reaching out of the
// parts is done whole, and what it drew outside them is put back.
template <class SdlDraw>
void Compositor::bySdl(const SDL_Rect& reach, const Clip& clip, SdlDraw&& draw) {
    if (!only_) {
        sdlDrawn_ = true;
        draw();
        return;
    }
    const SDL_Rect box = image_.visible(reach, clip);
    bool meets = false, within = false;
    for (const SDL_Rect& r : only_->rects()) {
        SDL_Rect in;
        if (!SDL_IntersectRect(&box, &r, &in)) continue;
        meets = true;
        within = within || SDL_RectEquals(&in, &box);
    }
    if (!meets) return;
    if (within) {
        sdlDrawn_ = true;
        draw();
        return;
    }
    flushSdl();
    outside_.resize(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h));
    between(surface_, box, box, outside_, false);
    draw();
    SDL_RenderFlush(sdl_);
    for (const SDL_Rect& r : only_->rects()) {
        SDL_Rect in;
        if (SDL_IntersectRect(&box, &r, &in)) between(surface_, box, in, outside_, false);
    }
    between(surface_, box, box, outside_, true);
}

bool Compositor::copyByPixman(Draw& d) {
    if (d.blend == SDL_BLENDMODE_NONE) ++stats_->copied;
    if (d.grey || !d.picture || !d.picture->premultiplied()) return false;
    const bool scaledDraw = d.dst.w != d.src.w || d.dst.h != d.src.h;
    const bool tinted = d.color.r != 255 || d.color.g != 255 || d.color.b != 255;
    if (!scaledDraw && !tinted && d.flip == 0) {
        flushSdl();
        image_.copy(d, *d.picture->premultiplied(), d.src, false, 0);
        return true;
    }
    const Piece one = wholePiece(d);
    std::unique_ptr<Premultiplied> once;  // the copy made for this draw, when none is kept
    const Premultiplied* from =
        d.picture->copies().scaled(d.picture->surface(), &one, 1, d.dst.w, d.dst.h, d.color, frame_);
    if (from) {
        budget_->holds(*d.picture);
        if (scaledDraw) ++stats_->prescaled;
    } else if (!scaledDraw) {
        // Tinted and mirrored on the way (the same pixels as the copy), until they have held for a frame.
        flushSdl();
        image_.copy(d, *d.picture->premultiplied(), d.src, tinted, d.flip);
        return true;
    } else {
        once = KeptCopies::scaledOnce(d.picture->surface(), &one, 1, d.dst.w, d.dst.h, d.color);
        from = once.get();
    }
    if (!from) return false;
    flushSdl();
    image_.copy(d, *from, {0, 0, d.dst.w, d.dst.h}, false, 0);
    return true;
}

void Compositor::copyBySdl(Draw& d) {
    SDL_Texture* texture = d.picture ? d.picture->sdlTexture(d.grey) : nullptr;
    if (!texture) return;
    bySdl(d.dst, d.clip, [&] {
        SDL_SetTextureBlendMode(texture, d.blend);
        SDL_SetTextureColorMod(texture, d.color.r, d.color.g, d.color.b);
        SDL_SetTextureAlphaMod(texture, d.color.a);
        if (d.flip == 0)
            SDL_RenderCopy(sdl_, texture, &d.src, &d.dst);
        else
            SDL_RenderCopyEx(sdl_, texture, &d.src, &d.dst, 0, nullptr,
                             static_cast<SDL_RendererFlip>(d.flip));
    });
}

void Compositor::geometry(Draw& d) {
    if (!d.split && !d.grey && d.picture && d.picture->premultiplied()) {
        flushSdl();
        if (turned(d)) return;
    }
    SDL_Texture* texture = d.picture ? d.picture->sdlTexture(d.grey) : nullptr;
    if (d.picture && !texture) return;
    bySdl(reachOf(d, surface_->w, surface_->h), d.clip, [&] {
        if (texture) {
            // The corners carry the tint.
            SDL_SetTextureBlendMode(texture, d.blend);
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        }
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        if (d.split) {
            SDL_RenderGeometry(sdl_, texture, d.v, 4, idx, 3);
            SDL_RenderGeometry(sdl_, texture, d.v, 4, idx + 3, 3);
        } else {
            SDL_RenderGeometry(sdl_, texture, d.v, 4, idx, 6);
        }
    });
}

}  // namespace stage::render
