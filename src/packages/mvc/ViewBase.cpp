/*
 * Gives screens their common life: backdrop, layout tree, clicks, requests and a scene to stand
 * in. construct() sets a screen up and calls onCreate() last, so that a subclass finds its layout
 * loaded. Clicks reach the screen through weak references, and its buttons share one cool-down
 * kept in click_cd. Requests all pass through onRequest(), which drops the reply to a closed
 * screen unless told otherwise.
 */
#include "packages/mvc/ViewBase.h"

#include <nlohmann/json.hpp>

#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/common/Toast.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "extensions/UIImageViewEx.h"
#include "stage/Director.h"
#include "stage/LayoutLoader.h"
#include "stage/Log.h"
#include "stage/Sprite.h"
#include "stage/Touch.h"
#include "stage/ui/Button.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/Text.h"

const Json* ViewArgs::value(const std::string& key) const {
    // No map, or one that is not an object, counts as holding no entry. The pointer returned below
    // leads into the shared record and lives no longer than it.
    if (!values || !values->is_object()) return nullptr;
    auto it = values->find(key);
    return it == values->end() ? nullptr : &*it;
}

ViewBase::ViewBase() = default;
ViewBase::~ViewBase() = default;

// Separate from the constructor because only now do virtual calls reach the subclass, and wiring
// clicks in onCreate() needs shared_from_this(), which works only once a shared_ptr owns the
// screen.
void ViewBase::construct(ViewArgs args) {
    auto win = stage::Director::instance().getWinSize();
    auto backdrop = stage::ColorLayer::create({0, 0, 0, 255}, win.width, win.height);
    backdrop->setName("view_backdrop");
    auto swallow = stage::TouchListener::create();
    swallow->swallowTouches = true;
    // Claims whatever touch gets this far; together with swallowing, this keeps it from what lies
    // under the screen.
    swallow->onTouchBegan = [](stage::Touch&) { return true; };
    backdrop->addTouchListener(swallow);
    // Order -1 puts the backdrop behind the layout, which createResoueceNode() adds at 0.
    addChild(backdrop, -1);

    // Event listeners run before the node's own onExit, so no screen's hook can skip this step.
    addEventListener([this](stage::NodeEvent e) {
        if (e == stage::NodeEvent::Exit) UIHelp::getInstance()->hideLayer(this);
    });

    if (!args.fromOpenerOnly) {
        _app = args.app;
        _scene = args.scene;
        _name = args.name;
        _data = args.data;
    }
    // Zero stands for no click yet, so the first press is not held back.
    click_cd = 0;
    if (auto res = resourceFilename(); !res.empty()) createResoueceNode(res);
    onCreate(args);
}

stage::NodePtr ViewBase::createResoueceNode(const std::string& name) {
    stage::log("load ui res file:" + name);
    stage::NodePtr root;
    try {
        root = stage::LayoutLoader::instance().loadModule(name);
    } catch (const stage::LayoutError& e) {
        // A LayoutError is logged and then surfaces as the runtime_error below, as does a null
        // root; other exceptions pass straight through.
        stage::log(e.what());
    }
    if (!root)
        throw std::runtime_error("ViewBase:createResoueceNode() - load resouce node from file \"" + name +
                                 "\" failed");
    addChild(root, 0);
    _rootNode = root;
    return root;
}

void ViewBase::addClickListener(const stage::NodePtr& node) {
    // The bare `this` relies on wireClick(), which runs the dispatcher only while it holds a
    // locked reference to the screen.
    wireClick(node, [this](stage::Node* ref) { onClicked(ref, ref->getTag()); });
}

void ViewBase::addClickListener(const stage::NodePtr& node, std::function<void()> handler) {
    wireClick(node, [handler = std::move(handler)](stage::Node*) { handler(); });
}

void ViewBase::addCloseButton(const stage::NodePtr& button) {
    wireClick(button, [this](stage::Node*) { removeFromParent(); });
}

void ViewBase::wireClick(const stage::NodePtr& node, std::function<void(stage::Node*)> dispatch) {
    // The dispatcher lives in the node's own listener, which dies with the node; it reaches the screen
    // only through the weak reference.
    std::weak_ptr<ViewBase> weak = std::static_pointer_cast<ViewBase>(shared_from_this());
    if (auto button = std::dynamic_pointer_cast<stage::ui::Button>(node)) {
        button->addTouchEventListener(
            [weak, dispatch = std::move(dispatch)](stage::ui::Widget* w, stage::ui::TouchEventType type) {
                if (auto self = weak.lock()) self->dispatchButton(w, static_cast<int>(type), dispatch);
            });
        return;
    }
    auto picture = std::dynamic_pointer_cast<stage::ui::ImageView>(node);
    // Null, or a node that is neither button nor picture, is passed over without a word.
    if (!picture) return;
    // A picture: no sound, no cool-down, and it lets the touch go on to what lies beneath.
    auto listener = stage::TouchListener::create();
    std::weak_ptr<stage::Node> weakPic = picture;
    listener->onTouchBegan = [weakPic](stage::Touch& t) {
        auto p = weakPic.lock();
        if (!p || !p->hitTest(t.location)) return false;
        p->setScale(0.95f);
        return true;
    };
    listener->onTouchEnded = [weak, weakPic, dispatch = std::move(dispatch)](stage::Touch&) {
        auto p = weakPic.lock();
        if (!p) return;
        // Restored before the screen is looked at, so the picture does not stay shrunk when there
        // is no one to handle the click.
        p->setScale(1);
        auto self = weak.lock();
        if (self && self->hasClickHandler()) dispatch(p.get());
    };
    listener->onTouchCancelled = [weakPic](stage::Touch&) {
        if (auto p = weakPic.lock()) p->setScale(1);
    };
    picture->addTouchListener(listener);
}

void ViewBase::onButtonClicked(stage::Node* ref, int type) {
    dispatchButton(ref, type, [this](stage::Node* r) { onClicked(r, r->getTag()); });
}

void ViewBase::dispatchButton(stage::Node* ref, int type, const std::function<void(stage::Node*)>& dispatch) {
    using stage::ui::TouchEventType;
    auto phase = static_cast<TouchEventType>(type);
    if (phase == TouchEventType::Began) {
        ref->setScale(0.95f);
    } else if (phase == TouchEventType::Ended) {
        auto keep = shared_from_this();  // the handler may close the screen
        auto keepRef = ref->shared_from_this();
        // Played ahead of the cool-down test, so a refused press is still heard.
        FunExternal::playClickEffect();
        if (hasClickHandler()) {
            auto now = stage::Director::instance().wallSeconds();
            // A clock set back must not lock the screen until it catches up again.
            if (click_cd > now) click_cd = 0;
            stage::log("cd:" + std::to_string(now - click_cd));
            // With click_cd at 100, a press at 100 gives 0 and is refused, while one at 101 gives
            // 1 and goes through. The stamp belongs to the screen, so a press on one button also
            // holds back the others.
            if (now - click_cd >= 1) {
                // Stamped before the handler runs, so the cool-down counts from the press and not
                // from the end of the handler's work.
                click_cd = now;
                dispatch(ref);
            } else {
                stage::log("btn_click cd time");
            }
        }
        // The handler may have removed the button; keepRef is what keeps `ref` valid here.
        ref->setScale(1);
    } else if (phase == TouchEventType::Canceled) {
        ref->setScale(1);
    }
}

void ViewBase::setText(const stage::NodePtr& node, const std::string& text) {
    // The cast gives null for a null node and for one that is no Text, so both are skipped.
    if (auto t = std::dynamic_pointer_cast<stage::ui::Text>(node)) t->setString(text);
}

void ViewBase::show(const stage::NodePtr& node, bool visible) {
    if (node) node->setVisible(visible);
}

void ViewBase::setPicture(const stage::NodePtr& node, const std::string& name, const std::string& folder) {
    UIImageViewEx::loadTextureEx(node, name, folder);
}

Json ViewBase::playerId() {
    return GlobalUserItem::instance().userInfo.playerId;
}

const Json& ViewBase::replyData(const Json& reply) {
    return HttpHelp::replyData(reply);
}

Json& ViewBase::replyData(Json& reply) {
    return HttpHelp::replyData(reply);
}

void ViewBase::onGetRequest(const std::string& name, const Json& params, bool showPop,
                            ReplyCallback onCallBack, ReplyCallback onError) {
    onRequest("get", name, params, showPop, std::move(onCallBack), std::move(onError));
}

void ViewBase::onPostRequest(const std::string& name, const Json& params, bool showPop,
                             ReplyCallback onCallBack, ReplyCallback onError) {
    onRequest("post", name, params, showPop, std::move(onCallBack), std::move(onError));
}

void ViewBase::onRequest(const std::string& method, const std::string& name, const Json& params, bool showPop,
                         ReplyCallback onCallBack, ReplyCallback onError, ReplyTo to) {
    if (showPop) UIHelp::getInstance()->showPopWait();
    std::weak_ptr<stage::Node> weak = weak_from_this();
    HttpHelp::onHttpJsionTable(
        HttpHelp::HTTP_URL() + name, method, params,
        [weak, showPop, to, onCallBack = std::move(onCallBack), onError = std::move(onError)](Json& reply) {
            // Comes before the check for a closed screen; otherwise closing the screen during a
            // request would leave the wait showing.
            if (showPop) UIHelp::getInstance()->dismissPopWait();
            // Existence is judged now: a screen that closed hears nothing, unless it asked to.
            auto self = weak.lock();
            // A screen can still be referenced after it has left the stage, so a successful lock
            // alone does not count as open.
            bool open = self && self->isRunning();
            // Past this line with the other ReplyTo choice the screen may be gone, so such
            // callbacks must not count on it.
            if (!open && to == ReplyTo::OpenScreen) return;
            // A reply without "success" counts as failed and goes to onError.
            bool ok = reply.value("success", false);
            if (ok) {
                if (onCallBack) onCallBack(reply);
            } else if (onError) {
                onError(reply);
            }
        });
}

void ViewBase::toast(std::string_view message, float delaytime) {
    showToast(Json(message), delaytime);
}

ViewBase* ViewBase::showWithScene() {
    setVisible(true);
    auto scene = stage::Scene::create();
    scene->setName(_name);
    // shared_from_this() requires that a shared_ptr already owns the view.
    scene->addChild(shared_from_this());
    auto& director = stage::Director::instance();
    // The first screen finds no scene to replace and starts the director with its own; later ones
    // take the running scene's place.
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
    return this;
}
