/*
 * Takes the player from the consent check through a timed bar to the login request. With consent
 * stored the bar starts at once; otherwise a dialog comes first, and confirming it stores the flag
 * and starts the bar. The bar runs on a fixed time and measures no loading. While a request is
 * open, loggingIn turns further taps away until the failure callback or a timer clears it.
 */
#include "app/views/LoginView.h"

#include <nlohmann/json.hpp>

#include "HostBridge.h"
#include "HttpHelp.h"
#include "app/manager/UIHelp.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/common/PolicyDialog.h"
#include "config.h"
#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/Host.h"
#include "stage/Log.h"
#include "stage/Sprite.h"
#include "stage/UserDefault.h"
#include "stage/ui/Text.h"

namespace {
constexpr const char* kPolicyKey = "userpolicy";
}  // namespace

void LoginView::onCreate(const ViewArgs&) {
    setName("LoginView");
    btn_login = _rootNode->findByName("btn_login");
    addClickListener(btn_login);
    // Stays hidden until the sequence in showProgress ends, so no login can be sent by tap before
    // the consent and the bar are done.
    btn_login->setVisible(false);
    btn_close = _rootNode->findByName("btn_close");
    addClickListener(btn_close);

    loadingbg = _rootNode->findByName("loadingbg");
    auto loadingbar = _rootNode->findByName("loadingbar");
    // This node only lends its position, and at need its size, to the progress timer that is drawn
    // in its place.
    loadingbar->setVisible(false);
    progress = stage::ProgressTimer::create(stage::Sprite::create("login/loading.png"));
    progress->setType(stage::ProgressTimer::Type::Bar);
    // The midpoint on the left edge and a change rate in x alone make the bar grow from left to
    // right at full height.
    progress->setMidpoint({0, 0.5f});
    progress->setBarChangeRate({1, 0});
    progress->setPercentage(0);
    // Without its picture the bar would have no size to show its progress in.
    if (progress->getContentSize().width <= 0) progress->setContentSize(loadingbar->getContentSize());
    progress->setPosition(loadingbar->getPosition());
    progress->setName("progress");
    _rootNode->addChild(progress);
    loadingbg->setVisible(false);
    progress->setVisible(false);

    // The number is a setting of the build, so the layout cannot hold it.
    setText(child("txt_icp"), "备案号:" + config::filingNumber());

    // A device that never stored the key reads false and gets the dialog.
    if (stage::UserDefault::instance().getBoolForKey(kPolicyKey, false)) {
        showProgress();
        return;
    }
    auto dialog = buildWithOpener<PolicyDialog>(this);
    // The dialog is a child of this view, so a strong pointer in its callback would make the two
    // keep each other alive.
    std::weak_ptr<stage::Node> weak = weak_from_this();
    dialog->setConfirmCallBack([weak] {
        stage::UserDefault::instance().setBoolForKey(kPolicyKey, true);
        if (stage::Host::current().isAndroid()) HostBridge::applayPermission();
        if (auto self = std::static_pointer_cast<LoginView>(weak.lock())) self->showProgress();
    });
    addChild(dialog, 1);
}

void LoginView::showProgress() {
    progress->setVisible(true);
    loadingbg->setVisible(true);
    progress->stopAllActions();
    progress->runAction(stage::ProgressTo::create(kProgressSeconds, 100));
    std::weak_ptr<stage::Node> weak = weak_from_this();
    // The wait equals the bar's own duration, so the swap to the login button comes as the bar
    // reaches 100.
    loadingbg->runAction(
        stage::Sequence::create({stage::DelayTime::create(kProgressSeconds), stage::CallFunc::create([weak] {
                                     auto self = std::static_pointer_cast<LoginView>(weak.lock());
                                     if (!self) return;
                                     self->progress->setVisible(false);
                                     self->loadingbg->setVisible(false);
                                     self->btn_login->setVisible(true);
                                 })}));
}

std::string LoginView::GetAccount() {
    if (stage::Host::current().isAndroid()) {
        auto answer = HostBridge::getAccount();
        if (answer.ok) return answer.text;
    }
    return config::defaultAccount();
}

void LoginView::onClicked(stage::Node* ref, int) {
    if (ref == btn_login.get()) {
        login();
    } else if (ref == btn_close.get()) {
        openExitDialog();
    }
}

void LoginView::login() {
    if (loggingIn) {
        stage::log("正在登录中...");
        return;
    }
    loggingIn = true;
    // The handle is kept so that a failed login can cancel its timer. Otherwise, after a failure
    // and a quick second try, the first timer would clear the flag while the second request is
    // still open. Flag and handle are both set before the request goes out, so even an immediate
    // failure finds them.
    loginWait = scheduleOnce([this](float) { loggingIn = false; }, UIHelp::kPopWaitSeconds);
    std::weak_ptr<stage::Node> weak = weak_from_this();
    HttpHelp::loginIn(
        GetAccount(), config::loginPassword(),
        [weak] {
            // The reply may come after the view has gone or been detached, and then there is
            // nothing left to remove.
            if (auto self = weak.lock(); self && self->getParent()) self->removeFromParent();
        },
        [weak] {
            auto self = std::static_pointer_cast<LoginView>(weak.lock());
            if (!self) return;
            self->loggingIn = false;
            self->unschedule(self->loginWait);
        });
}

void LoginView::openExitDialog() {
    auto dialog = buildWithOpener<CommonDialog>(this);
    dialog->setNormal("", "是否要退出?\n记得再来学习哦!");
    dialog->setConfirmCallBack([] { stage::Director::instance().requestQuit(); });
    // Order 2 places it above the consent dialog, which is added with 1.
    addChild(dialog, 2, std::string("exit_dialog"));
}
