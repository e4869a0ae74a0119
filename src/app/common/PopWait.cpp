/*
 * Builds a black window-sized layer with a spinner, completes it in show() with text, touch
 * listener and parent, and removes it through dismiss(). show() and dismiss() call
 * shared_from_this(), so the layer must be owned by a shared_ptr, as create() provides.
 */
#include "app/common/PopWait.h"

#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/Label.h"
#include "stage/Touch.h"

PopWait::PopWait() {
    auto win = stage::Director::instance().getWinSize();
    setContentSize(win);
    setColor({0, 0, 0});
    setOpacity(255);
    setName("PopWait");
}

std::shared_ptr<PopWait> PopWait::create() {
    auto w = std::make_shared<PopWait>();
    auto win = stage::Director::instance().getWinSize();
    auto spinner = stage::Sprite::create("Default/loading.png");
    spinner->setName("img_loading");
    spinner->setPosition(win.width / 2, win.height / 2);
    // One full turn every two seconds; it ends where it began, so the repeat shows no jump.
    spinner->runAction(stage::RepeatForever::create(stage::RotateBy::create(2, 360)));
    w->addChild(spinner);
    return w;
}

PopWait* PopWait::show(const stage::NodePtr& parent, const std::string& message) {
    auto win = stage::Director::instance().getWinSize();
    auto text = stage::Label::create(message, 28);
    text->setName("txt_wait");
    text->setPosition(win.width / 2 + 10, win.height / 2 - 80);
    addChild(text);
    auto touch = stage::TouchListener::create();
    touch->swallowTouches = true;
    // Returning true claims the touch, which swallowing then keeps from listeners behind.
    touch->onTouchBegan = [](stage::Touch&) { return true; };
    addTouchListener(touch);
    parent->addChild(shared_from_this());
    return this;
}

void PopWait::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    // The captured pointer keeps the layer alive until the scheduled removal has run.
    auto self = shared_from_this();
    // Gone from the next frame on; it still takes touches until then.
    stage::Director::instance().scheduleOnce([self](float) { self->removeFromParent(); }, 0);
}
