#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "stage/Renderer.h"
#include "stage/render/Covered.h"
#include "stage/render/Damage.h"
#include "stage/render/DrawList.h"
#include "stage/render/FrameImage.h"
#include "stage/render/KeptCopies.h"

namespace stage::render {

// Draws a frame's recorded list onto the frame: fills and upright pictures by pixman, from kept
// copies where a draw has held steady, turned pictures sampled through pixman's transform; SDL's
// renderer only for what pixman does not take (grey pictures, coloured triangles, lone triangles,
// pixels of another layout) and for the first frame of a scaled draw, before its copy is kept.
class Compositor {
public:
    Compositor(SDL_Surface* frame, SDL_Renderer* sdl, std::shared_ptr<CopyBudget> budget);
    bool ok() const { return image_.ok(); }
    // Draws `draws` (the first is the frame's clear, or a draw that hides the whole frame) within
    // `only`, the rest of the frame left as it is; null: the whole frame. Every draw is looked at
    // either way, so what is kept for the draws is the same whether the frame is drawn whole or not.
    void compose(std::vector<Draw>& draws, std::uint64_t frame, Renderer::FrameStats& stats,
                 const Region* only);

private:
    void useClip(const Clip& c);
    // SDL may hold draws back; pixman writes at once, so what SDL was asked to draw goes first.
    void flushSdl();
    // One draw that meets the parts drawn.
    void draw(Draw& d);
    // The parts drawn, the draw at `index` reaching `reach` (before `clip`) cut to what later draws
    // leave to show of it; false when they cover all of it.
    bool cutTo(std::size_t index, const Picture* picture, const SDL_Rect& reach, const Clip& clip);
    const std::vector<SDL_Rect>* parts() const { return only_ ? &only_->rects() : nullptr; }
    void clear(const Draw& d);
    bool copyByPixman(Draw& d);
    void copyBySdl(Draw& d);
    void geometry(Draw& d);
    // An SDL draw that may touch `reach` (before `clip`), done within the parts drawn.
    template <class SdlDraw>
    void bySdl(const SDL_Rect& reach, const Clip& clip, SdlDraw&& draw);
    // A run of pieces of one picture from `first` on drawn from one kept copy; the end of the run, or
    // `first` when it is drawn piece by piece (piecesEnd_ then ends the run tried).
    std::size_t pieceRun(std::vector<Draw>& draws, std::size_t first);
    // False when pixman cannot take the turned draw.
    bool turned(const Draw& d);

    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    FrameImage image_;
    const Region* only_ = nullptr;
    Covered covered_;
    std::vector<Uint32> outside_;  // pixels an SDL draw must leave as they were
    std::shared_ptr<CopyBudget> budget_;
    std::uint64_t frame_ = 0;
    Renderer::FrameStats* stats_ = nullptr;
    Clip set_;
    bool sdlDrawn_ = false;
    std::size_t piecesEnd_ = 0;
};

}  // namespace stage::render
