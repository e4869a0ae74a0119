/*
 * Tracks open screens and extra listener nodes, delivers messages to them, and runs the award,
 * toast and wait overlays. showLayer makes a screen, hangs it under a common root and lists it;
 * hideLayer takes it off the list. Screens, listeners and the root are held weakly, so each use
 * must lock them first.
 */
#include "app/manager/UIHelp.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/common/PopWait.h"
#include "app/common/Toast.h"
#include "app/views/common/AwardView.h"
#include "packages/mvc/ViewBase.h"
#include "stage/Director.h"

namespace {
// Returns the pointer itself by reference, so resetInstance can null it and the next getInstance
// makes a fresh object.
UIHelp*& instanceSlot() {
    static UIHelp* instance = nullptr;
    return instance;
}
}  // namespace

UIHelp* UIHelp::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = new UIHelp();
    return slot;
}

void UIHelp::resetInstance() {
    auto& slot = instanceSlot();
    delete slot;
    slot = nullptr;
}

std::shared_ptr<ViewBase> UIHelp::showLayer(const ViewFactory& view, ViewArgs args, int zorder) {
    if (!view) throw std::invalid_argument("UIHelp:showLayer() - view is nil");
    auto root = rootNode.lock();
    // The root is made on first use, and again once the earlier one is gone.
    if (!root) {
        auto scene = stage::Director::instance().getRunningScene();
        if (!scene) throw std::logic_error("UIHelp:showLayer() - no running scene");
        root = stage::Node::create();
        root->setName("rootNode");
        scene->addChild(root, 0);
        rootNode = root;
    }
    auto screen = view(std::move(args));
    if (!screen) throw std::runtime_error("UIHelp:showLayer() - the view made no screen");
    screen->setLocalZOrder(zorder);
    root->addChild(screen, zorder);
    // A screen that closed itself inside its own onEnter must not stay listed.
    if (screen->isRunning() && screen->getParent() == root.get()) views.push_back(screen);
    return screen;
}

void UIHelp::hideLayer(const ViewBase* view) {
    std::erase_if(views, [&](const auto& w) {
        auto v = w.lock();
        return !v || v.get() == view;
    });
}

void UIHelp::setListener(const std::shared_ptr<stage::Node>& node) {
    if (!node) return;
    // listenerKeys runs parallel to listeners, the same index meaning the same node, so both must
    // change together. The raw address lets removeListener find a node whose weak pointer no
    // longer locks. A node given twice is kept once and hears each message once.
    if (std::find(listenerKeys.begin(), listenerKeys.end(), node.get()) != listenerKeys.end()) return;
    listeners.push_back(node);
    listenerKeys.push_back(node.get());
}

void UIHelp::removeListener(const stage::Node* node) {
    for (std::size_t i = 0; i < listenerKeys.size(); ++i) {
        if (listenerKeys[i] == node) {
            listenerKeys.erase(listenerKeys.begin() + static_cast<long>(i));
            listeners.erase(listeners.begin() + static_cast<long>(i));
            return;
        }
    }
}

std::vector<std::shared_ptr<ViewBase>> UIHelp::shownViews() const {
    std::vector<std::shared_ptr<ViewBase>> out;
    for (auto& w : views)
        if (auto v = w.lock()) out.push_back(v);
    return out;
}

void UIHelp::postMessage(const std::string& event) {
    postMessage(event, Json::object());
}

void UIHelp::postMessage(const std::string& event, const Json& data) {
    // Receivers as the lists stand now: a screen opened during delivery does not hear this message,
    // one that leaves during delivery hears nothing further.
    auto shown = views;
    // Walking copies also keeps the loops valid when a handler opens, closes or registers
    // something and so changes the real lists.
    auto heard = listeners;
    for (auto& w : shown) {
        auto v = w.lock();
        if (!v) continue;
        bool stillShown =
            std::any_of(views.begin(), views.end(), [&](const auto& x) { return x.lock() == v; });
        if (stillShown) v->onMessageEvent(event, data);
    }
    for (auto& w : heard) {
        auto n = w.lock();
        if (!n) continue;
        if (std::find(listenerKeys.begin(), listenerKeys.end(), n.get()) == listenerKeys.end()) continue;
        // A listener that is no ViewBase is passed over. A screen that is both listed and
        // registered gets both calls, onMessageEvent first.
        if (auto* v = dynamic_cast<ViewBase*>(n.get())) v->onListenEvent(event, data);
    }
}

void UIHelp::showAward(JsonPtr data) {
    showLayer<AwardView>(ViewArgs::withData(std::move(data)), LayerZIndex::Dialog);
}

void UIHelp::showToast(const Json& message, float delaytime) {
    ::showToast(message, delaytime);
}

void UIHelp::showToast(const std::string& message, float delaytime) {
    ::showToast(Json(message), delaytime);
}

void UIHelp::onErrorMessage(const Json& /*code*/, const Json& message) {
    ::showToast(message, 2);
}

void UIHelp::showPopWait(float delaytime, const std::string& str) {
    // The old indicator goes together with its timer; otherwise that timer would take the new one
    // down early.
    if (popWait_) dismissPopWait();
    auto scene = stage::Director::instance().getRunningScene();
    if (!scene) return;
    popWait_ = PopWait::create();
    popWait_->show(scene, str);
    popWait_->setLocalZOrder(LayerZIndex::Wait);
    popWaitTimer_ = scene->scheduleOnce([this](float) { dismissPopWait(); }, delaytime);
    popWaitTimerOwner_ = scene;
}

void UIHelp::dismissPopWait() {
    if (popWaitTimer_) {
        // The timer is cancelled on the scene that started it, since another may be running by
        // now. Id 0 means no timer, so a call with nothing up does nothing.
        if (auto owner = popWaitTimerOwner_.lock()) owner->unschedule(popWaitTimer_);
        popWaitTimer_ = 0;
    }
    if (popWait_) {
        popWait_->dismiss();
        popWait_.reset();
    }
}
