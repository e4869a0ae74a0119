/*
 * Draws a button in layers: the picture its state calls for, then the title picture, then the
 * title label. Loading fills the three state pictures, and of these the normal one alone can set
 * the size. The label is made on first need and kept in a member of its own, so its position, grey
 * look, drawing and cloning are handled here.
 */
#include "stage/ui/Button.h"

#include <cmath>

#include "stage/Renderer.h"

namespace stage::ui {

Button::Button() {
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
}

std::shared_ptr<Button> Button::create() {
    return std::make_shared<Button>();
}

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled, TextureResType type) {
    auto b = create();
    b->loadTextures(normal, pressed, disabled, type);
    return b;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

// Nine-slice is looked at when the picture loads, so it must be switched on before the load to
// keep a size set earlier; switching it on later does not bring that size back.
bool Button::adoptSize(const Picture& p) {
    if (!p.has()) return false;
    if (!slice_.enabled) Widget::setContentSize(p.size());
    return true;
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
    bool found = normal_.load(name, type);
    if (found) adoptSize(normal_);
    return found;
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
    return pressed_.load(name, type);
}

bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    return disabled_.load(name, type);
}

// The label starts with the stored font size and colour, so values set before there was a title
// still reach it.
void Button::ensureTitle() {
    if (title_) return;
    title_ = Label::create({}, titleFontSize_);
    title_->setColor(titleColor_);
}

// Empty text creates the label too, which lets a caller style it through getTitleRenderer() before
// giving the real text.
void Button::setTitleText(const std::string& text) {
    ensureTitle();
    title_->setString(text);
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    if (title_) title_->setFontSize(size);
}

void Button::setTitleColor(Color3B c) {
    titleColor_ = c;
    if (title_) title_->setColor(c);
}

void Button::setTitleImage(const std::string& name, TextureResType type, float scale) {
    titleImage_.load(name, type);
    titleImageScale_ = scale;
}

// The disabled look wins over the pressed one. With no disabled picture set the normal one stands
// in, and isDrawnGrey() must test the same condition to grey it.
const Picture& Button::currentPicture() const {
    if (!isEnabled() || !isBright()) return disabled_.isSet() ? disabled_ : normal_;
    if (isHighlighted() && pressed_.isSet()) return pressed_;
    return normal_;
}

bool Button::isDrawnGrey() const {
    if (isGrey()) return true;
    return (!isEnabled() || !isBright()) && !disabled_.isSet();
}

void Button::draw(Renderer& renderer, const DrawState& state) {
    Size s = getContentSize();
    Rect box{0, 0, s.width, s.height};
    drawPicture(renderer, currentPicture(), state, box, slice_, getColor(), isDrawnGrey(), getAnchorPoint());
    Vec2 mid{s.width / 2, s.height / 2};
    if (titleImage_.isSet()) {
        Size is = titleImage_.size();
        // A negative scale mirrors the picture left to right about the middle; up stays up.
        float w = is.width * titleImageScale_, h = is.height * std::fabs(titleImageScale_);
        // For a 40 x 20 picture at scale -0.5 on a button centred at (50, 20), w is -20 and h is
        // 10, so the rectangle starts at x = 60 and runs back to 40. A picture that is set but not
        // there gets a 24 x 24 box, whatever the scale.
        Rect r = titleImage_.has() ? Rect{mid.x - w / 2, mid.y - h / 2, w, h}
                                   : Rect{mid.x - 12, mid.y - 12, 24, 24};
        // Uses isGrey(), not isDrawnGrey(): a button that is merely disabled keeps its title
        // picture and text in colour.
        drawPicture(renderer, titleImage_, state, r, {}, Color3B::white(), isGrey(), {0.5f, 0.5f});
    }
    // The title is not part of the tree (so clones do not copy it twice); it is drawn from here.
    if (title_ && !title_->getString().empty()) {
        title_->setPosition(mid);
        title_->setGrey(isGrey());
        title_->visit(renderer, state);
    }
}

void Button::copyButtonProperties(const Button& from) {
    copyWidgetProperties(from);
    normal_ = from.normal_;
    pressed_ = from.pressed_;
    disabled_ = from.disabled_;
    slice_ = from.slice_;
    titleFontSize_ = from.titleFontSize_;
    titleColor_ = from.titleColor_;
    // The label is held by shared pointer, so plain assignment would leave both buttons changing
    // one title.
    if (from.title_) title_ = std::static_pointer_cast<Label>(from.title_->clone());
    titleImage_ = from.titleImage_;
    titleImageScale_ = from.titleImageScale_;
}

NodePtr Button::cloneSelf() const {
    auto b = Button::create();
    b->copyButtonProperties(*this);
    return b;
}

}  // namespace stage::ui
