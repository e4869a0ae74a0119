#include <SDL.h>
#include <SDL_image.h>
#include <pixman.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "stage/Font.h"
#include "stage/Limits.h"
#include "stage/Log.h"
#include "stage/PictureFile.h"
#include "stage/Renderer.h"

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

// pixman composites premultiplied pixels; pictures and SDL keep them straight.
inline Uint32 premultiply(Uint32 p) {
    const Uint32 a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto mul = [a](Uint32 c) {
        Uint32 t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return (a << 24) | (mul((p >> 16) & 0xff) << 16) | (mul((p >> 8) & 0xff) << 8) | mul(p & 0xff);
}

// ARGB8888 pixels as pixman draws them: the pixels themselves when all are opaque (premultiplying
// changes nothing) and they outlive this, else a premultiplied copy of its own.
class Premultiplied {
public:
    Premultiplied(const SDL_Surface* s, bool borrow) : w_(s->w), h_(s->h) {
        auto* px = static_cast<Uint8*>(s->pixels);
        int stride = s->pitch;
        if (!borrow) {
            bits_.resize(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_));
            for (int y = 0; y < h_; ++y) {
                const auto* row =
                    reinterpret_cast<const Uint32*>(px + static_cast<std::ptrdiff_t>(y) * stride);
                std::transform(row, row + w_, bits_.data() + static_cast<std::size_t>(y) * w_, premultiply);
            }
            px = reinterpret_cast<Uint8*>(bits_.data());
            stride = w_ * 4;
        }
        image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w_, h_, reinterpret_cast<uint32_t*>(px), stride);
    }
    // A clear picture of its own, to be drawn into.
    Premultiplied(int w, int h) : w_(w), h_(h) {
        bits_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0);
        image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w_, h_, bits_.data(), w_ * 4);
    }
    ~Premultiplied() {
        if (image_) pixman_image_unref(image_);
    }
    Premultiplied(const Premultiplied&) = delete;
    Premultiplied& operator=(const Premultiplied&) = delete;
    pixman_image_t* image() const { return image_; }
    const Uint32* row(int y) const {
        return pixman_image_get_data(image_) +
               static_cast<std::ptrdiff_t>(y) * (pixman_image_get_stride(image_) / 4);
    }
    int width() const { return w_; }
    int height() const { return h_; }
    // A wholly opaque rectangle inside the picture (empty when there is none worth having): copied
    // rather than blended, only the picture's edge around it is blended.
    const SDL_Rect& core() const { return core_; }
    void findCore() {
        core_ = {0, 0, 0, 0};
        if (w_ < 8 || h_ < 8) return;
        int x0 = 0, y0 = 0, x1 = w_, y1 = h_;
        // A picture speckled with clear pixels would be scanned again for each: after a few looks
        // at every pixel it has no core worth the search.
        long long budget = 8LL * w_ * h_;
        auto clearShare = [&](int xa, int ya, int xb, int yb) {  // of [xa, xb) x [ya, yb)
            budget -= static_cast<long long>(xb - xa) * (yb - ya);
            int clear = 0;
            for (int y = ya; y < yb; ++y) {
                const Uint32* r = row(y);
                for (int x = xa; x < xb; ++x) clear += (r[x] >> 24) != 255;
            }
            return static_cast<double>(clear) / std::max(1, (xb - xa) * (yb - ya));
        };
        // The edge with the most pixels that are not opaque is peeled off until all four are wholly
        // opaque (a clear or soft border, rounded corners); a clear pixel inside then cuts the side
        // nearest to it.
        for (int tries = 0; tries < 512 && x1 - x0 > 0 && y1 - y0 > 0 && budget > 0; ++tries) {
            const double top = clearShare(x0, y0, x1, y0 + 1), bottom = clearShare(x0, y1 - 1, x1, y1);
            const double left = clearShare(x0, y0, x0 + 1, y1), right = clearShare(x1 - 1, y0, x1, y1);
            const double most = std::max({top, bottom, left, right});
            if (most > 0) {
                if (most == top)
                    ++y0;
                else if (most == bottom)
                    --y1;
                else if (most == left)
                    ++x0;
                else
                    --x1;
            } else {
                int fx = -1, fy = -1;
                for (int y = y0; y < y1 && fx < 0; ++y) {
                    budget -= x1 - x0;
                    const Uint32* r = row(y);
                    for (int x = x0; x < x1; ++x)
                        if ((r[x] >> 24) != 255) {
                            fx = x;
                            fy = y;
                            break;
                        }
                }
                if (fx < 0) {
                    // Worth it only when it holds most of the picture.
                    if (static_cast<long long>(x1 - x0) * (y1 - y0) * 2 >= static_cast<long long>(w_) * h_)
                        core_ = {x0, y0, x1 - x0, y1 - y0};
                    return;
                }
                const int nearest = std::min({fx - x0, x1 - 1 - fx, fy - y0, y1 - 1 - fy});
                if (nearest == fy - y0)
                    y0 = fy + 1;
                else if (nearest == y1 - 1 - fy)
                    y1 = fy;
                else if (nearest == fx - x0)
                    x0 = fx + 1;
                else
                    x1 = fx;
            }
        }
    }
    // Mirrors the rectangle `r` of a copy of its own, sideways, upside down or both (SDL_FLIP_*).
    void mirror(const SDL_Rect& r, int flip) {
        if (bits_.empty() || flip == 0) return;
        auto at = [&](int x, int y) -> Uint32& { return bits_[static_cast<std::size_t>(y) * w_ + x]; };
        if (flip & SDL_FLIP_HORIZONTAL)
            for (int y = r.y; y < r.y + r.h; ++y) std::reverse(&at(r.x, y), &at(r.x, y) + r.w);
        if (flip & SDL_FLIP_VERTICAL)
            for (int a = r.y, b = r.y + r.h - 1; a < b; ++a, --b)
                std::swap_ranges(&at(r.x, a), &at(r.x, a) + r.w, &at(r.x, b));
    }
    // Multiplies the colours by `t` (its alpha left alone), as SDL's colour modulation does; only a
    // copy of its own is changed.
    void tint(SDL_Color t) {
        if (bits_.empty() || (t.r == 255 && t.g == 255 && t.b == 255)) return;
        auto mul = [](Uint32 c, Uint32 by) {
            Uint32 v = c * by + 128;
            return (v + (v >> 8)) >> 8;
        };
        for (Uint32& p : bits_)
            p = (p & 0xff000000) | (mul((p >> 16) & 0xff, t.r) << 16) | (mul((p >> 8) & 0xff, t.g) << 8) |
                mul(p & 0xff, t.b);
    }

private:
    int w_, h_;
    std::vector<Uint32> bits_;
    pixman_image_t* image_ = nullptr;
    SDL_Rect core_{0, 0, 0, 0};
};

// Memory held by scaled copies of pictures, shared by the renderer and its textures.
struct ScaleBudget {
    std::size_t used = 0;
    std::size_t limit = 0;
};

class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Renderer* r, PicturePixels s, std::string path, std::shared_ptr<ScaleBudget> budget)
        : renderer_(r), pixels_(std::move(s)), budget_(std::move(budget)) {
        path_ = std::move(path);
        surface_ = pixels_.get();
        opaque_ = allOpaque(surface_);
        if (surface_ && surface_->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface_))
            picture_ = std::make_unique<Premultiplied>(surface_, opaque_);
        // Drawn at its own size, a picture with a soft or clear edge has its opaque middle copied and
        // only the edge blended, as kept copies do.
        if (picture_ && !opaque_ && static_cast<long long>(surface_->w) * surface_->h <= kCoreSearchPixels)
            picture_->findCore();
        if (!picture_ || !picture_->image()) {
            picture_.reset();
            makeTexture();
        }
    }
    ~SdlTexture() override {
        dropScaled(~std::uint64_t{0});
        if (texture_) SDL_DestroyTexture(texture_);
        if (grey_) SDL_DestroyTexture(grey_);
    }
    int width() const override { return surface_->w; }
    int height() const override { return surface_->h; }
    // What it holds: the pixels and the renderer's copy of them.
    std::size_t bytes() const { return static_cast<std::size_t>(surface_->w) * surface_->h * 8; }
    bool ok() const { return picture_ || texture_; }
    // What pixman draws from; null for pixels it cannot take, which SDL draws.
    const Premultiplied* picture() const { return picture_.get(); }
    // Every pixel fully opaque: drawn at full opacity it is copied, not blended, and hides what lies
    // under it.
    bool opaque() const { return opaque_; }
    // The owner of this texture, so a draw recorded for later keeps it alive until the frame ends.
    std::weak_ptr<SdlTexture> self;
    // In the renderer's list of pictures with scaled copies to free once unused.
    bool scaledListed = false;
    // SDL's copy of the pixels, made the first time SDL draws the picture (turned, tinted grey...).
    SDL_Texture* get(bool grey) {
        if (!texture_) makeTexture();
        if (!grey) return texture_;
        if (!grey_) makeGrey();
        return grey_ ? grey_ : texture_;
    }

    // The rectangle `src` of the picture scaled to w x h once, for a picture drawn at a steady size
    // other than its own: SDL scales and blends pixel by pixel in one slow loop, and copies or blends
    // a picture of the right size many times faster. Null (draw it the slow way) until the same
    // size was asked for on the frame before, and when the budget is spent.
    SDL_Texture* scaled(const SDL_Rect& src, int w, int h, std::uint64_t frame) {
        const Piece one{src, {0, 0, w, h}};
        Scaled* v = scaledCopy(&one, 1, w, h, kUntinted, frame, false);
        return v ? v->texture : nullptr;
    }
    // The same, premultiplied for pixman, with a steady tint multiplied in and a steady mirroring
    // (SDL_FLIP_*) done as well: the picture is then composited as a plain one.
    const Premultiplied* scaledPicture(const SDL_Rect& src, int w, int h, SDL_Color tint, std::uint64_t frame,
                                       int flip = 0) {
        const Piece one{src, {0, 0, w, h}, flip};
        Scaled* v = scaledCopy(&one, 1, w, h, tint, frame, true);
        return v ? v->picture.get() : nullptr;
    }
    // Parts of the picture laid side by side in a w x h rectangle (a nine-slice's pieces, each scaled
    // to its place), put together once into one copy, tint multiplied in: drawing a few large pixels
    // is many times cheaper than drawing many tiny pieces, whose rows are too short for pixman's SIMD
    // loops. Null until the same pieces were drawn on the frame before, and when the budget is spent.
    struct Piece {
        SDL_Rect src, dst;  // dst within the copy
        int flip = 0;       // mirrored in its place (SDL_FLIP_*)
        bool operator==(const Piece& o) const {
            return SDL_RectEquals(&src, &o.src) && SDL_RectEquals(&dst, &o.dst) && flip == o.flip;
        }
    };
    static constexpr int kMaxPieces = 16;
    const Premultiplied* composedPicture(const Piece* pieces, int n, int w, int h, SDL_Color tint,
                                         std::uint64_t frame) {
        Scaled* v = scaledCopy(pieces, n, w, h, tint, frame, true);
        return v ? v->picture.get() : nullptr;
    }
    // The rectangle `part` turned (and scaled) by `turn` into a w x h copy, for a picture drawn at a
    // steady angle: pixman's general affine path samples pixel by pixel, a plain blend of the turned
    // copy is many times faster. `turn` maps a pixel of the copy to the picture's part. Null until
    // the same was asked for on the frame before (a spinning picture never is), and when the budget
    // is spent. A part asked for at another angle or size lets its old copies go.
    const Premultiplied* turnedPicture(const SDL_Rect& part, const pixman_transform_t& turn, int w, int h,
                                       SDL_Color tint, const Premultiplied& from, int ox, int oy,
                                       std::uint64_t frame) {
        auto find = [&]() -> Turned* {
            for (auto& v : turned_)
                if (v.w == w && v.h == h && SDL_RectEquals(&v.part, &part) && sameTint(v.tint, tint) &&
                    std::equal(&v.turn.matrix[0][0], &v.turn.matrix[0][0] + 9, &turn.matrix[0][0]))
                    return &v;
            return nullptr;
        };
        // Copies of the part at other angles not drawn on this frame or the last.
        auto dropStale = [&] {
            std::erase_if(turned_, [&](Turned& v) {
                if (!SDL_RectEquals(&v.part, &part) || !sameTint(v.tint, tint) || v.used + 1 >= frame)
                    return false;
                releaseTurned(v);
                return true;
            });
        };
        Turned* found = find();
        if (!found) {
            dropStale();
            makeRoom(turned_, kMaxTurnedPerPicture, [&](Turned& v) { releaseTurned(v); });
            turned_.push_back({part, turn, w, h, {tint.r, tint.g, tint.b, 255}, frame, nullptr});
            return nullptr;
        }
        const bool steady = found->used + 1 >= frame;
        found->used = frame;
        if (found->picture || !steady) return found->picture.get();
        dropStale();
        found = find();
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        if (!budget_ || budget_->used + bytes > budget_->limit) return nullptr;
        auto out = std::make_unique<Premultiplied>(w, h);
        pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, part.w, part.h,
                                                         const_cast<uint32_t*>(from.row(oy) + ox),
                                                         pixman_image_get_stride(from.image()));
        if (!out->image() || !image) {
            if (image) pixman_image_unref(image);
            return nullptr;
        }
        pixman_image_set_transform(image, &turn);
        pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_SRC, image, nullptr, out->image(), 0, 0, 0, 0, 0, 0, w, h);
        pixman_image_unref(image);
        out->findCore();
        found->picture = std::move(out);
        budget_->used += bytes;
        return found->picture.get();
    }
    // Frees scaled and turned copies not drawn since `before`; true while any is left.
    bool dropScaled(std::uint64_t before) {
        const bool all = before == ~std::uint64_t{0};
        std::erase_if(scaled_, [&](Scaled& v) {
            if (!all && v.used >= before) return false;
            release(v);
            return true;
        });
        std::erase_if(turned_, [&](Turned& v) {
            if (!all && v.used >= before) return false;
            releaseTurned(v);
            return true;
        });
        return !scaled_.empty() || !turned_.empty();
    }

private:
    static constexpr long long kCoreSearchPixels = 512 * 512;
    // A nine-slice picture asks for up to five scaled pieces per size it is drawn at.
    static constexpr std::size_t kMaxScaledPerPicture = 24;
    static constexpr std::size_t kMaxTurnedPerPicture = 24;
    static constexpr SDL_Color kUntinted{255, 255, 255, 255};
    // Room for one more copy: at the bound, the one drawn longest ago goes.
    template <class Copies, class Release>
    static void makeRoom(Copies& copies, std::size_t most, Release release) {
        if (copies.size() < most) return;
        auto oldest = std::min_element(copies.begin(), copies.end(),
                                       [](const auto& a, const auto& b) { return a.used < b.used; });
        release(*oldest);
        copies.erase(oldest);
    }
    static bool sameTint(const SDL_Color& a, const SDL_Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b;
    }
    struct Scaled {
        std::array<Piece, kMaxPieces> pieces;
        int count;
        int w, h;
        SDL_Color tint;
        std::uint64_t used;  // the frame it was last asked for
        SDL_Texture* texture = nullptr;
        std::unique_ptr<Premultiplied> picture;
        bool made() const { return texture || picture; }
    };
    struct Turned {
        SDL_Rect part;
        pixman_transform_t turn;
        int w, h;
        SDL_Color tint;
        std::uint64_t used;
        std::unique_ptr<Premultiplied> picture;
    };
    void releaseTurned(Turned& v) {
        if (!v.picture) return;
        v.picture.reset();
        if (budget_) budget_->used -= static_cast<std::size_t>(v.w) * static_cast<std::size_t>(v.h) * 4;
    }
    Scaled* scaledCopy(const Piece* pieces, int n, int w, int h, SDL_Color tint, std::uint64_t frame,
                       bool forPixman) {
        auto find = [&]() -> Scaled* {
            for (auto& v : scaled_)
                if (v.w == w && v.h == h && v.count == n &&
                    std::equal(pieces, pieces + n, v.pieces.begin()) && sameTint(v.tint, tint))
                    return &v;
            return nullptr;
        };
        // The same parts drawn at another size: the copies of the old size, not drawn on this frame
        // or the last, go (the same parts drawn at two sizes each frame keep both).
        auto dropStale = [&] {
            std::erase_if(scaled_, [&](Scaled& v) {
                if (v.count != n || !sameTint(v.tint, tint) || v.used + 1 >= frame ||
                    !std::equal(pieces, pieces + n, v.pieces.begin(), [](const Piece& a, const Piece& b) {
                        return SDL_RectEquals(&a.src, &b.src);
                    }))
                    return false;
                release(v);
                return true;
            });
        };
        Scaled* found = find();
        if (!found) {
            dropStale();
            makeRoom(scaled_, kMaxScaledPerPicture, [&](Scaled& v) { release(v); });
            Scaled fresh{{}, n, w, h, {tint.r, tint.g, tint.b, 255}, frame, nullptr, nullptr};
            std::copy(pieces, pieces + n, fresh.pieces.begin());
            scaled_.push_back(std::move(fresh));
            return nullptr;
        }
        bool steady = found->used + 1 >= frame;
        found->used = frame;
        if ((forPixman ? found->picture != nullptr : found->texture != nullptr) || !steady)
            return found->made() ? found : nullptr;
        // Made now: what the old size kept goes (the asked one, drawn this frame, stays).
        dropStale();
        found = find();
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        if (!budget_ || budget_->used + bytes > budget_->limit) return nullptr;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!out) return nullptr;
        SDL_BlendMode was = SDL_BLENDMODE_BLEND;
        SDL_GetSurfaceBlendMode(surface_, &was);
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        // Each piece scaled by SDL to its place, as it would be alone.
        int failed = 0;
        for (int i = 0; i < n && failed == 0; ++i) {
            SDL_Rect from = pieces[i].src, to = pieces[i].dst;
            failed = to.w == from.w && to.h == from.h ? SDL_BlitSurface(surface_, &from, out, &to)
                                                      : SDL_BlitScaled(surface_, &from, out, &to);
        }
        SDL_SetSurfaceBlendMode(surface_, was);
        bool madeOne = false;
        if (failed == 0 && forPixman) {
            auto p = std::make_unique<Premultiplied>(out, false);
            for (int i = 0; i < n; ++i) p->mirror(pieces[i].dst, pieces[i].flip);
            p->tint(tint);
            p->findCore();
            if (p->image()) {
                found->picture = std::move(p);
                madeOne = true;
            }
        } else if (failed == 0) {
            found->texture = SDL_CreateTextureFromSurface(renderer_, out);
            madeOne = found->texture != nullptr;
        }
        SDL_FreeSurface(out);
        if (madeOne) budget_->used += bytes;
        return found;
    }
    void release(Scaled& v) {
        const std::size_t bytes = static_cast<std::size_t>(v.w) * static_cast<std::size_t>(v.h) * 4;
        if (v.texture) {
            SDL_DestroyTexture(v.texture);
            v.texture = nullptr;
            if (budget_) budget_->used -= bytes;
        }
        if (v.picture) {
            v.picture.reset();
            if (budget_) budget_->used -= bytes;
        }
    }
    void makeTexture() {
        texture_ = SDL_CreateTextureFromSurface(renderer_, surface_);
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }

    static bool allOpaque(SDL_Surface* s) {
        if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        bool all = true;
        for (int y = 0; y < s->h && all; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            Uint32 a = 0xff000000;
            for (int x = 0; x < s->w; ++x) a &= row[x];
            all = a == 0xff000000;
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        return all;
    }
    void makeGrey() {
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!copy) return;
        SDL_LockSurface(copy);
        for (int y = 0; y < copy->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
            for (int x = 0; x < copy->w; ++x) {
                Uint32 p = row[x];
                Uint32 a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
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
    SDL_Renderer* renderer_;
    PicturePixels pixels_;
    SDL_Surface* surface_;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* grey_ = nullptr;
    bool opaque_ = false;
    std::unique_ptr<Premultiplied> picture_;
    std::shared_ptr<ScaleBudget> budget_;
    std::vector<Scaled> scaled_;
    std::vector<Turned> turned_;
};

std::shared_ptr<SdlTexture> makeTexture(SDL_Renderer* r, PicturePixels s, std::string path,
                                        std::shared_ptr<ScaleBudget> budget) {
    auto t = std::make_shared<SdlTexture>(r, std::move(s), std::move(path), std::move(budget));
    t->self = t;
    return t;
}

class SoftwareRenderer : public Renderer {
public:
    explicit SoftwareRenderer(Size design) : design_(design) {
        int w = static_cast<int>(design.width), h = static_cast<int>(design.height);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) throw std::runtime_error(std::string("renderer: no surface: ") + SDL_GetError());
        // The frame is the whole screen: shown as it is, never blended over what the window had.
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_)
            throw std::runtime_error(std::string("renderer: no software renderer: ") + SDL_GetError());
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        frameImage_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h,
                                               static_cast<uint32_t*>(surface_->pixels), surface_->pitch);
        if (!frameImage_) pixman_ = false;
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    ~SoftwareRenderer() override {
        // Everything that holds SDL textures lets them go while their renderer still exists.
        ops_.clear();
        labels_.clear();
        cache_.clear();
        scaledOwners_.clear();
        SDL_DestroyRenderer(renderer_);
        if (frameImage_) pixman_image_unref(frameImage_);
        SDL_FreeSurface(surface_);
    }

    void useCompositing(Compositing c) override { pixman_ = c == Compositing::Pixman && frameImage_; }

    Size designSize() const override { return design_; }

    void beginFrame(Color4B c) override {
        ++frame_;
        // Scaled copies not drawn for a second give their memory back.
        if (frame_ % 60 == 0)
            std::erase_if(scaledOwners_, [&](const std::weak_ptr<SdlTexture>& w) {
                auto t = w.lock();
                if (!t) return true;
                t->scaledListed = t->dropScaled(frame_ - 60);
                return !t->scaledListed;
            });
        clips_.clear();
        clip_ = {};
        ops_.clear();
        Op clear;
        clear.kind = Op::Kind::Clear;
        clear.color = {c.r, c.g, c.b, c.a};
        clear.covers = true;
        ops_.push_back(std::move(clear));
        lastCover_ = 0;
    }
    void endFrame() override {
        flush();
        SDL_RenderPresent(renderer_);
    }

    TexturePtr loadTexture(const std::string& fullPath) override {
        if (fullPath.empty()) return nullptr;
        if (auto t = findTexture(fullPath)) return t;
        FileStamp stamp = stampOf(fullPath);
        if (!stamp.exists) return nullptr;
        // A file refused once is not read again while it is unchanged, however often it is named.
        if (auto it = refused_.find(fullPath); it != refused_.end() && it->second == stamp) return nullptr;
        if (auto t = adoptTexture(fullPath, decodePictureFile(fullPath, kShippedPictures))) return t;
        if (refused_.size() >= 256) refused_.clear();
        refused_[fullPath] = stamp;
        return nullptr;
    }

    TexturePtr findTexture(const std::string& fullPath) override {
        auto it = cache_.find(fullPath);
        if (it == cache_.end()) return nullptr;
        Cached& c = it->second;
        c.lastUse = ++uses_;
        if (c.kept) return c.kept;
        // Let go by the cache but still shown somewhere: kept again.
        auto t = c.shown.lock();
        if (!t) {
            cache_.erase(it);
            return nullptr;
        }
        keep(c, std::static_pointer_cast<SdlTexture>(t));
        trim();
        return t;
    }

    TexturePtr adoptTexture(const std::string& fullPath, PicturePixels pixels) override {
        if (fullPath.empty() || !pixels) return nullptr;
        auto t = makeTexture(renderer_, std::move(pixels), fullPath, budget_);
        if (!t->ok()) return nullptr;
        refused_.erase(fullPath);
        if (auto it = cache_.find(fullPath); it != cache_.end() && it->second.kept)
            keptBytes_ -= it->second.kept->bytes();
        Cached& c = cache_[fullPath];
        c = Cached{};
        c.shown = t;
        c.lastUse = ++uses_;
        keep(c, t);
        trim();
        return t;
    }

    TexturePtr textureFromSurface(SDL_Surface* s) override {
        if (!s) return nullptr;
        auto t = makeTexture(renderer_, PicturePixels(s, SDL_FreeSurface), "", budget_);
        return t->ok() ? t : nullptr;
    }

    void dropCachedTextures() override {
        cache_.clear();
        refused_.clear();
        keptBytes_ = 0;
    }

    SDL_FPoint toScreen(Vec2 p) const { return {p.x, design_.height - p.y}; }

    void drawTexture(const Texture& tex, const Quad& q, const UvQuad& uv, Color4B tint, bool grey) override {
        auto& t = const_cast<SdlTexture&>(static_cast<const SdlTexture&>(tex));
        SDL_Color col{tint.r, tint.g, tint.b, tint.a};
        Op op;
        op.owner = t.self.lock();
        op.grey = grey;
        op.color = col;
        op.clip = clip_;
        // The colour tint leaves alpha alone: an opaque picture at full opacity stays opaque.
        op.blend = t.opaque() && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        for (int i = 0; i < 4; ++i) op.v[i] = {toScreen(q.p[i]), col, {uv.uv[i].x, uv.uv[i].y}};
        Mirror onScreen, inPicture;
        if (uprightRect(op.v, op.dst, onScreen) && uprightSource(uv, t, op.src, inPicture)) {
            if (op.dst.w <= 0 || op.dst.h <= 0) return;
            op.kind = Op::Kind::Copy;
            op.flip = (onScreen.x != inPicture.x ? SDL_FLIP_HORIZONTAL : 0) |
                      (onScreen.y != inPicture.y ? SDL_FLIP_VERTICAL : 0);
            op.covers = op.blend == SDL_BLENDMODE_NONE && coversFrame(op.dst, op.clip);
            record(std::move(op));
            return;
        }
        // SDL draws two triangles that form an upright rectangle as one flipped copy, and then loses a
        // quarter-turned mapping (packed pictures) on a mirrored rectangle; lone triangles are drawn
        // by the general path.
        Vec2 e1 = q.p[1] - q.p[0], e2 = q.p[3] - q.p[0];
        bool mirrored = e1.x * e2.y - e1.y * e2.x < 0;
        bool turned = uv.uv[0].x != uv.uv[3].x;
        op.kind = Op::Kind::Geometry;
        op.split = mirrored && turned;
        record(std::move(op));
    }

    void drawColor(const Quad& q, Color4B c) override {
        Op op;
        op.color = {c.r, c.g, c.b, c.a};
        op.clip = clip_;
        for (int i = 0; i < 4; ++i) op.v[i] = {toScreen(q.p[i]), op.color, {0, 0}};
        Mirror ignored;
        if (uprightRect(op.v, op.dst, ignored)) {
            if (op.dst.w <= 0 || op.dst.h <= 0) return;
            op.kind = Op::Kind::Fill;
            op.covers = c.a == 255 && coversFrame(op.dst, op.clip);
        } else {
            op.kind = Op::Kind::Geometry;
        }
        record(std::move(op));
    }

    void drawPlaceholder(const Quad& q, std::string_view label, std::uint8_t opacity) override {
        Color4B edge{120, 140, 170, opacity};
        auto line = [&](Vec2 a, Vec2 b) {
            Vec2 d = b - a;
            float len = d.length();
            if (len <= 0) return;
            Vec2 n{-d.y / len * 0.5f, d.x / len * 0.5f};
            drawColor({{a - n, b - n, b + n, a + n}}, edge);
        };
        for (int i = 0; i < 4; ++i) line(q.p[i], q.p[(i + 1) % 4]);
        if (label.empty()) return;
        // The file's base name, small, inside the box; long names are cut to the box.
        std::string_view base =
            label.substr(label.find_last_of('/') == std::string_view::npos ? 0 : label.find_last_of('/') + 1);
        float minX = std::min({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
        float maxX = std::max({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
        float minY = std::min({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
        float maxY = std::max({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
        if (maxX - minX < 8 || maxY - minY < 8) return;
        std::string key(base);
        auto it = labels_.find(key);
        if (it == labels_.end()) {
            if (labels_.size() > 512) labels_.clear();
            font::TextStyle st;
            st.size = 9;
            it = labels_.emplace(key, textureFromSurface(font::renderText(base, st))).first;
        }
        if (!it->second) return;
        float w = std::min(static_cast<float>(it->second->width()), maxX - minX - 2);
        float h = std::min(static_cast<float>(it->second->height()), maxY - minY - 2);
        // In the top-left corner, so the names of large frames stay clear of what is drawn on them.
        float cx = minX + 1 + w / 2, cy = maxY - 1 - h / 2;
        Quad tq{{{cx - w / 2, cy - h / 2},
                 {cx + w / 2, cy - h / 2},
                 {cx + w / 2, cy + h / 2},
                 {cx - w / 2, cy + h / 2}}};
        Rect px{0, 0, w, h};
        drawTexture(*it->second, tq, UvQuad::fromPixels(*it->second, px), {90, 100, 120, opacity}, false);
    }

    void pushClip(Rect r) override {
        // Node geometry holds whatever a layout or a reply put there: edges far off the screen act as
        // the screen's own, and a rectangle without a number in it (NaN) hides everything.
        SDL_Rect s{0, 0, 0, 0};
        const double v[4] = {std::floor(r.minX()), std::floor(design_.height - r.maxY()),
                             std::ceil(r.size.width), std::ceil(r.size.height)};
        if (std::none_of(v, v + 4, [](double x) { return std::isnan(x); })) {
            auto px = [](double x) { return static_cast<int>(std::clamp(x, -1e6, 1e6)); };
            s = {px(v[0]), px(v[1]), px(v[2]), px(v[3])};
        }
        if (!clips_.empty()) {
            SDL_Rect out;
            if (!SDL_IntersectRect(&clips_.back(), &s, &out)) out = {0, 0, 0, 0};
            s = out;
        }
        clips_.push_back(s);
        applyClip();
    }
    void popClip() override {
        if (!clips_.empty()) clips_.pop_back();
        applyClip();
    }

    bool saveScreenshot(const std::string& path) const override {
        return IMG_SavePNG(surface_, path.c_str()) == 0;
    }

    Color4B pixelAt(int x, int y) const override {
        if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                    y * surface_->pitch);
        Uint32 p = row[x];
        return {static_cast<std::uint8_t>((p >> 16) & 0xff), static_cast<std::uint8_t>((p >> 8) & 0xff),
                static_cast<std::uint8_t>(p & 0xff), static_cast<std::uint8_t>(p >> 24)};
    }

    SDL_Surface* frameSurface() const override { return surface_; }
    FrameStats lastFrameStats() const override { return stats_; }

private:
    // SDL's software renderer fills every triangle pixel by pixel, some ten times slower than its
    // blitter, and its triangles sample mirrored pictures a texel off. A rectangle whose sides run
    // along the axes covers the same pixels (those whose centres lie inside) as a blit to this
    // rectangle; `mirrored` tells which way its corners run. False for anything turned or out of range.
    struct Mirror {
        bool x = false, y = false;
    };
    static bool uprightRect(const SDL_Vertex v[4], SDL_Rect& out, Mirror& mirrored) {
        const SDL_FPoint &bl = v[0].position, &br = v[1].position, &tr = v[2].position, &tl = v[3].position;
        if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return false;
        if (bl.x == br.x || bl.y == tl.y) {  // nothing to cover
            out = {0, 0, 0, 0};
            return true;
        }
        float minX = std::min(bl.x, br.x), maxX = std::max(bl.x, br.x);
        float minY = std::min(tl.y, bl.y), maxY = std::max(tl.y, bl.y);
        constexpr float kLimit = 1 << 24;
        if (!(minX > -kLimit && maxX < kLimit && minY > -kLimit && maxY < kLimit)) return false;
        mirrored = {br.x < bl.x, bl.y < tl.y};
        int x0 = static_cast<int>(std::ceil(minX - 0.5f)), x1 = static_cast<int>(std::ceil(maxX - 0.5f));
        int y0 = static_cast<int>(std::ceil(minY - 0.5f)), y1 = static_cast<int>(std::ceil(maxY - 0.5f));
        out = {x0, y0, x1 - x0, y1 - y0};
        return true;
    }

    // The texture's pixel rectangle (whole pixels) when the mapping runs along the axes, and which way.
    static bool uprightSource(const UvQuad& uv, const SdlTexture& t, SDL_Rect& out, Mirror& mirrored) {
        const Vec2 &bl = uv.uv[0], &br = uv.uv[1], &tr = uv.uv[2], &tl = uv.uv[3];
        if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return false;
        float minU = std::min(bl.x, br.x), maxU = std::max(bl.x, br.x);
        float minV = std::min(tl.y, bl.y), maxV = std::max(tl.y, bl.y);
        if (!(minU >= 0 && maxU <= 1 && minV >= 0 && maxV <= 1)) return false;
        float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
        int x0 = static_cast<int>(std::lround(minU * w)), x1 = static_cast<int>(std::lround(maxU * w));
        int y0 = static_cast<int>(std::lround(minV * h)), y1 = static_cast<int>(std::lround(maxV * h));
        if (x1 <= x0 || y1 <= y0) return false;
        // Upright: u grows to the right, v grows downwards (from the top corners to the bottom ones).
        mirrored = {br.x < bl.x, bl.y < tl.y};
        out = {x0, y0, x1 - x0, y1 - y0};
        return true;
    }

    // What a recorded draw is cut to.
    struct Clip {
        bool on = false;
        SDL_Rect rect{0, 0, 0, 0};
        bool operator==(const Clip& o) const {
            return on == o.on && (!on || (rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w &&
                                          rect.h == o.rect.h));
        }
    };

    void applyClip() {
        if (clips_.empty()) {
            clip_ = {};
        } else if (clips_.back().w <= 0 || clips_.back().h <= 0) {
            // An empty clip must hide everything; SDL treats a zero rectangle as "no clip".
            clip_ = {true, {-10, -10, 1, 1}};
        } else {
            clip_ = {true, clips_.back()};
        }
    }

    bool coversFrame(const SDL_Rect& dst, const Clip& clip) const {
        auto contains = [&](const SDL_Rect& r) {
            return r.x <= 0 && r.y <= 0 && r.x + r.w >= surface_->w && r.y + r.h >= surface_->h;
        };
        return contains(dst) && (!clip.on || contains(clip.rect));
    }

    // A draw waiting for the frame's end.
    struct Op {
        enum class Kind : std::uint8_t { Clear, Fill, Copy, Geometry } kind = Kind::Fill;
        bool covers = false;  // hides every pixel drawn before it
        bool split = false;   // geometry drawn as two lone triangles
        bool grey = false;
        int flip = 0;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Color color{0, 0, 0, 0};  // fill colour or tint
        Clip clip;
        SDL_Rect src{0, 0, 0, 0}, dst{0, 0, 0, 0};
        SDL_Vertex v[4]{};
        std::shared_ptr<SdlTexture> owner;
    };

    // Draws are kept until the frame is finished, so that whatever lies under the last draw that
    // hides the whole frame (a full-screen opaque backdrop, a dialog's page) is never drawn at all.
    void record(Op&& op) {
        if (op.covers) lastCover_ = ops_.size();
        ops_.push_back(std::move(op));
    }
    void flush() {
        const std::size_t first = std::min(lastCover_, ops_.empty() ? 0 : ops_.size() - 1);
        stats_ = {};
        stats_.hidden = static_cast<int>(first);
        stats_.drawn = static_cast<int>(ops_.size() - first);
        Clip set;
        set.on = true;  // unknown: set on the first draw
        set.rect = {-1, -1, -1, -1};
        auto useClip = [&](const Clip& c) {
            if (c == set) return;
            set = c;
            SDL_RenderSetClipRect(renderer_, c.on ? &c.rect : nullptr);
        };
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        bool sdlDrawn = false;
        // Draws before this one were tried as a run of pieces and are drawn one by one.
        std::size_t pieceless = 0;
        for (std::size_t i = first; i < ops_.size(); ++i) {
            Op& op = ops_[i];
            useClip(op.clip);
            switch (op.kind) {
                case Op::Kind::Clear:
                    SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
                    SDL_RenderClear(renderer_);
                    break;
                case Op::Kind::Fill:
                    if (pixman_) {
                        sdlDrawn = flushSdl(sdlDrawn);
                        fillPixman(op);
                        break;
                    }
                    // Blending an opaque colour is a plain fill, and SDL's plain fill is many times faster.
                    sdlDrawn = true;
                    SDL_SetRenderDrawBlendMode(renderer_,
                                               op.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
                    SDL_RenderFillRect(renderer_, &op.dst);
                    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                    break;
                case Op::Kind::Copy: {
                    if (pixman_ && i >= pieceless) {
                        std::size_t end = composed(i);
                        if (end > i) {
                            sdlDrawn = flushSdl(sdlDrawn);
                            i = end - 1;
                            break;
                        }
                        pieceless = piecesEnd_;
                    }
                    if (op.blend == SDL_BLENDMODE_NONE) ++stats_.copied;
                    bool scaledDraw = op.dst.w != op.src.w || op.dst.h != op.src.h;
                    if (pixman_ && !op.grey && op.owner && op.owner->picture()) {
                        const bool tinted = op.color.r != 255 || op.color.g != 255 || op.color.b != 255;
                        const Premultiplied* from = nullptr;
                        SDL_Rect src{0, 0, op.dst.w, op.dst.h};
                        int flip = 0;
                        if (scaledDraw || tinted || op.flip != 0) {
                            from = op.owner->scaledPicture(op.src, op.dst.w, op.dst.h, op.color, frame_,
                                                           op.flip);
                            if (from) {
                                keepScaled(op.owner);
                                if (scaledDraw) ++stats_.prescaled;
                            }
                        }
                        bool tintHere = false;
                        if (!from && !scaledDraw) {
                            // Tinted and mirrored on the way, until they have held for a frame.
                            from = op.owner->picture();
                            src = op.src;
                            tintHere = tinted;
                            flip = op.flip;
                        }
                        if (from) {
                            sdlDrawn = flushSdl(sdlDrawn);
                            copyPixman(op, *from, src, tintHere, flip);
                            break;
                        }
                    }
                    sdlDrawn = true;
                    SDL_Texture* texture = op.owner ? op.owner->get(op.grey) : nullptr;
                    if (!pixman_ && !op.grey && op.owner && scaledDraw) {
                        if (SDL_Texture* sized = op.owner->scaled(op.src, op.dst.w, op.dst.h, frame_)) {
                            keepScaled(op.owner);
                            texture = sized;
                            op.src = {0, 0, op.dst.w, op.dst.h};
                            ++stats_.prescaled;
                        }
                    }
                    if (!texture) break;
                    SDL_SetTextureBlendMode(texture, op.blend);
                    SDL_SetTextureColorMod(texture, op.color.r, op.color.g, op.color.b);
                    SDL_SetTextureAlphaMod(texture, op.color.a);
                    if (op.flip == 0)
                        SDL_RenderCopy(renderer_, texture, &op.src, &op.dst);
                    else
                        SDL_RenderCopyEx(renderer_, texture, &op.src, &op.dst, 0, nullptr,
                                         static_cast<SDL_RendererFlip>(op.flip));
                    break;
                }
                case Op::Kind::Geometry: {
                    if (pixman_ && !op.split && !op.grey && op.owner && op.owner->picture() &&
                        turnedPixman(op)) {
                        sdlDrawn = false;
                        break;
                    }
                    sdlDrawn = true;
                    SDL_Texture* texture = op.owner ? op.owner->get(op.grey) : nullptr;
                    if (op.owner && !texture) break;
                    if (texture) {
                        // The corners carry the tint.
                        SDL_SetTextureBlendMode(texture, op.blend);
                        SDL_SetTextureColorMod(texture, 255, 255, 255);
                        SDL_SetTextureAlphaMod(texture, 255);
                    }
                    if (op.split) {
                        SDL_RenderGeometry(renderer_, texture, op.v, 4, idx, 3);
                        SDL_RenderGeometry(renderer_, texture, op.v, 4, idx + 3, 3);
                    } else {
                        SDL_RenderGeometry(renderer_, texture, op.v, 4, idx, 6);
                    }
                    break;
                }
            }
        }
        ops_.clear();
        lastCover_ = 0;
        useClip({});
        flushSdl(sdlDrawn);
        stats_.keptBytes = budget_->used;
    }

    // A run of upright draws from `first` on that take parts of one picture, alike in tint, opacity
    // and clip, laid side by side without overlapping over a rectangle they mostly cover (a
    // nine-slice's pieces): drawn from one copy of the whole once it is kept. Returns the end of the
    // run drawn so, or `first` when it is drawn piece by piece (piecesEnd_ then ends the run tried).
    std::size_t composed(std::size_t first) {
        const Op& head = ops_[first];
        piecesEnd_ = first + 1;
        if (head.grey || head.flip != 0 || !head.owner || !head.owner->picture()) return first;
        using Piece = SdlTexture::Piece;
        std::array<SDL_Rect, SdlTexture::kMaxPieces> dst;
        dst[0] = head.dst;
        int candidates = 1;
        constexpr int kMaxSide = 2048;
        for (std::size_t k = first + 1; k < ops_.size() && candidates < SdlTexture::kMaxPieces; ++k) {
            const Op& o = ops_[k];
            if (o.kind != Op::Kind::Copy || o.owner != head.owner || o.grey || o.flip != 0 ||
                o.blend != head.blend || !(o.clip == head.clip) || o.color.r != head.color.r ||
                o.color.g != head.color.g || o.color.b != head.color.b || o.color.a != head.color.a)
                break;
            bool overlaps = false;
            for (int j = 0; j < candidates && !overlaps; ++j) overlaps = SDL_HasIntersection(&dst[j], &o.dst);
            if (overlaps) break;
            dst[candidates++] = o.dst;
        }
        // The longest run whose pieces cover most of their rectangle (a nine-slice's rows, added one
        // by one, cover it only once all are in).
        SDL_Rect box = head.dst, grown = head.dst;
        long long area = static_cast<long long>(head.dst.w) * head.dst.h, sum = area;
        int n = 1;
        for (int k = 1; k < candidates; ++k) {
            SDL_Rect next;
            SDL_UnionRect(&grown, &dst[k], &next);
            grown = next;
            sum += static_cast<long long>(dst[k].w) * dst[k].h;
            if (grown.w > kMaxSide || grown.h > kMaxSide) break;
            if (static_cast<long long>(grown.w) * grown.h * 4 <= sum * 5) {
                box = grown;
                area = sum;
                n = k + 1;
            }
        }
        const std::size_t end = first + static_cast<std::size_t>(n);
        piecesEnd_ = end;
        if (n < 2) return first;
        std::array<Piece, SdlTexture::kMaxPieces> pieces;
        for (int k = 0; k < n; ++k) {
            const SDL_Rect& d = dst[k];
            pieces[k] = {ops_[first + k].src, {d.x - box.x, d.y - box.y, d.w, d.h}};
        }
        const Premultiplied* from =
            head.owner->composedPicture(pieces.data(), n, box.w, box.h, head.color, frame_);
        if (!from) return first;
        keepScaled(head.owner);
        for (std::size_t k = first; k < end; ++k)
            if (ops_[k].blend == SDL_BLENDMODE_NONE) ++stats_.copied;
        ++stats_.composed;
        Op whole;
        whole.kind = Op::Kind::Copy;
        whole.color = head.color;
        whole.clip = head.clip;
        // Opaque pieces that tile the whole rectangle are copied; gaps between pieces stay clear.
        whole.blend = head.blend == SDL_BLENDMODE_NONE && area == static_cast<long long>(box.w) * box.h
                          ? SDL_BLENDMODE_NONE
                          : SDL_BLENDMODE_BLEND;
        whole.dst = box;
        copyPixman(whole, *from, {0, 0, box.w, box.h}, false, 0);
        return end;
    }

    // SDL may hold draws back; pixman writes at once, so what SDL was asked to draw goes first.
    bool flushSdl(bool drawn) {
        if (drawn) SDL_RenderFlush(renderer_);
        return false;
    }

    // Where a draw lands: its rectangle within the frame and its clip.
    SDL_Rect visible(const SDL_Rect& dst, const Clip& clip) const {
        SDL_Rect frame{0, 0, surface_->w, surface_->h}, out{0, 0, 0, 0};
        if (!SDL_IntersectRect(&dst, &frame, &out)) return {0, 0, 0, 0};
        if (clip.on) {
            SDL_Rect cut = out;
            if (!SDL_IntersectRect(&cut, &clip.rect, &out)) return {0, 0, 0, 0};
        }
        return out;
    }

    void fillPixman(const Op& op) {
        SDL_Rect at = visible(op.dst, op.clip);
        if (at.w <= 0 || at.h <= 0) return;
        const Uint32 a = op.color.a;
        auto channel = [a](Uint32 c) -> uint16_t {
            Uint32 t = c * a + 128;
            return static_cast<uint16_t>(((t + (t >> 8)) >> 8) * 257);
        };
        pixman_color_t color{channel(op.color.r), channel(op.color.g), channel(op.color.b),
                             static_cast<uint16_t>(a * 257)};
        pixman_rectangle16_t r{static_cast<int16_t>(at.x), static_cast<int16_t>(at.y),
                               static_cast<uint16_t>(at.w), static_cast<uint16_t>(at.h)};
        // SDL's own fill writes past the cache (streaming stores) and takes twice as long.
        pixman_image_fill_rectangles(a == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, frameImage_, &color, 1, &r);
    }

    // A picture turned (or slanted) as a parallelogram: pixman samples the nearest pixel of the
    // picture's rectangle under each pixel centre, many times faster than SDL's triangles, which
    // round the corners to whole pixels first (so the two may pick a neighbouring pixel of the
    // picture). False (drawn by SDL) for a mapping that is no parallelogram.
    bool turnedPixman(const Op& op) {
        SdlTexture& t = *op.owner;
        const double tw = t.width(), th = t.height();
        double sx[4], sy[4], u[4], v[4];
        for (int i = 0; i < 4; ++i) {
            sx[i] = op.v[i].position.x;
            sy[i] = op.v[i].position.y;
            u[i] = op.v[i].tex_coord.x * tw;
            v[i] = op.v[i].tex_coord.y * th;
        }
        auto off = [](double a, double b) { return std::abs(a - b) > 1e-3; };
        if (off(sx[2], sx[1] + sx[3] - sx[0]) || off(sy[2], sy[1] + sy[3] - sy[0]) ||
            off(u[2], u[1] + u[3] - u[0]) || off(v[2], v[1] + v[3] - v[0]))
            return false;
        const double ax = sx[1] - sx[0], ay = sy[1] - sy[0], bx = sx[3] - sx[0], by = sy[3] - sy[0];
        const double det = ax * by - bx * ay;
        if (std::abs(det) < 1e-9) return true;  // nothing to cover
        // The picture's pixels the quad shows, whole.
        const double u0 = std::min({u[0], u[1], u[2], u[3]}), u1 = std::max({u[0], u[1], u[2], u[3]});
        const double v0 = std::min({v[0], v[1], v[2], v[3]}), v1 = std::max({v[0], v[1], v[2], v[3]});
        if (u0 < -1e-3 || v0 < -1e-3 || u1 > tw + 1e-3 || v1 > th + 1e-3) return false;
        SDL_Rect part{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)), 0, 0};
        part.w = static_cast<int>(std::lround(u1)) - part.x;
        part.h = static_cast<int>(std::lround(v1)) - part.y;
        if (part.w <= 0 || part.h <= 0) return true;
        // The frame's pixels it may touch.
        const double minX = std::min({sx[0], sx[1], sx[2], sx[3]}),
                     maxX = std::max({sx[0], sx[1], sx[2], sx[3]});
        const double minY = std::min({sy[0], sy[1], sy[2], sy[3]}),
                     maxY = std::max({sy[0], sy[1], sy[2], sy[3]});
        constexpr double kLimit = 1 << 20;
        if (!(minX > -kLimit && maxX < kLimit && minY > -kLimit && maxY < kLimit)) return false;
        SDL_Rect box{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), 0, 0};
        box.w = static_cast<int>(std::ceil(maxX)) - box.x;
        box.h = static_cast<int>(std::ceil(maxY)) - box.y;
        SDL_Rect at = visible(box, op.clip);
        if (at.w <= 0 || at.h <= 0) return true;
        const SDL_Color tint = op.v[0].color;
        const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
        const Premultiplied* from = t.picture();
        int ox = part.x, oy = part.y;
        if (tinted) {
            from = t.scaledPicture(part, part.w, part.h, tint, frame_);
            if (!from) return false;  // SDL tints it until the tint has held for a frame
            keepScaled(op.owner);
            ox = oy = 0;
        }
        // Frame point to picture point: p = T0 + [dT1 dT3] * inverse([dS1 dS3]) * (s - S0).
        const double ux = u[1] - u[0], uy = v[1] - v[0], wx = u[3] - u[0], wy = v[3] - v[0];
        const double i00 = by / det, i01 = -bx / det, i10 = -ay / det, i11 = ax / det;
        const double m00 = ux * i00 + wx * i10, m01 = ux * i01 + wx * i11;
        const double m10 = uy * i00 + wy * i10, m11 = uy * i01 + wy * i11;
        const double c0 = u[0] - part.x - (m00 * sx[0] + m01 * sy[0]);
        const double c1 = v[0] - part.y - (m10 * sx[0] + m11 * sy[0]);
        pixman_f_transform_t f{};
        f.m[0][0] = m00, f.m[0][1] = m01, f.m[0][2] = c0;
        f.m[1][0] = m10, f.m[1][1] = m11, f.m[1][2] = c1;
        f.m[2][2] = 1;
        pixman_transform_t fixed;
        if (!pixman_transform_from_pixman_f_transform(&fixed, &f)) return false;
        pixman_image_t* mask = nullptr;
        if (tint.a != 255) {
            pixman_color_t alpha{0, 0, 0, static_cast<uint16_t>(tint.a * 257)};
            mask = pixman_image_create_solid_fill(&alpha);
        }
        // The same mapping from the copy's own pixels: the pixel (0, 0) of the copy is the frame's
        // pixel at the box's corner, so a picture moved by whole pixels finds its copy again.
        pixman_f_transform_t g = f;
        g.m[0][2] = c0 + m00 * box.x + m01 * box.y;
        g.m[1][2] = c1 + m10 * box.x + m11 * box.y;
        pixman_transform_t local;
        constexpr int kMaxSide = 2048;
        if (box.w <= kMaxSide && box.h <= kMaxSide && pixman_transform_from_pixman_f_transform(&local, &g)) {
            if (const Premultiplied* kept =
                    t.turnedPicture(part, local, box.w, box.h, tint, *from, ox, oy, frame_)) {
                keepScaled(op.owner);
                ++stats_.turned;
                blendKept(*kept, mask, box.x, box.y, at);
                if (mask) pixman_image_unref(mask);
                return true;
            }
        }
        const Uint32* first = from->row(oy) + ox;
        pixman_image_t* image =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, part.w, part.h, const_cast<uint32_t*>(first),
                                     pixman_image_get_stride(from->image()));
        if (!image) {
            if (mask) pixman_image_unref(mask);
            return false;
        }
        pixman_image_set_transform(image, &fixed);
        pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_OVER, image, mask, frameImage_, at.x, at.y, 0, 0, at.x, at.y, at.w,
                                 at.h);
        if (mask) pixman_image_unref(mask);
        pixman_image_unref(image);
        return true;
    }

    // A picture at its own size (or a kept copy made for the draw), mirrored and tinted as asked: an
    // opaque one copied, the rest composited over the frame, opacity as a solid mask. A tint or a
    // mirror that has not held long enough to be kept is applied on the way, into a scratch
    // rectangle of the visible part.
    void copyPixman(const Op& op, const Premultiplied& from, const SDL_Rect& src, bool tinted, int flip) {
        SDL_Rect at = visible(op.dst, op.clip);
        if (at.w <= 0 || at.h <= 0) return;
        const bool flipX = flip & SDL_FLIP_HORIZONTAL, flipY = flip & SDL_FLIP_VERTICAL;
        // The picture's pixel under the visible part's top-left corner, and which way it runs.
        int sx = flipX ? src.x + (op.dst.x + op.dst.w - 1 - at.x) : src.x + (at.x - op.dst.x);
        int sy = flipY ? src.y + (op.dst.y + op.dst.h - 1 - at.y) : src.y + (at.y - op.dst.y);
        pixman_image_t* image = from.image();
        if (tinted || flipX || flipY) {
            scratch_.resize(static_cast<std::size_t>(at.w) * static_cast<std::size_t>(at.h));
            const Uint32 tr = op.color.r, tg = op.color.g, tb = op.color.b;
            auto tint = [](Uint32 c, Uint32 t) {
                Uint32 v = c * t + 128;
                return (v + (v >> 8)) >> 8;
            };
            for (int y = 0; y < at.h; ++y) {
                const Uint32* in = from.row(flipY ? sy - y : sy + y);
                Uint32* out = scratch_.data() + static_cast<std::size_t>(y) * at.w;
                for (int x = 0; x < at.w; ++x) {
                    Uint32 p = in[flipX ? sx - x : sx + x];
                    if (tinted)
                        p = (p & 0xff000000) | (tint((p >> 16) & 0xff, tr) << 16) |
                            (tint((p >> 8) & 0xff, tg) << 8) | tint(p & 0xff, tb);
                    out[x] = p;
                }
            }
            image = pixman_image_create_bits(PIXMAN_a8r8g8b8, at.w, at.h, scratch_.data(), at.w * 4);
            if (!image) return;
            sx = sy = 0;
        }
        pixman_image_t* mask = nullptr;
        if (op.color.a != 255) {
            pixman_color_t alpha{0, 0, 0, static_cast<uint16_t>(op.color.a * 257)};
            mask = pixman_image_create_solid_fill(&alpha);
        }
        if (image == from.image() && op.blend != SDL_BLENDMODE_NONE && !mask && !flipX && !flipY &&
            from.core().w > 0) {
            blendKept(from, nullptr, op.dst.x - src.x, op.dst.y - src.y, at);
            return;
        }
        pixman_image_composite32(op.blend == SDL_BLENDMODE_NONE ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, image, mask,
                                 frameImage_, sx, sy, 0, 0, at.x, at.y, at.w, at.h);
        if (mask) pixman_image_unref(mask);
        if (image != from.image()) pixman_image_unref(image);
    }

    // A kept copy whose pixel (0, 0) lands on the frame's (x, y), blended over `at` (within the frame
    // and the clip): its opaque core copied, only the edge around it blended. Copying a pixel is
    // about twice as fast as blending it, even an opaque one.
    void blendKept(const Premultiplied& from, pixman_image_t* mask, int x, int y, const SDL_Rect& at) {
        auto part = [&](pixman_op_t how, const SDL_Rect& r) {
            if (r.w > 0 && r.h > 0)
                pixman_image_composite32(how, from.image(), mask, frameImage_, r.x - x, r.y - y, 0, 0, r.x,
                                         r.y, r.w, r.h);
        };
        SDL_Rect core{from.core().x + x, from.core().y + y, from.core().w, from.core().h}, in;
        if (mask || core.w <= 0 || !SDL_IntersectRect(&core, &at, &in)) {
            part(PIXMAN_OP_OVER, at);
            return;
        }
        const int bottom = at.y + at.h, right = at.x + at.w, inBottom = in.y + in.h, inRight = in.x + in.w;
        part(PIXMAN_OP_OVER, {at.x, at.y, at.w, in.y - at.y});
        part(PIXMAN_OP_OVER, {at.x, inBottom, at.w, bottom - inBottom});
        part(PIXMAN_OP_OVER, {at.x, in.y, in.x - at.x, in.h});
        part(PIXMAN_OP_OVER, {inRight, in.y, right - inRight, in.h});
        part(PIXMAN_OP_SRC, in);
    }

    // A picture file's size and time of change, to tell a file refused before from a new one.
    struct FileStamp {
        bool exists = false;
        long long size = 0, changed = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
        return {true, static_cast<long long>(st.st_size),
                static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec};
    }

    // Pictures by full path. The cache keeps the most recently used ones up to its budget; past it, a
    // picture stays only while something shows it, and is found again as long as it does.
    struct Cached {
        std::shared_ptr<SdlTexture> kept;
        std::weak_ptr<Texture> shown;
        std::uint64_t lastUse = 0;
    };
    void keep(Cached& c, std::shared_ptr<SdlTexture> t) {
        keptBytes_ += t->bytes();
        c.kept = std::move(t);
    }
    void trim() {
        while (keptBytes_ > limits::kTextureCacheBytes) {
            Cached* oldest = nullptr;
            for (auto it = cache_.begin(); it != cache_.end();) {
                if (!it->second.kept && it->second.shown.expired()) {
                    it = cache_.erase(it);
                    continue;
                }
                if (it->second.kept && (!oldest || it->second.lastUse < oldest->lastUse))
                    oldest = &it->second;
                ++it;
            }
            if (!oldest) break;
            keptBytes_ -= oldest->kept->bytes();
            oldest->kept.reset();
        }
    }

    Size design_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<std::string, Cached> cache_;
    std::unordered_map<std::string, FileStamp> refused_;
    std::size_t keptBytes_ = 0;
    std::uint64_t uses_ = 0;
    std::unordered_map<std::string, TexturePtr> labels_;
    std::vector<SDL_Rect> clips_;
    Clip clip_;
    std::vector<Op> ops_;
    std::size_t lastCover_ = 0;  // in ops_
    FrameStats stats_;
    bool pixman_ = true;
    pixman_image_t* frameImage_ = nullptr;
    std::vector<Uint32> scratch_;
    std::size_t piecesEnd_ = 0;
    std::uint64_t frame_ = 0;
    // Pictures drawn scaled: some 15 full frames' worth of scaled copies at most.
    std::shared_ptr<ScaleBudget> budget_ = std::make_shared<ScaleBudget>(ScaleBudget{0, 7u << 20});
    std::vector<std::weak_ptr<SdlTexture>> scaledOwners_;
    void keepScaled(const std::shared_ptr<SdlTexture>& t) {
        if (t->scaledListed) return;
        t->scaledListed = true;
        scaledOwners_.push_back(t);
    }
};

}  // namespace

std::unique_ptr<Renderer> createSoftwareRenderer(Size design) {
    return std::make_unique<SoftwareRenderer>(design);
}

}  // namespace stage
