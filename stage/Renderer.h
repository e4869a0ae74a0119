#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stage/Types.h"

struct SDL_Surface;

namespace stage {

// A picture in memory, drawable by the renderer. Pixel rectangles count from the top-left corner.
class Texture {
public:
    virtual ~Texture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    const std::string& path() const { return path_; }

protected:
    std::string path_;
};
using TexturePtr = std::shared_ptr<Texture>;

// Corners in world (design) space, counter-clockwise from the bottom-left: bl, br, tr, tl.
struct Quad {
    Vec2 p[4];
    static Quad fromRect(const Affine& world, Rect r) {
        return {{world.apply({r.minX(), r.minY()}), world.apply({r.maxX(), r.minY()}),
                 world.apply({r.maxX(), r.maxY()}), world.apply({r.minX(), r.maxY()})}};
    }
};

// Texture coordinates 0..1 from the top-left, matching Quad's corners.
struct UvQuad {
    Vec2 uv[4];
    // The pixel rectangle of a texture, mapped upright onto a quad.
    static UvQuad fromPixels(const Texture& t, Rect px, bool flipX = false, bool flipY = false);
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual Size designSize() const = 0;
    virtual void beginFrame(Color4B clear) = 0;
    virtual void endFrame() = 0;
    // The next frame is drawn and presented whole, not only where it changed (the window lost what
    // it showed).
    virtual void redrawWhole() = 0;

    // Cached by full path; null when the file is missing, no picture, or past the bounds of shipped
    // pictures (stage/PictureFile.h).
    virtual TexturePtr loadTexture(const std::string& fullPath) = 0;
    // The picture of that path when the cache holds it; nothing is read.
    virtual TexturePtr findTexture(const std::string& fullPath) = 0;
    // Pixels decoded elsewhere (off the event thread) become the cached picture of that path.
    virtual TexturePtr adoptTexture(const std::string& fullPath, std::shared_ptr<SDL_Surface> pixels) = 0;
    // Wraps pixels made by the engine (text). Takes ownership of the surface.
    virtual TexturePtr textureFromSurface(SDL_Surface* surface) = 0;
    // The picture of a text: the one made for the same `key` (the text and all that decides its
    // pixels) while it is among the texts shown last, else the one `render` makes (ownership taken).
    virtual TexturePtr textTexture(const std::string& key, const std::function<SDL_Surface*()>& render) = 0;
    // Forgets every picture it holds for reuse (those still shown stay with their nodes).
    virtual void dropCachedTextures() = 0;

    virtual void drawTexture(const Texture& tex, const Quad& quad, const UvQuad& uv, Color4B tint,
                             bool grey) = 0;
    virtual void drawColor(const Quad& quad, Color4B color) = 0;
    // A thin box with a label, for pictures that are not there.
    virtual void drawPlaceholder(const Quad& quad, std::string_view label, std::uint8_t opacity) = 0;

    // Axis-aligned world rectangle; nested clips intersect.
    virtual void pushClip(Rect worldRect) = 0;
    virtual void popClip() = 0;

    // What the last finished frame cost: draws done, draws left out because a later draw hid the
    // whole frame (decided here from the draws recorded: the scene graph knows nothing of it), pictures
    // copied without blending, pictures drawn from a copy scaled once, runs of pieces of a picture
    // (nine-slices) drawn from one copy put together once, turned pictures drawn from a copy turned once, and
    // the memory all such kept copies hold.
    struct FrameStats {
        int drawn = 0;
        int hidden = 0;
        int copied = 0;
        int prescaled = 0;
        int composed = 0;
        int turned = 0;
        std::size_t keptBytes = 0;
        // Pixels drawn again: the frame's all when it was drawn whole, else those of the parts that
        // changed since the frame before.
        long long redrawn = 0;
    };
    virtual FrameStats lastFrameStats() const = 0;

    // The frame's pixels changed since this was last asked: all of them, or those in `boxes` (x, y,
    // w, h from the top-left, none overlapping another), so a window is sent only what it lacks.
    struct Changed {
        bool whole = false;
        std::vector<std::array<int, 4>> boxes;
        bool any() const { return whole || !boxes.empty(); }
    };
    virtual Changed takeChanged() = 0;

    // The last finished frame.
    virtual bool saveScreenshot(const std::string& path) const = 0;
    virtual Color4B pixelAt(int x, int yFromTop) const = 0;
    virtual SDL_Surface* frameSurface() const = 0;
};

// Pictures composited with pixman's arithmetic (SDL2's software renderer for the rest) on an offscreen
// surface of the design size, each frame only where it changed. Windows show that surface. Its parts
// are in stage/render/.
std::unique_ptr<Renderer> createSoftwareRenderer(Size design);

}  // namespace stage
