/*
 * Draws one picture over the widget's area; a successful load may set that area's size, and flips
 * are applied while drawing.
 */
#include "stage/ui/ImageView.h"

namespace stage::ui {

ImageView::ImageView() {
    setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<ImageView> ImageView::create() {
    return std::make_shared<ImageView>();
}

std::shared_ptr<ImageView> ImageView::create(const std::string& name, TextureResType type) {
    auto v = create();
    v->loadTexture(name, type);
    return v;
}

bool ImageView::loadTexture(const std::string& name, TextureResType type) {
    bool found = picture_.load(name, type);
    // Both switches are read at load time, so set them before loading; changing them later does
    // not resize the view.
    if (found && sizeFromPicture_ && !slice_.enabled) setContentSize(picture_.size());
    return found;
}

void ImageView::draw(Renderer& renderer, const DrawState& state) {
    Size s = getContentSize();
    DrawState st = state;
    // Mirroring the space, not the rectangle, keeps nine-slice caps in their corners.
    if (flipX_) st.world = st.world * Affine{-1, 0, 0, 1, s.width, 0};
    // Each flip maps the box onto itself: at height 100, y = 30 lands on -30 + 100 = 70. The two
    // act on separate axes, so together they turn the picture by half a turn.
    if (flipY_) st.world = st.world * Affine{1, 0, 0, -1, 0, s.height};
    drawPicture(renderer, picture_, st, {0, 0, s.width, s.height}, slice_, getColor(), isGrey(),
                getAnchorPoint());
}

void ImageView::copyImageViewProperties(const ImageView& from) {
    copyWidgetProperties(from);
    picture_ = from.picture_;
    slice_ = from.slice_;
    sizeFromPicture_ = from.sizeFromPicture_;
    flipX_ = from.flipX_;
    flipY_ = from.flipY_;
}

NodePtr ImageView::cloneSelf() const {
    auto v = ImageView::create();
    v->copyImageViewProperties(*this);
    return v;
}

}  // namespace stage::ui
