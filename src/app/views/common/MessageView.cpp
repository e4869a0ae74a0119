/*
 * Sets up the message screen from its layout and removes it when the close button reports a tap
 * through `onClicked`.
 */
#include "app/views/common/MessageView.h"

#include "FunExternal.h"

void MessageView::onCreate(const ViewArgs&) {
    setName("MessageView");
    FunExternal::playOpenLayerAnimation(_rootNode);
    btn_close = _rootNode->findByName("btn_close");
    addClickListener(btn_close);
}

void MessageView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) removeFromParent();
}
