/*
 * Draws a picture over the part of the widget that a percentage fills, from the left or the right
 * end. setPercent keeps the value in range, filledRect turns it into a box, and draw either cuts
 * the picture to that box or hands the box to drawPicture.
 */
#include "stage/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "stage/Renderer.h"
#include "stage/Sprite.h"

namespace stage::ui {

LoadingBar::LoadingBar() {
    setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<LoadingBar> LoadingBar::create() {
    return std::make_shared<LoadingBar>();
}

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& name, float percent) {
    return create(name, TextureResType::Local, percent);
}

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& name, TextureResType type, float percent) {
    auto b = create();
    b->loadTexture(name, type);
    b->setPercent(percent);
    return b;
}

bool LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    bool found = picture_.load(name, type);
    // A sliced picture is made to stretch, so the bar keeps its size; otherwise it takes the
    // picture's.
    if (found && !slice_.enabled) setContentSize(picture_.size());
    return found;
}

void LoadingBar::setPercent(float percent) {
    // std::clamp lets NaN through.
    percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

// At 25 percent of a width of 200 the box is 50 wide and starts at 0 for Left, at 150 otherwise.
Rect LoadingBar::filledRect() const {
    Size s = getContentSize();
    float w = s.width * percent_ / 100;
    float x = direction_ == Direction::Left ? 0 : s.width - w;
    return {x, 0, w, s.height};
}

void LoadingBar::draw(Renderer& renderer, const DrawState& state) {
    Rect r = filledRect();
    // A positive filled width implies a positive content width, so the divisions below are not by
    // zero.
    if (r.size.width <= 0 || r.size.height <= 0) return;
    Color3B c = getColor();
    if (picture_.has() && !slice_.enabled) {
        Size s = getContentSize();
        // The same fractions are cut from the picture, which is therefore revealed rather than
        // squeezed: x 150 and width 50 of 200 give 0.75 and 0.25.
        Rect part{r.minX() / s.width, 0, r.size.width / s.width, 1};
        Sprite::drawFramePart(renderer, *picture_.frame, state.world, r, part, {c.r, c.g, c.b, state.opacity},
                              isGrey());
        return;
    }
    drawPicture(renderer, picture_, state, r, slice_, c, isGrey(), getAnchorPoint());
}

void LoadingBar::copyLoadingBarProperties(const LoadingBar& from) {
    copyWidgetProperties(from);
    picture_ = from.picture_;
    slice_ = from.slice_;
    percent_ = from.percent_;
    direction_ = from.direction_;
}

NodePtr LoadingBar::cloneSelf() const {
    auto b = LoadingBar::create();
    b->copyLoadingBarProperties(*this);
    return b;
}

}  // namespace stage::ui
