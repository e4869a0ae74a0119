/*
 * Decides when a picture's scaled or turned form is worth keeping, makes it, and charges its bytes
 * to a budget shared through CopyBudget. Both kinds go through ask, which finds an entry by its
 * key, notes it on the first request and builds the pixels once requests are steady. An entry
 * without pixels holds no budget, and release is the one place that gives bytes back, so entries
 * are released before they are erased. Returned pointers belong to the entries and last only until
 * a later request or sweep drops them.
 */
#include "stage/render/KeptCopies.h"

#include <algorithm>

#include "stage/render/Picture.h"

namespace stage::render {

namespace {

bool sameTint(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

template <class Key>
std::size_t bytesOf(const Key& k) {
    // Four bytes a pixel, worked out from the key alone, so that the amount given back equals the
    // amount taken.
    return static_cast<std::size_t>(k.w) * static_cast<std::size_t>(k.h) * 4;
}

// A copy drawn once is not searched for an opaque core: the search costs more than it spares.
std::unique_ptr<Premultiplied> makeScaled(SDL_Surface* source, const KeptCopies::ScaledKey& k, bool kept) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, k.w, k.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_BlendMode was = SDL_BLENDMODE_BLEND;
    SDL_GetSurfaceBlendMode(source, &was);
    // The blit has to carry colour and alpha over unchanged. Blending onto the blank surface would
    // already scale the colours by their alpha, before they are premultiplied. The source's own
    // mode is put back afterwards, on failure too.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    int failed = 0;
    for (int i = 0; i < k.count && failed == 0; ++i) {
        // SDL writes the clipped rectangle back into the destination it is given, so the blits
        // work on copies and the key stays intact.
        SDL_Rect from = k.pieces[i].src, to = k.pieces[i].dst;
        failed = to.w == from.w && to.h == from.h ? SDL_BlitSurface(source, &from, out, &to)
                                                  : SDL_BlitScaled(source, &from, out, &to);
    }
    SDL_SetSurfaceBlendMode(source, was);
    std::unique_ptr<Premultiplied> p;
    if (failed == 0) {
        p = std::make_unique<Premultiplied>(out, false);
        // SDL's blits do not mirror, so each piece is flipped within its place in the copy. The
        // core is searched last, on the pixels as they will be drawn.
        for (int i = 0; i < k.count; ++i) p->mirror(k.pieces[i].dst, k.pieces[i].flip);
        p->tint(k.tint);
        if (kept) p->findCore();
        if (!p->image()) p.reset();
    }
    SDL_FreeSurface(out);
    return p;
}

std::unique_ptr<Premultiplied> makeTurned(const KeptCopies::TurnedKey& k, const Premultiplied& from, int ox,
                                          int oy) {
    auto out = std::make_unique<Premultiplied>(k.w, k.h);
    // The image covers only the part, so the turn's coordinates count from the part's corner. The
    // key's tint is not applied here; it only tells copies apart.
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, k.part.w, k.part.h,
                                                     const_cast<uint32_t*>(from.row(oy) + ox),
                                                     pixman_image_get_stride(from.image()));
    if (!out->image() || !image) {
        if (image) pixman_image_unref(image);
        return nullptr;
    }
    pixman_image_set_transform(image, &k.turn);
    pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    // SRC overwrites the whole copy, leaving it transparent wherever the turn points outside the
    // part.
    pixman_image_composite32(PIXMAN_OP_SRC, image, nullptr, out->image(), 0, 0, 0, 0, 0, 0, k.w, k.h);
    pixman_image_unref(image);
    out->findCore();
    return out;
}

}  // namespace

bool KeptCopies::ScaledKey::operator==(const ScaledKey& o) const {
    // The counts are compared before the pieces, and slots past the count are ignored.
    return w == o.w && h == o.h && count == o.count &&
           std::equal(pieces.begin(), pieces.begin() + count, o.pieces.begin()) && sameTint(tint, o.tint);
}

// The same parts, at whatever size.
bool KeptCopies::ScaledKey::sameSource(const ScaledKey& o) const {
    return count == o.count && sameTint(tint, o.tint) &&
           std::equal(pieces.begin(), pieces.begin() + count, o.pieces.begin(),
                      [](const Piece& a, const Piece& b) { return SDL_RectEquals(&a.src, &b.src); });
}

bool KeptCopies::TurnedKey::operator==(const TurnedKey& o) const {
    // The nine fixed-point entries are compared exactly, so the slightest change of angle asks for
    // another copy.
    return w == o.w && h == o.h && SDL_RectEquals(&part, &o.part) && sameTint(tint, o.tint) &&
           std::equal(&turn.matrix[0][0], &turn.matrix[0][0] + 9, &o.turn.matrix[0][0]);
}

// The same part, at whatever angle and size.
bool KeptCopies::TurnedKey::sameSource(const TurnedKey& o) const {
    return SDL_RectEquals(&part, &o.part) && sameTint(tint, o.tint);
}

template <class Key>
void KeptCopies::release(Copy<Key>& c) {
    // An entry that was only noted took nothing from the budget; giving its bytes back would wrap
    // the unsigned total.
    if (!c.picture) return;
    c.picture.reset();
    budget_->give(bytesOf(c.key));
}

// Asked first on frame 10, a key is noted and the result is null; on frame 11 the copy is made,
// and on frame 12 it is returned. If the second request comes on frame 13 instead, 10 + 1 is below
// 13, so the count starts over from there. A second request within the same frame also counts as
// steady. On null the caller has to draw some other way.
template <class Key, class Make>
const Premultiplied* KeptCopies::ask(std::vector<Copy<Key>>& copies, std::size_t most, const Key& key,
                                     std::uint64_t frame, Make make) {
    auto find = [&]() -> Copy<Key>* {
        for (auto& c : copies)
            if (c.key == key) return &c;
        return nullptr;
    };
    // Copies of the same source in another form, not drawn on this frame or the last (one drawn in
    // two forms each frame keeps both).
    auto dropStale = [&] {
        std::erase_if(copies, [&](Copy<Key>& c) {
            if (!c.key.sameSource(key) || c.used + 1 >= frame) return false;
            release(c);
            return true;
        });
    };
    Copy<Key>* found = find();
    if (!found) {
        dropStale();
        // Noted entries count towards the bound as well, so a new request can push out a finished
        // copy.
        if (copies.size() >= most) {
            auto oldest = std::min_element(copies.begin(), copies.end(),
                                           [](const auto& a, const auto& b) { return a.used < b.used; });
            release(*oldest);
            copies.erase(oldest);
        }
        copies.push_back({key, frame, nullptr});
        return nullptr;
    }
    const bool steady = found->used + 1 >= frame;
    // Set before dropStale runs, so that the entry being asked for is not itself dropped as stale.
    found->used = frame;
    if (found->picture || !steady) return found->picture.get();
    dropStale();
    // Erasing shifts the vector's elements, so the earlier pointer may now point at another entry.
    found = find();
    const std::size_t bytes = bytesOf(key);
    // The entry stays when the budget is spent or the making fails, so the next steady request
    // tries again. Bytes are taken only once the copy exists.
    if (!budget_->affords(bytes)) return nullptr;
    found->picture = make();
    if (!found->picture) return nullptr;
    budget_->take(bytes);
    return found->picture.get();
}

KeptCopies::ScaledKey KeptCopies::scaledKey(const Piece* pieces, int n, int w, int h, SDL_Color tint) {
    // The tint's alpha is the draw's opacity, applied as the copy is drawn, not made.
    ScaledKey key{{}, n, w, h, {tint.r, tint.g, tint.b, 255}};
    // The array has limits::kPiecesPerCopy slots, and n must not exceed that.
    std::copy(pieces, pieces + n, key.pieces.begin());
    return key;
}

const Premultiplied* KeptCopies::scaled(SDL_Surface* source, const Piece* pieces, int n, int w, int h,
                                        SDL_Color tint, std::uint64_t frame) {
    const ScaledKey key = scaledKey(pieces, n, w, h, tint);
    return ask(scaled_, limits::kScaledCopiesPerPicture, key, frame,
               [&] { return makeScaled(source, key, true); });
}

const Premultiplied* KeptCopies::keptScaled(const Piece& one, int w, int h, SDL_Color tint) const {
    const ScaledKey key = scaledKey(&one, 1, w, h, tint);
    // Looking does not touch the entry's last-used frame, so it neither keeps a copy alive nor
    // counts as a request. An entry only noted gives null.
    for (const auto& c : scaled_)
        if (c.key == key) return c.picture.get();
    return nullptr;
}

std::unique_ptr<Premultiplied> KeptCopies::scaledOnce(SDL_Surface* source, const Piece* pieces, int n, int w,
                                                      int h, SDL_Color tint) {
    return makeScaled(source, scaledKey(pieces, n, w, h, tint), false);
}

const Premultiplied* KeptCopies::turned(const SDL_Rect& part, const pixman_transform_t& turn, int w, int h,
                                        SDL_Color tint, const Premultiplied& from, int ox, int oy,
                                        std::uint64_t frame) {
    const TurnedKey key{part, turn, w, h, {tint.r, tint.g, tint.b, 255}};
    return ask(turned_, limits::kTurnedCopiesPerPicture, key, frame,
               [&] { return makeTurned(key, from, ox, oy); });
}

// The largest value means every copy, as the destructor asks. The result is also true when only
// noted entries are left.
bool KeptCopies::dropUnusedSince(std::uint64_t before) {
    const bool all = before == ~std::uint64_t{0};
    auto unused = [&](auto& c) {
        if (!all && c.used >= before) return false;
        release(c);
        return true;
    };
    std::erase_if(scaled_, unused);
    std::erase_if(turned_, unused);
    return !scaled_.empty() || !turned_.empty();
}

void CopyBudget::holds(Picture& picture) {
    // The flag keeps a picture from being listed twice. The list holds weak pointers, so it does
    // not keep pictures alive.
    if (picture.swept) return;
    picture.swept = true;
    holders_.push_back(picture.self);
}

void CopyBudget::sweep(std::uint64_t frame) {
    if (frame % limits::kKeptCopyIdleFrames != 0) return;
    std::erase_if(holders_, [&](const std::weak_ptr<Picture>& w) {
        auto p = w.lock();
        if (!p) return true;
        // With N idle frames, the sweep on frame 3N drops copies last used before 2N; one used on
        // 2N itself stays until 4N. A picture left with no entries leaves the list and clears its
        // flag, so that holds can add it again.
        p->swept = p->copies().dropUnusedSince(frame - limits::kKeptCopyIdleFrames);
        return !p->swept;
    });
}

}  // namespace stage::render
