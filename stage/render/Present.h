#pragma once
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace stage::render {

// Where the frame lands in a window: a whole-number scale (0: shrunk to fit), centred.
struct Placement {
    int x = 0, y = 0, w = 0, h = 0;
    int scale = 0;
};

// Shows finished frames in a window's surface, each pixel widened into a block of whole pixels, and
// skips a frame like the last one: most frames of a still screen are.
class Presenter {
public:
    // False when nothing was copied because the frame and the surface's size are as at the last
    // present (`force` after the window lost its contents).
    bool present(const SDL_Surface& frame, SDL_Surface& window, const Placement& at, bool force);
    // The next present copies whatever it is given.
    void forget();

private:
    void blackBars(SDL_Surface& window, const Placement& at);
    void widen(const SDL_Surface& frame, SDL_Surface& window, const Placement& at);

    std::vector<std::uint32_t> presented_;
    int presentedW_ = -1, presentedH_ = -1;
};

}  // namespace stage::render
