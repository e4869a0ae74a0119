/*
 * Names the screen and plays the opening animation on `bg`.
 */
#include "app/views/FriendView.h"

#include "FunExternal.h"

void FriendView::onCreate(const ViewArgs&) {
    setName("FriendView");
    FunExternal::playOpenLayerAnimation(_rootNode->getChildByName("bg"));
}
