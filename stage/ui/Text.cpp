/*
 * Shows a string through a label that is kept outside the node tree and drawn by the widget
 * itself. Setters that affect the layout store their value and run refresh, which passes the
 * settings to the label and works out the widget's size from the result. Colour goes separately
 * through refreshColor, and the label's place is worked out at each draw.
 */
#include "stage/ui/Text.h"

namespace stage::ui {

Text::Text() : label_(Label::create({}, 20)) {
    setAnchorPoint({0.5f, 0.5f});
    label_->setAnchorPoint({0, 0});
    refresh();
}

std::shared_ptr<Text> Text::create(const std::string& text, float fontSize) {
    auto t = std::make_shared<Text>();
    t->text_ = text;
    t->fontSize_ = fontSize;
    t->label_->setFontSize(fontSize);
    t->refresh();
    return t;
}

void Text::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    refresh();
}

void Text::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    label_->setFontSize(size);
    refresh();
}

void Text::setTextColor(Color4B c) {
    textColor_ = c;
    refreshColor();
}

void Text::setColor(Color3B c) {
    // Stored first, because refreshColor reads it back through getColor().
    Widget::setColor(c);
    refreshColor();
}

void Text::setGrey(bool g) {
    Widget::setGrey(g);
    label_->setGrey(g);
}

void Text::refreshColor() {
    Color3B n = getColor();
    // White leaves the other colour unchanged, and 200 with 128 gives 100. The product is computed
    // as int, so it does not overflow eight bits.
    auto mul = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a * b / 255); };
    label_->setColor({mul(textColor_.r, n.r), mul(textColor_.g, n.g), mul(textColor_.b, n.b)});
    label_->setOpacity(textColor_.a);
}

void Text::setTextAreaSize(Size box) {
    if (box == box_) return;
    box_ = box;
    refresh();
}

void Text::setTextHorizontalAlignment(HAlign a) {
    if (a == halign_) return;
    halign_ = a;
    refresh();
}

void Text::setWrapEnabled(bool on) {
    if (on == wrap_) return;
    wrap_ = on;
    refresh();
}

void Text::enableOutline(Color4B color, int width) {
    // A negative width counts as 0, which refresh treats as no outline.
    width = width < 0 ? 0 : width;
    if (width == outlineWidth_ && color == outlineColor_) return;
    outlineColor_ = color;
    outlineWidth_ = width;
    refresh();
}

void Text::disableOutline() {
    if (outlineWidth_ == 0) return;
    outlineWidth_ = 0;
    refresh();
}

Size Text::getAutoRenderSize() const {
    return label_->getTextSize();
}

void Text::refresh() {
    {
        Label::Changes once(*label_);
        label_->setHorizontalAlignment(halign_);
        if (outlineWidth_ > 0)
            label_->enableOutline(outlineColor_, outlineWidth_);
        else
            label_->disableOutline();
        // A box with a height but no width gives nothing to wrap at, so the label gets width 0 as
        // it does without a box.
        bool wrapped = wrap_ && box_.width > 0;
        label_->setDimensions({wrapped ? box_.width : 0, 0});
        label_->setString(text_);
    }
    Size text = label_->getContentSize();
    // A side of the box that is zero follows the text: a box of 200 by 0 around a label 48 high
    // gives 200 by 48.
    Size own = text;
    if (hasTextArea()) {
        if (box_.width > 0) own.width = box_.width;
        if (box_.height > 0) own.height = box_.height;
    }
    // The base version is called on purpose: this class's setContentSize would turn the measured
    // size into a box.
    Widget::setContentSize(own);
}

Rect Text::getTextRect() const {
    Size box = getContentSize();
    Size lc = label_->getContentSize();
    // Left and bottom stay at 0. In a box 60 high, a label of 20 gets y 40 at the top and 20 in
    // the centre. A label wider than the box gets a negative x when centred or right-aligned, so
    // it sticks out.
    float x = 0, y = 0;
    if (halign_ == HAlign::Center) x = (box.width - lc.width) / 2;
    if (halign_ == HAlign::Right) x = box.width - lc.width;
    if (valign_ == VAlign::Top) y = box.height - lc.height;
    if (valign_ == VAlign::Center) y = (box.height - lc.height) / 2;
    return {x, y, lc.width, lc.height};
}

void Text::draw(Renderer& renderer, const DrawState& state) {
    if (text_.empty()) return;
    Rect r = getTextRect();
    // Set at each draw, so a new vertical alignment needs no refresh.
    label_->setPosition(r.origin);
    label_->visit(renderer, state);
}

void Text::copyTextProperties(const Text& from) {
    copyWidgetProperties(from);
    text_ = from.text_;
    fontSize_ = from.fontSize_;
    fontName_ = from.fontName_;
    textColor_ = from.textColor_;
    box_ = from.box_;
    halign_ = from.halign_;
    valign_ = from.valign_;
    wrap_ = from.wrap_;
    outlineWidth_ = from.outlineWidth_;
    outlineColor_ = from.outlineColor_;
    // The fields were assigned without their setters, so the label has to be told here.
    label_->setFontSize(fontSize_);
    label_->setGrey(isGrey());
    refreshColor();
    refresh();
    // Last, so that the copy ends with the source's exact size whatever refresh measured.
    Widget::setContentSize(from.getContentSize());
}

NodePtr Text::cloneSelf() const {
    auto t = std::make_shared<Text>();
    t->copyTextProperties(*this);
    return t;
}

}  // namespace stage::ui
