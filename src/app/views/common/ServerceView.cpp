/*
 * Loads the picture from the configured address into `img` while the layer's opening animation
 * plays. Clicks are compared with the close button, whose click removes the view.
 */
#include "app/views/common/ServerceView.h"

#include "FunExternal.h"
#include "config.h"
#include "extensions/UIImageViewEx.h"

void ServerceView::onCreate(const ViewArgs&) {
    loadUI();
}

void ServerceView::loadUI() {
    setName("ServerceView");
    FunExternal::playOpenLayerAnimation(_rootNode);
    btn_close = _rootNode->findByName("btn_close");
    addClickListener(btn_close);
    img = _rootNode->findByName("img");
    UIImageViewEx::loadTextureEx(img, config::servicePictureUrl(), "");
}

void ServerceView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) removeFromParent();
}
