/*
 * Turns a picture file or a named sheet frame into a quad on the renderer, and draws flat colour
 * layers and partly filled bars by the same route. A Sprite holds a shared SpriteFrame plus the
 * name it was asked for; draw uses the frame when it has a texture and otherwise a placeholder
 * labelled with that name. Setting a frame also resets the node's content size, so a custom size
 * has to be set afterwards. ProgressTimer keeps a Sprite as its picture source and paints a share
 * of its frame through Sprite::drawFramePart.
 */
#include "stage/Sprite.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/PictureFile.h"

namespace stage {

TexturePtr loadPicture(const std::string& file) {
    std::string full = FileUtils::instance().fullPathForFilename(file);
    if (full.empty()) return nullptr;
    return Director::instance().getRenderer().loadTexture(full);
}

bool isPictureFile(const std::string& fullPath) {
    return decodePictureFile(fullPath, kShippedPictures) != nullptr;
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<Sprite> Sprite::create() {
    return std::make_shared<Sprite>();
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = create();
    s->setTexture(file);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    auto s = create();
    s->setSpriteFrame(name);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrame(SpriteFramePtr frame) {
    auto s = create();
    s->setSpriteFrame(std::move(frame));
    return s;
}

// The name is stored before loading, so a failed load leaves the old frame and size in place while
// getPictureName already gives the new name. A sprite that had no frame then shows that name in
// its placeholder.
bool Sprite::setTexture(const std::string& file) {
    pictureName_ = file;
    auto tex = loadPicture(file);
    if (!tex) return false;
    setSpriteFrame(SpriteFrame::fromTexture(tex, file));
    pictureName_ = file;
    return true;
}

// A null frame is ignored. Otherwise the content size becomes the untrimmed size, undoing any
// earlier stretch, and a frame with an empty name leaves pictureName_ as it was. The frame is
// shared with its other holders, not copied.
void Sprite::setSpriteFrame(SpriteFramePtr frame) {
    if (!frame) return;
    frame_ = std::move(frame);
    if (!frame_->name.empty()) pictureName_ = frame_->name;
    setContentSize(frame_->originalSize);
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    pictureName_ = frameName;
    auto f = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!f) return false;
    setSpriteFrame(f);
    return true;
}

namespace {
// Texture coordinates of a frame's display corners (bl, br, tr, tl), un-rotating packed frames.
UvQuad frameUv(const SpriteFrame& f, Rect part, bool flipX, bool flipY) {
    const Texture& t = *f.texture;
    // At least 1, so that an empty texture cannot cause a division by zero.
    float tw = static_cast<float>(std::max(1, t.width())), th = static_cast<float>(std::max(1, t.height()));
    // part: x right, y up, in 0..1 of the display rectangle
    float px0 = part.minX(), px1 = part.maxX(), py0 = part.minY(), py1 = part.maxY();
    // Flipping mirrors the texture coordinates and leaves the quad where it is: a part from 0.25
    // to 1 becomes 0.75 to 0, so the picture runs backwards.
    if (flipX) px0 = 1 - px0, px1 = 1 - px1;
    if (flipY) py0 = 1 - py0, py1 = 1 - py1;
    auto uvOf = [&](float dx, float dy) -> Vec2 {  // dx right, dy up in display
        if (!f.rotated) {
            // Display y goes up but the stored rectangle counts from the top, hence 1 - dy.
            return {(f.rect.minX() + dx * f.rect.size.width) / tw,
                    (f.rect.minY() + (1 - dy) * f.rect.size.height) / th};
        }
        // Stored turned clockwise: display left→ texture top, display top → texture right.
        float texW = f.rect.size.height, texH = f.rect.size.width;
        // The rectangle keeps its upright width and height, so a turned {10,20,30,40} covers 40 by
        // 30 texture pixels. Its display top left (dx 0, dy 1) is read at pixel (50,20).
        return {(f.rect.minX() + dy * texW) / tw, (f.rect.minY() + dx * texH) / th};
    };
    return {{uvOf(px0, py0), uvOf(px1, py0), uvOf(px1, py1), uvOf(px0, py1)}};
}

Color4B tintOf(Color3B c, std::uint8_t opacity) {
    return {c.r, c.g, c.b, opacity};
}
}  // namespace

void Sprite::drawFrame(Renderer& r, const SpriteFrame& frame, const Affine& world, Rect rect, Color4B tint,
                       bool grey, bool flipX, bool flipY) {
    if (!frame.texture) return;
    r.drawTexture(*frame.texture, Quad::fromRect(world, rect), frameUv(frame, {0, 0, 1, 1}, flipX, flipY),
                  tint, grey);
}

void Sprite::drawFramePart(Renderer& r, const SpriteFrame& frame, const Affine& world, Rect rect, Rect part,
                           Color4B tint, bool grey) {
    if (!frame.texture) return;
    r.drawTexture(*frame.texture, Quad::fromRect(world, rect), frameUv(frame, part, false, false), tint,
                  grey);
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    Size size = getContentSize();
    // Without a name there is nothing to label, so nothing is drawn. A node with no area gets a
    // 24-unit box shifted by its anchor: anchor (0.5,0.5) gives -12 to 12 on both axes.
    if (!hasPicture()) {
        if (pictureName_.empty()) return;
        Vec2 a = getAnchorPoint();
        Rect box = size.width > 0 && size.height > 0 ? Rect{0, 0, size.width, size.height}
                                                     : Rect{-24 * a.x, -24 * a.y, 24, 24};
        renderer.drawPlaceholder(Quad::fromRect(state.world, box), pictureName_, state.opacity);
        return;
    }
    const SpriteFrame& f = *frame_;
    Size orig = f.originalSize;
    float w = f.rect.size.width, h = f.rect.size.height;
    // A trimmed frame sits inside its original size, moved by its offset; the node's content size
    // stretches the original.
    float sx = orig.width > 0 ? size.width / orig.width : 1,
          sy = orig.height > 0 ? size.height / orig.height : 1;
    // The trimmed margins swap sides in a flip, so the offset changes sign. With original width
    // 100, packed width 60, offset 5 and content width 200, the left edge is (20 + 5) * 2 = 50, or
    // (20 - 5) * 2 = 30 when flipped; the drawn width is 120 either way.
    float x0 = ((orig.width - w) / 2 + (flipX_ ? -f.offset.x : f.offset.x)) * sx;
    float y0 = ((orig.height - h) / 2 + (flipY_ ? -f.offset.y : f.offset.y)) * sy;
    drawFrame(renderer, f, state.world, {x0, y0, w * sx, h * sy}, tintOf(getColor(), state.opacity), isGrey(),
              flipX_, flipY_);
}

// Assigns the frame directly because setSpriteFrame would reset the content size to the frame's
// original size. Both sprites then share one frame.
void Sprite::copySpriteProperties(const Sprite& from) {
    copyNodeProperties(from);
    frame_ = from.frame_;
    pictureName_ = from.pictureName_;
    flipX_ = from.flipX_;
    flipY_ = from.flipY_;
}

NodePtr Sprite::cloneSelf() const {
    auto s = Sprite::create();
    s->copySpriteProperties(*this);
    return s;
}

// Takes the window size at construction; it is not updated here if the window changes later.
ColorLayer::ColorLayer() {
    setContentSize(Director::instance().getWinSize());
}

// The colour is split: red, green and blue go to the node's colour and alpha to its opacity.
// ColorLayer::draw joins them again, taking the alpha from the DrawState.
std::shared_ptr<ColorLayer> ColorLayer::create(Color4B c) {
    auto l = std::make_shared<ColorLayer>();
    l->setColor({c.r, c.g, c.b});
    l->setOpacity(c.a);
    return l;
}

std::shared_ptr<ColorLayer> ColorLayer::create(Color4B c, float w, float h) {
    auto l = create(c);
    l->setContentSize({w, h});
    return l;
}

void ColorLayer::draw(Renderer& renderer, const DrawState& state) {
    Size s = getContentSize();
    Color3B c = getColor();
    renderer.drawColor(Quad::fromRect(state.world, {0, 0, s.width, s.height}),
                       {c.r, c.g, c.b, state.opacity});
}

NodePtr ColorLayer::cloneSelf() const {
    auto l = std::make_shared<ColorLayer>();
    l->copyNodeProperties(*this);
    return l;
}

ProgressTimer::ProgressTimer() {
    setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<ProgressTimer> ProgressTimer::create(std::shared_ptr<Sprite> sprite) {
    auto p = std::make_shared<ProgressTimer>();
    p->setSprite(std::move(sprite));
    return p;
}

// The size is copied once, so later changes to the sprite's size do not reach the timer. A null
// sprite keeps the old size, and draw then shows nothing.
void ProgressTimer::setSprite(std::shared_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    if (sprite_) setContentSize(sprite_->getContentSize());
}

void ProgressTimer::setPercentage(float p) {
    // std::clamp lets NaN through, and a NaN share would draw nothing sensible.
    percentage_ = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 100.0f);
}

// An axis with rate 0 stays full and one with rate 1 follows the percentage; at 25 percent a rate
// of 0.5 gives 0.125 + 0.5 = 0.625. The midpoint shares out the hidden rest: at 25 percent and
// rate 1, midpoint x 0 starts the part at 0, x 1 at 0.75 and x 0.5 at 0.375.
Rect ProgressTimer::visiblePart() const {
    float alpha = percentage_ / 100.0f;
    float rx = std::clamp(rate_.x, 0.0f, 1.0f), ry = std::clamp(rate_.y, 0.0f, 1.0f);
    float w = alpha * rx + (1 - rx), h = alpha * ry + (1 - ry);
    float mx = std::clamp(midpoint_.x, 0.0f, 1.0f), my = std::clamp(midpoint_.y, 0.0f, 1.0f);
    return {mx * (1 - w), my * (1 - h), w, h};
}

void ProgressTimer::draw(Renderer& renderer, const DrawState& state) {
    if (!sprite_) return;
    Size s = getContentSize();
    Rect part = visiblePart();
    if (part.size.width <= 0 || part.size.height <= 0) return;
    // The same part picks both the area on the node and the area of the frame, so the bar uncovers
    // the picture instead of squeezing it. Colour and opacity come from the timer, not from its
    // sprite.
    Rect rect{part.minX() * s.width, part.minY() * s.height, part.size.width * s.width,
              part.size.height * s.height};
    Color3B c = getColor();
    if (auto frame = sprite_->getSpriteFrame(); frame && frame->texture) {
        Sprite::drawFramePart(renderer, *frame, state.world, rect, part, {c.r, c.g, c.b, state.opacity},
                              isGrey() || sprite_->isGrey());
    } else if (!sprite_->getPictureName().empty()) {
        renderer.drawPlaceholder(Quad::fromRect(state.world, rect), sprite_->getPictureName(), state.opacity);
    }
}

NodePtr ProgressTimer::cloneSelf() const {
    auto p = std::make_shared<ProgressTimer>();
    p->copyNodeProperties(*this);
    // The copy gets its own sprite, so changing one timer's picture leaves the other alone.
    // Assigning the field skips setSprite, which would replace the timer's content size with the
    // sprite's.
    if (sprite_) p->sprite_ = std::static_pointer_cast<Sprite>(sprite_->clone());
    p->type_ = type_;
    p->percentage_ = percentage_;
    p->midpoint_ = midpoint_;
    p->rate_ = rate_;
    return p;
}

}  // namespace stage
