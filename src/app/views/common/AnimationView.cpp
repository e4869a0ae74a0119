/*
 * Puts the picture named by the data's `model` into the layout's image slot and closes on a tap of
 * the close button.
 */
#include "app/views/common/AnimationView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "stage/ui/ImageView.h"

void AnimationView::onCreate(const ViewArgs&) {
    loadUI();
}

void AnimationView::loadUI() {
    btn_close = child("bg/btn_close");
    addClickListener(btn_close);
    auto picture = child<stage::ui::ImageView>("bg/Image_1");
    if (!picture) return;
    // Kept square when a downloaded picture arrives later, too.
    picture->setSizeFromPicture(false);
    // With the anchor at the middle, the position is the picture's centre, so it covers 20 to 300
    // on both axes.
    picture->setAnchorPoint({0.5f, 0.5f});
    picture->setContentSize({kSide, kSide});
    picture->setPosition(kCentreX, kCentreY);
    if (auto model = _data ? appdf::getUserDataString(*_data, "model") : std::nullopt)
        setPicture(picture, *model, "family");
}

void AnimationView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) removeFromParent();
}
