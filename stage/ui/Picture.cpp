/*
 * Fills a widget's picture slot from a file or a loaded sprite sheet and draws it stretched, in
 * nine parts or as a placeholder. drawPicture picks the way: a frame wins over the name, and
 * nine-slicing hands over to drawNineSlice, which cuts source and destination into matching bands.
 * Both work in node space with y up, while cap insets count from the top.
 */
#include "stage/ui/Picture.h"

#include <algorithm>

#include "stage/Renderer.h"
#include "stage/Sprite.h"

namespace stage::ui {

bool Picture::load(const std::string& pictureName, TextureResType resType) {
    name = pictureName;
    type = resType;
    if (pictureName.empty()) {
        // An empty name is the one failed load that drops the old frame.
        frame.reset();
        return false;
    }
    SpriteFramePtr found;
    if (resType == TextureResType::Plist) {
        found = SpriteFrameCache::instance().getSpriteFrameByName(pictureName);
    } else if (auto tex = loadPicture(pictureName)) {
        found = SpriteFrame::fromTexture(tex, pictureName);
    }
    // Here name and type are already the new ones, while frame still holds the old picture.
    if (!found || !found->texture) return false;
    frame = std::move(found);
    return true;
}

namespace {
struct Span {
    float lo, mid, hi;  // sizes of the three bands
};

// The three bands of one axis in the destination, shrinking the caps evenly when they do not fit.
Span fit(float capLo, float capHi, float total) {
    float caps = capLo + capHi;
    if (caps <= total || caps <= 0) return {capLo, total - caps, capHi};
    // Caps of 30 and 10 in a length of 20 get k 0.5 and become 15 and 5, with no middle.
    float k = total / caps;
    return {capLo * k, 0, capHi * k};
}
}  // namespace

void drawNineSlice(Renderer& r, const SpriteFrame& frame, const Affine& world, Rect dest, Rect capInsets,
                   Color4B tint, bool grey) {
    float w = frame.rect.size.width, h = frame.rect.size.height;
    if (w <= 0 || h <= 0 || dest.size.width <= 0 || dest.size.height <= 0) return;
    Rect ci = capInsets;
    if (ci.size.width <= 0 && ci.size.height <= 0 && ci.origin.x <= 0 && ci.origin.y <= 0)
        ci = {w / 3, h / 3, w / 3, h / 3};
    float left = std::clamp(ci.origin.x, 0.0f, w);
    float top = std::clamp(ci.origin.y, 0.0f, h);
    // The far caps get only what the near ones leave, so bands never overlap: in a width of 30, x
    // 20 and width 5 give a right cap of 5.
    float right = std::clamp(w - ci.origin.x - ci.size.width, 0.0f, w - left);
    float bottom = std::clamp(h - ci.origin.y - ci.size.height, 0.0f, h - top);

    // Source bands in 0..1 of the picture, x right and y up, as drawFramePart wants them.
    const float sx[4] = {0, left / w, (w - right) / w, 1};
    // Bottom comes first because y runs up: height 30 with top 10 and bottom 5 gives 0, 0.17,
    // 0.67, 1.
    const float sy[4] = {0, bottom / h, (h - top) / h, 1};
    Span dx = fit(left, right, dest.size.width);
    Span dy = fit(bottom, top, dest.size.height);
    const float px[4] = {dest.minX(), dest.minX() + dx.lo, dest.minX() + dx.lo + dx.mid, dest.maxX()};
    const float py[4] = {dest.minY(), dest.minY() + dy.lo, dest.minY() + dy.lo + dy.mid, dest.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            float dw = px[col + 1] - px[col], dh = py[row + 1] - py[row];
            float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            // A missing cap or a squeezed-out middle has no area to draw.
            if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) continue;
            Sprite::drawFramePart(r, frame, world, {px[col], py[row], dw, dh}, {sx[col], sy[row], sw, sh},
                                  tint, grey);
        }
    }
}

void drawPicture(Renderer& r, const Picture& picture, const DrawState& state, Rect dest,
                 const NineSlice& slice, Color3B tint, bool grey, Vec2 anchor) {
    Color4B t{tint.r, tint.g, tint.b, state.opacity};
    if (picture.has()) {
        const SpriteFrame& f = *picture.frame;
        if (slice.enabled) {
            drawNineSlice(r, f, state.world, dest, slice.capInsets, t, grey);
            return;
        }
        // A trimmed frame sits inside its untrimmed size, moved by its offset.
        Size orig = f.originalSize;
        float fw = f.rect.size.width, fh = f.rect.size.height;
        float kx = orig.width > 0 ? dest.size.width / orig.width : 1;
        float ky = orig.height > 0 ? dest.size.height / orig.height : 1;
        // With an original width of 100, a frame width of 60, offset 5 and dest 200 wide, kx is 2:
        // the frame starts 50 in and is 120 wide.
        float x0 = dest.minX() + ((orig.width - fw) / 2 + f.offset.x) * kx;
        float y0 = dest.minY() + ((orig.height - fh) / 2 + f.offset.y) * ky;
        Sprite::drawFrame(r, f, state.world, {x0, y0, fw * kx, fh * ky}, t, grey);
        return;
    }
    if (picture.name.empty()) return;
    // Without a size, the box is placed so that the anchor lies on the node's origin: 0.5 gives
    // -12 to 12.
    Rect box =
        dest.size.width > 0 && dest.size.height > 0 ? dest : Rect{-24 * anchor.x, -24 * anchor.y, 24, 24};
    r.drawPlaceholder(Quad::fromRect(state.world, box), picture.name, state.opacity);
}

}  // namespace stage::ui
