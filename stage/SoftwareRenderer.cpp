#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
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

class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Renderer* r, PicturePixels s, std::string path) : renderer_(r), pixels_(std::move(s)) {
        path_ = std::move(path);
        surface_ = pixels_.get();
        texture_ = SDL_CreateTextureFromSurface(r, surface_);
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }
    ~SdlTexture() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (grey_) SDL_DestroyTexture(grey_);
    }
    int width() const override { return surface_->w; }
    int height() const override { return surface_->h; }
    // What it holds: the pixels and the renderer's copy of them.
    std::size_t bytes() const { return static_cast<std::size_t>(surface_->w) * surface_->h * 8; }
    bool ok() const { return texture_ != nullptr; }
    SDL_Texture* get(bool grey) {
        if (!grey) return texture_;
        if (!grey_) makeGrey();
        return grey_ ? grey_ : texture_;
    }

private:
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
};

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
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    ~SoftwareRenderer() override {
        cache_.clear();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

    Size designSize() const override { return design_; }

    void beginFrame(Color4B c) override {
        clips_.clear();
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
    }
    void endFrame() override { SDL_RenderPresent(renderer_); }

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
        auto t = std::make_shared<SdlTexture>(renderer_, std::move(pixels), fullPath);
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
        auto t = std::make_shared<SdlTexture>(renderer_, PicturePixels(s, SDL_FreeSurface), "");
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
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {toScreen(q.p[i]), col, {uv.uv[i].x, uv.uv[i].y}};
        SDL_Rect dst, src;
        Mirror onScreen, inPicture;
        if (uprightRect(v, dst, onScreen) && uprightSource(uv, t, src, inPicture)) {
            if (dst.w <= 0 || dst.h <= 0) return;
            SDL_Texture* st = t.get(grey);
            SDL_SetTextureColorMod(st, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(st, tint.a);
            int flip = (onScreen.x != inPicture.x ? SDL_FLIP_HORIZONTAL : 0) |
                       (onScreen.y != inPicture.y ? SDL_FLIP_VERTICAL : 0);
            if (flip == 0)
                SDL_RenderCopy(renderer_, st, &src, &dst);
            else
                SDL_RenderCopyEx(renderer_, st, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
            return;
        }
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        // SDL draws two triangles that form an upright rectangle as one flipped copy, and then loses a
        // quarter-turned mapping (packed pictures) on a mirrored rectangle; lone triangles are drawn
        // by the general path.
        Vec2 e1 = q.p[1] - q.p[0], e2 = q.p[3] - q.p[0];
        bool mirrored = e1.x * e2.y - e1.y * e2.x < 0;
        bool turned = uv.uv[0].x != uv.uv[3].x;
        if (mirrored && turned) {
            SDL_RenderGeometry(renderer_, t.get(grey), v, 4, idx, 3);
            SDL_RenderGeometry(renderer_, t.get(grey), v, 4, idx + 3, 3);
            return;
        }
        SDL_RenderGeometry(renderer_, t.get(grey), v, 4, idx, 6);
    }

    void drawColor(const Quad& q, Color4B c) override {
        SDL_Color col{c.r, c.g, c.b, c.a};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {toScreen(q.p[i]), col, {0, 0}};
        SDL_Rect dst;
        Mirror ignored;
        if (uprightRect(v, dst, ignored)) {
            if (dst.w <= 0 || dst.h <= 0) return;
            // Blending an opaque colour is a plain fill, and SDL's plain fill is many times faster.
            SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(renderer_, &dst);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            return;
        }
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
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

    void applyClip() {
        if (clips_.empty()) {
            SDL_RenderSetClipRect(renderer_, nullptr);
        } else if (clips_.back().w <= 0 || clips_.back().h <= 0) {
            // An empty clip must hide everything; SDL treats a zero rectangle as "no clip".
            SDL_Rect off{-10, -10, 1, 1};
            SDL_RenderSetClipRect(renderer_, &off);
        } else {
            SDL_RenderSetClipRect(renderer_, &clips_.back());
        }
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
};

}  // namespace

std::unique_ptr<Renderer> createSoftwareRenderer(Size design) {
    return std::make_unique<SoftwareRenderer>(design);
}

}  // namespace stage
