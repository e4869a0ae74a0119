/*
 * Paints a panel's background, colour below picture, and has its direct child widgets work out
 * their percentage placement whenever the panel's size is set or it is entered.
 */
#include "stage/ui/Layout.h"

#include "stage/Renderer.h"

namespace stage::ui {

Layout::Layout() = default;

std::shared_ptr<Layout> Layout::create() {
    return std::make_shared<Layout>();
}

void Layout::setBackGroundColor(Color3B c) {
    bgColor_ = c;
    bgColorOn_ = true;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    bgImage_.load(name, type);
}

void Layout::setContentSize(Size s) {
    // The new size must be stored before the children are placed, since their percentages are
    // fractions of it.
    Widget::setContentSize(s);
    doLayout();
}

void Layout::doLayout() {
    auto kids = getChildren();
    for (auto& c : kids)
        if (auto* w = dynamic_cast<Widget*>(c.get())) w->applyPercentLayout();
}

void Layout::onEnter() {
    Widget::onEnter();
    doLayout();
}

void Layout::drawBackground(Renderer& renderer, const DrawState& state, Rect area) {
    if (bgColorOn_) {
        // The two opacities multiply on a 0 to 255 scale, fraction dropped: 128 under a state
        // opacity of 128 gives 64. The background picture below does not use bgOpacity_.
        auto a = static_cast<std::uint8_t>(bgOpacity_ * state.opacity / 255);
        renderer.drawColor(Quad::fromRect(state.world, area), {bgColor_.r, bgColor_.g, bgColor_.b, a});
    }
    drawPicture(renderer, bgImage_, state, area, bgSlice_, getColor(), isGrey(), getAnchorPoint());
}

void Layout::draw(Renderer& renderer, const DrawState& state) {
    Size s = getContentSize();
    drawBackground(renderer, state, {0, 0, s.width, s.height});
}

void Layout::copyLayoutProperties(const Layout& from) {
    copyWidgetProperties(from);
    bgColorOn_ = from.bgColorOn_;
    // Copied even while the colour is off, so enabling it on the clone shows the same one.
    bgColor_ = from.bgColor_;
    bgOpacity_ = from.bgOpacity_;
    bgImage_ = from.bgImage_;
    bgSlice_ = from.bgSlice_;
}

NodePtr Layout::cloneSelf() const {
    auto l = Layout::create();
    l->copyLayoutProperties(*this);
    return l;
}

}  // namespace stage::ui
