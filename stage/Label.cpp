/*
 * Splits the work on text in two: refresh() measures it at once so that the content size is right,
 * and draw() makes the texture later from the same text and style. Setters that end in refresh()
 * first return early on an unchanged value; while holds_ is above zero refresh() only sets
 * pending_, and the last Changes to go runs it.
 */
#include "stage/Label.h"

namespace stage {

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
    // Gives a label without text the height of one line from the start.
    refresh();
}

std::shared_ptr<Label> Label::create(const std::string& text, float fontSize) {
    auto l = std::make_shared<Label>();
    l->style_.size = fontSize;
    l->text_ = text;
    l->refresh();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    refresh();
}

void Label::setFontSize(float size) {
    if (size == style_.size) return;
    style_.size = size;
    refresh();
}

void Label::setDimensions(Size box) {
    if (box == box_) return;
    box_ = box;
    refresh();
}

void Label::setHorizontalAlignment(HAlign a) {
    if (a == style_.align) return;
    style_.align = a;
    refresh();
}

void Label::enableOutline(Color4B color, int width) {
    // Clamped before the comparison, so -3 counts as 0 and changes nothing on a label without an
    // outline in that colour.
    width = width < 0 ? 0 : width;
    if (width == style_.outline && color == style_.outlineColor) return;
    style_.outline = width;
    style_.outlineColor = color;
    refresh();
}

void Label::disableOutline() {
    if (style_.outline == 0) return;
    style_.outline = 0;
    refresh();
}

void Label::setTextColor(Color4B c) {
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
}

void Label::refresh() {
    if (holds_ > 0) {
        pending_ = true;
        return;
    }
    pending_ = false;
    style_.wrapWidth = box_.width > 0 ? static_cast<int>(box_.width) : 0;
    Size measured = font::measure(text_, style_);
    // Empty and refused texts draw nothing and stand one line tall.
    unrendered_ = measured.width > 0;
    textSize_ = unrendered_ ? measured : font::measure({}, style_);
    // Old pixels must not be drawn at the new size.
    texture_.reset();
    Size content = textSize_;
    if (box_.width > 0) content.width = box_.width;
    if (box_.height > 0) content.height = box_.height;
    setContentSize(content);
}

void Label::draw(Renderer& renderer, const DrawState& state) {
    // While a Changes lives the size is the old one, and so are the pixels that match it.
    if (unrendered_ && !pending_) {
        texture_ = renderer.textTexture(font::textKey(text_, style_),
                                        [&] { return font::renderText(text_, style_); });
        // Cleared even when no texture came back, so a failed render is not repeated each frame
        // but waits for the next refresh().
        unrendered_ = false;
    }
    if (!texture_) return;
    Size box = getContentSize();
    float w = textSize_.width, h = textSize_.height;
    // Zero is the left and bottom edge, y growing upward. In a 100 by 60 box, a 40 by 20 text gets
    // x 30 for Center and y 40 for Top.
    float x = 0, y = 0;
    if (style_.align == HAlign::Center) x = (box.width - w) / 2;
    if (style_.align == HAlign::Right) x = box.width - w;
    if (valign_ == VAlign::Top) y = box.height - h;
    if (valign_ == VAlign::Center) y = (box.height - h) / 2;
    Color3B c = getColor();
    renderer.drawTexture(*texture_, Quad::fromRect(state.world, {x, y, w, h}),
                         UvQuad::fromPixels(*texture_, {0, 0, w, h}), {c.r, c.g, c.b, state.opacity},
                         isGrey());
}

void Label::copyLabelProperties(const Label& from) {
    copyNodeProperties(from);
    text_ = from.text_;
    style_ = from.style_;
    box_ = from.box_;
    valign_ = from.valign_;
    textSize_ = from.textSize_;
    // Taken along with unrendered_, so the clone of a drawn label needs no new render.
    texture_ = from.texture_;
    unrendered_ = from.unrendered_;
}

NodePtr Label::cloneSelf() const {
    auto l = std::make_shared<Label>();
    l->copyLabelProperties(*this);
    return l;
}

}  // namespace stage
