/*
 * Shows the text read from the view's data in a scroll area and removes itself when the close
 * button is clicked; with no data, or no text to be read from it, the area is blank.
 */
#include "app/views/pet/IntroView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "stage/ui/ScrollView.h"

void IntroView::onCreate(const ViewArgs&) {
    FunExternal::playOpenLayerAnimation(getRootNode());
    std::string text = _data ? appdf::getUserDataString(*_data).value_or("") : std::string();
    setText(child("ScrollView/txt_content"), text);
    if (auto scroll = child<stage::ui::ScrollView>("ScrollView")) scroll->setScrollBarEnabled(false);
    btn_close = child("btn_close");
    addClickListener(btn_close);
}

void IntroView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) removeFromParent();
}
