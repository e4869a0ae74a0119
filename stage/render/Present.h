#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "stage/Renderer.h"

struct SDL_Rect;
struct SDL_Surface;

namespace stage::render {

// Where the frame lands in a window: a whole-number scale (0: shrunk to fit), centred.
struct Placement {
    int x = 0, y = 0, w = 0, h = 0;
    int scale = 0;
};

// Shows finished frames in a window's surface, each pixel widened into a block of whole pixels, and
// copies only what changed since the last present: nothing at all for most frames of a still screen.
class Presenter {
public:
    // Copies the frame's `changed` pixels; all of them when `force`d (the window lost its contents)
    // or the surface's size changed. False when nothing was copied. `sent()` then names the window's
    // rectangles written, or nothing when all of it was.
    bool present(const SDL_Surface& frame, SDL_Surface& window, const Placement& at, bool force,
                 const Renderer::Changed& changed);
    const std::vector<std::array<int, 4>>& sent() const { return sent_; }
    // The next present copies the whole frame.
    void forget();

private:
    void blackBars(SDL_Surface& window, const Placement& at);
    void widen(const SDL_Surface& frame, SDL_Surface& window, const Placement& at, const SDL_Rect& part);

    int presentedW_ = -1, presentedH_ = -1;
    std::vector<std::array<int, 4>> sent_;
};

}  // namespace stage::render
