/*
 * Plays the opening animation and looks up the nodes. Either may be null, so onClicked tests the
 * close button before comparing.
 */
#include "app/views/common/StoryView.h"

#include "FunExternal.h"

void StoryView::onCreate(const ViewArgs&) {
    loadUI();
}

void StoryView::loadUI() {
    auto root = getRootNode();
    FunExternal::playOpenLayerAnimation(root);
    bg = root ? root->getChildByName("bg") : nullptr;
    btn_close = root ? root->findByName("btn_close") : nullptr;
}

void StoryView::onClicked(stage::Node* ref, int) {
    if (btn_close && ref == btn_close.get()) removeFromParent();
}
