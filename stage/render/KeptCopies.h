#pragma once
#include <SDL.h>
#include <pixman.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "stage/Limits.h"
#include "stage/render/Premultiplied.h"

namespace stage::render {

class Picture;

// A part of a picture, scaled to its place within a copy and mirrored there (SDL_FLIP_*).
struct Piece {
    SDL_Rect src, dst;
    int flip = 0;
    bool operator==(const Piece& o) const {
        return SDL_RectEquals(&src, &o.src) && SDL_RectEquals(&dst, &o.dst) && flip == o.flip;
    }
};

// The memory all kept copies hold, and the pictures that hold any, swept for copies gone idle.
class CopyBudget {
public:
    bool affords(std::size_t bytes) const { return used_ + bytes <= limits::kKeptCopyBytes; }
    void take(std::size_t bytes) { used_ += bytes; }
    void give(std::size_t bytes) { used_ -= bytes; }
    std::size_t used() const { return used_; }
    // A picture drew from a kept copy: it is swept from now on.
    void holds(Picture& picture);
    // Every kKeptCopyIdleFrames frames, copies not drawn for as long give their memory back.
    void sweep(std::uint64_t frame);
    void forget() { holders_.clear(); }

private:
    std::size_t used_ = 0;
    std::vector<std::weak_ptr<Picture>> holders_;
};

// The copies one picture keeps of itself for the ways it is drawn steadily. One rule for all: a copy
// is asked for by what it holds (its pieces or its turn, its size and tint); the first frame that asks
// only notes it, the next frame in a row makes it (within the budget), every frame that asks again
// draws from it. Making it lets go of the copies of the same part at another size or angle that
// were not drawn on this frame or the last; past its bound a picture lets go of the copy drawn
// longest ago; a copy not drawn for kKeptCopyIdleFrames goes in the budget's sweep.
class KeptCopies {
public:
    explicit KeptCopies(std::shared_ptr<CopyBudget> budget) : budget_(std::move(budget)) {}
    ~KeptCopies() { dropUnusedSince(~std::uint64_t{0}); }
    KeptCopies(const KeptCopies&) = delete;
    KeptCopies& operator=(const KeptCopies&) = delete;

    // Pieces of `source` laid side by side in a w x h copy, each scaled by SDL to its place as it
    // would be alone, mirrored in place, the tint multiplied in. A single piece filling the copy is a
    // scaled (or only tinted, or mirrored) copy of one part.
    const Premultiplied* scaled(SDL_Surface* source, const Piece* pieces, int n, int w, int h, SDL_Color tint,
                                std::uint64_t frame);
    // The same copy, made for one draw and not kept: a draw that has not held steady long enough
    // (or finds the budget spent) is drawn from it, so that keeping a copy never changes a pixel.
    static std::unique_ptr<Premultiplied> scaledOnce(SDL_Surface* source, const Piece* pieces, int n, int w,
                                                     int h, SDL_Color tint);
    // The copy `scaled` would draw from, if one is kept; nothing is noted or made.
    const Premultiplied* keptScaled(const Piece& one, int w, int h, SDL_Color tint) const;
    // The rectangle `part` of `from` (starting at its pixel (ox, oy)) turned and scaled by `turn`, which
    // maps a pixel of the w x h copy to the part's.
    const Premultiplied* turned(const SDL_Rect& part, const pixman_transform_t& turn, int w, int h,
                                SDL_Color tint, const Premultiplied& from, int ox, int oy,
                                std::uint64_t frame);
    // Frees the copies not drawn since `before`; true while any is left.
    bool dropUnusedSince(std::uint64_t before);

    struct ScaledKey {
        std::array<Piece, limits::kPiecesPerCopy> pieces;
        int count, w, h;
        SDL_Color tint;
        bool operator==(const ScaledKey& o) const;
        bool sameSource(const ScaledKey& o) const;
    };
    struct TurnedKey {
        SDL_Rect part;
        pixman_transform_t turn;
        int w, h;
        SDL_Color tint;
        bool operator==(const TurnedKey& o) const;
        bool sameSource(const TurnedKey& o) const;
    };
    template <class Key>
    struct Copy {
        Key key;
        std::uint64_t used;  // the frame it was last asked for
        std::unique_ptr<Premultiplied> picture;
    };

private:
    static ScaledKey scaledKey(const Piece* pieces, int n, int w, int h, SDL_Color tint);
    template <class Key, class Make>
    const Premultiplied* ask(std::vector<Copy<Key>>& copies, std::size_t most, const Key& key,
                             std::uint64_t frame, Make make);
    template <class Key>
    void release(Copy<Key>& c);

    std::shared_ptr<CopyBudget> budget_;
    std::vector<Copy<ScaledKey>> scaled_;
    std::vector<Copy<TurnedKey>> turned_;
};

}  // namespace stage::render
