#pragma once
#include <functional>
#include <string>

#include "stage/Node.h"
#include "stage/Touch.h"

// Presentation helpers every screen shares: grey, sounds, the two opening animations, layouts.
namespace FunExternal {

void setGray(const stage::NodePtr& node);
void removeGray(const stage::NodePtr& node);

int playClickEffect();      // "sound/click.mp3"
int playRightEffect();      // "sound/6.mp3"
int playErrorEffect();      // "sound/7.mp3"
int playGetRewardEffect();  // "sound/3.mp3"

// The dialog pop: the child "bg" (or the node) from 0.7 to full size in 0.5 s, elastic.
void playOpenDialogAnimation(const stage::NodePtr& node, std::function<void()> callback = {});
// The screen slide: from the right edge to (0, 0) in 0.15 s.
void playOpenLayerAnimation(const stage::NodePtr& node, std::function<void()> callback = {});

// Builds the layout module and adds its root to `parent` when given.
stage::NodePtr loadui(const std::string& uiFile, const stage::NodePtr& parent = nullptr);

// Node hooks by callback, for nodes that are not screens.
struct NodeHooks {
    std::function<void()> onEnter, onExit, onCleanup;
    std::function<bool(stage::Touch&)> onTouchBegan;
    std::function<void(stage::Touch&)> onTouchMoved, onTouchEnded;
};
void registerNodeEvent(const stage::NodePtr& node, NodeHooks hooks);
// As registerNodeEvent, plus a one-by-one touch listener while the node is in the tree; a touch is
// claimed only when onTouchBegan answers true.
bool registerTouchEvent(const stage::NodePtr& node, NodeHooks hooks, bool bSwallow = false);

}  // namespace FunExternal
