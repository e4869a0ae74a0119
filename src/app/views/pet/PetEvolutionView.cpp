/*
 * Fills the score and the picture once, on creation, from the evolution reply passed as the view's
 * data, and removes itself when the close button is clicked.
 */
#include "app/views/pet/PetEvolutionView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/views/pet/PlayerPet.h"

void PetEvolutionView::onCreate(const ViewArgs&) {
    loadUI();
}

void PetEvolutionView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    // Hidden and blanked, so no name left in the layout shows.
    show(child("panel/img_name"), false);
    setText(child("panel/img_name/txt_name"), "");
    // Without data an empty value is read, so the lines below need no null check.
    auto result = PetEvolutionResult::read(_data ? *_data : Json());
    setText(child("panel/img_score/txt_score"), "学识" + appdf::numberToString(result.score));
    // A reply without the new form has no picture to show: the picture stays empty.
    auto icon = child("panel/img_icon");
    if (result.icon.empty())
        show(icon, false);
    else
        setPicture(icon, result.icon, "npc");
    btn_close = child("panel/btn_close");
    addClickListener(btn_close);
}

void PetEvolutionView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) removeFromParent();
}
