#include "stage/render/Covered.h"

#include "stage/Limits.h"

namespace stage::render {

namespace {

// The rectangle of frame pixels the draw sets to its own, whatever was under them: every route
// that draws it (our loops, a kept copy, a copy made once, SDL without blending) writes an opaque
// pixel as it is. A part of a picture that lies in its opaque core covers all it is drawn to; a
// core within a larger part counts for a picture drawn at its own size, upright; at full opacity.
bool covering(const Draw& d, SDL_Rect& out) {
    if (d.kind == Draw::Kind::Fill) {
        if (d.color.a != 255) return false;
        out = d.dst;
        return true;
    }
    if (d.kind != Draw::Kind::Copy || !d.picture) return false;
    if (d.blend == SDL_BLENDMODE_NONE) {
        out = d.dst;
        return true;
    }
    const Premultiplied* p = d.picture->premultiplied();
    if (d.grey || d.color.a != 255 || !p) return false;
    const SDL_Rect& whole = p->core();
    if (whole.w > 0 && d.src.x >= whole.x && d.src.y >= whole.y && d.src.x + d.src.w <= whole.x + whole.w &&
        d.src.y + d.src.h <= whole.y + whole.h) {
        out = d.dst;  // every pixel drawn is one of the core's, at any size or way round (a nine-slice's
                      // middle)
        return true;
    }
    if (d.flip != 0 || d.dst.w != d.src.w || d.dst.h != d.src.h) {
        // Drawn at another size or mirrored, from a copy: the core of the copy, when one is kept (a
        // copy made once for the draw, or SDL scaling as the copy does, holds the same pixels).
        const Premultiplied* copy = d.picture->copies().keptScaled(wholePiece(d), d.dst.w, d.dst.h, d.color);
        if (!copy || copy->core().w <= 0) return false;
        const SDL_Rect& c = copy->core();
        out = {d.dst.x + c.x, d.dst.y + c.y, c.w, c.h};
        return true;
    }
    SDL_Rect core;
    if (!cutRect(p->core(), d.src, core)) return false;
    out = {d.dst.x + core.x - d.src.x, d.dst.y + core.y - d.src.y, core.w, core.h};
    return true;
}

}  // namespace

void Covered::collect(const std::vector<Draw>& draws, int frameW, int frameH) {
    covers_.clear();
    next_ = 0;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const Draw& d = draws[i];
        SDL_Rect r;
        if (!covering(d, r)) continue;
        const SDL_Rect shown = inFrame(r, d.clip, frameW, frameH);
        if (static_cast<long long>(shown.w) * shown.h >= limits::kCoverPixels)
            covers_.push_back({i, d.picture, shown});
    }
}

// Each piece that meets the cover gives way to up to four around it: the pieces stay apart.
void Covered::takeAway(const SDL_Rect& cover) {
    scratch_.clear();
    for (const SDL_Rect& p : pieces_) {
        SDL_Rect in;
        if (!cutRect(p, cover, in)) {
            scratch_.push_back(p);
            continue;
        }
        const SDL_Rect around[4] = {{p.x, p.y, p.w, in.y - p.y},
                                    {p.x, in.y + in.h, p.w, p.y + p.h - in.y - in.h},
                                    {p.x, in.y, in.x - p.x, in.h},
                                    {in.x + in.w, in.y, p.x + p.w - in.x - in.w, in.h}};
        for (const SDL_Rect& a : around)
            if (a.w > 0 && a.h > 0) scratch_.push_back(a);
    }
    pieces_.swap(scratch_);
}

const std::vector<SDL_Rect>* Covered::uncovered(std::size_t index, const Picture* picture, const SDL_Rect& at,
                                                const std::vector<SDL_Rect>* base, bool& hidden) {
    hidden = false;
    while (next_ < covers_.size() && covers_[next_].index <= index) ++next_;
    bool any = false;
    for (std::size_t k = next_; k < covers_.size(); ++k) {
        const Cover& c = covers_[k];
        SDL_Rect ignored;
        if (c.picture == picture || !cutRect(at, c.rect, ignored)) continue;
        if (!any) {
            any = true;
            pieces_.clear();
            if (!base) {
                pieces_.push_back(at);
            } else {
                for (const SDL_Rect& r : *base)
                    if (SDL_Rect in; cutRect(r, at, in)) pieces_.push_back(in);
            }
        }
        takeAway(c.rect);
        // Past a few dozen pieces each costs more to draw on its own than the pixels it spares.
        if (pieces_.empty() || pieces_.size() > limits::kUncoveredPieces) break;
    }
    if (!any) return nullptr;
    hidden = pieces_.empty();
    return &pieces_;
}

}  // namespace stage::render
