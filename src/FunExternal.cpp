#include "FunExternal.h"

#include "stage/Action.h"
#include "stage/Audio.h"
#include "stage/Director.h"
#include "stage/LayoutLoader.h"
#include "stage/Log.h"
#include "stage/Touch.h"
#include "stage/ui/Widget.h"

namespace FunExternal {

namespace {
int play(const char* file) {
    return stage::Audio::instance().playEffect(file);
}

std::shared_ptr<stage::TouchListener> touchListenerFor(const NodeHooks& hooks, bool swallow) {
    auto l = stage::TouchListener::create();
    l->swallowTouches = swallow;
    l->onTouchBegan = [hooks](stage::Touch& t) { return hooks.onTouchBegan && hooks.onTouchBegan(t); };
    l->onTouchMoved = [hooks](stage::Touch& t) {
        if (hooks.onTouchMoved) hooks.onTouchMoved(t);
    };
    l->onTouchEnded = [hooks](stage::Touch& t) {
        if (hooks.onTouchEnded) hooks.onTouchEnded(t);
    };
    return l;
}
}  // namespace

void setGray(const stage::NodePtr& node) {
    if (node) node->setGrey(true);
}

void removeGray(const stage::NodePtr& node) {
    if (node) node->setGrey(false);
}

int playClickEffect() {
    return play("sound/click.mp3");
}
int playRightEffect() {
    return play("sound/6.mp3");
}
int playErrorEffect() {
    return play("sound/7.mp3");
}
int playGetRewardEffect() {
    return play("sound/3.mp3");
}

void playOpenDialogAnimation(const stage::NodePtr& node, std::function<void()> callback) {
    if (!node) return;
    stage::NodePtr target = node->getChildByName("bg");
    if (!target) target = node;
    target->setScale(0.7f);
    std::vector<stage::ActionPtr> steps{stage::EaseElasticOut::create(stage::ScaleTo::create(0.5, 1), 0.95f)};
    if (callback) steps.push_back(stage::CallFunc::create(std::move(callback)));
    target->runAction(stage::Sequence::create(std::move(steps)));
}

void playOpenLayerAnimation(const stage::NodePtr& node, std::function<void()> callback) {
    if (!node) return;
    node->setPositionX(stage::Director::instance().getVisibleSize().width);
    std::vector<stage::ActionPtr> steps{stage::MoveTo::create(0.15, {0, 0})};
    if (callback) steps.push_back(stage::CallFunc::create(std::move(callback)));
    node->runAction(stage::Sequence::create(std::move(steps)));
}

stage::NodePtr loadui(const std::string& uiFile, const stage::NodePtr& parent) {
    stage::log("load ui res file:" + uiFile);
    auto root = stage::LayoutLoader::instance().loadModule(uiFile);
    if (parent && root) parent->addChild(root);
    return root;
}

void registerNodeEvent(const stage::NodePtr& node, NodeHooks hooks) {
    if (!node) return;
    node->addEventListener([hooks](stage::NodeEvent e) {
        if (e == stage::NodeEvent::Enter && hooks.onEnter) hooks.onEnter();
        if (e == stage::NodeEvent::Exit && hooks.onExit) hooks.onExit();
        if (e == stage::NodeEvent::Cleanup && hooks.onCleanup) hooks.onCleanup();
    });
}

bool registerTouchEvent(const stage::NodePtr& node, NodeHooks hooks, bool bSwallow) {
    if (!node) return false;
    std::weak_ptr<stage::Node> weak = node;
    auto listener = std::make_shared<std::shared_ptr<stage::TouchListener>>();
    node->addEventListener([weak, hooks, bSwallow, listener](stage::NodeEvent e) {
        auto n = weak.lock();
        if (!n) return;
        if (e == stage::NodeEvent::Enter) {
            auto l = touchListenerFor(hooks, bSwallow);
            *listener = l;
            n->addTouchListener(l);
            if (hooks.onEnter) hooks.onEnter();
        } else if (e == stage::NodeEvent::Exit) {
            // The listener goes before the node's own exit hook runs.
            if (*listener) n->removeTouchListener(*listener);
            listener->reset();
            if (hooks.onExit) hooks.onExit();
        } else if (e == stage::NodeEvent::Cleanup && hooks.onCleanup) {
            hooks.onCleanup();
        }
    });
    return true;
}

}  // namespace FunExternal
