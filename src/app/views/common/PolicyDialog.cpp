#include "app/views/common/PolicyDialog.h"

#include "Appdf.h"
#include "FunExternal.h"
#include "stage/Director.h"
#include "stage/ui/ScrollView.h"
#include "stage/ui/Text.h"

void showPolicyText(const stage::NodePtr& panel, bool userAgreement) {
    if (!panel) return;
    // Box heights fitted to each whole text at font size 14 on a 298-point line.
    const float height = userAgreement ? 1950 : 1600;
    if (auto title = std::dynamic_pointer_cast<stage::ui::Text>(panel->findByName("txt_title")))
        title->setString(userAgreement ? "用户协议" : "隐私政策");
    auto scroll = std::dynamic_pointer_cast<stage::ui::ScrollView>(panel->findByName("ScrollView"));
    if (!scroll) return;
    scroll->setInnerContainerSize({300, height});
    if (auto text = std::dynamic_pointer_cast<stage::ui::Text>(scroll->findByName("txt_content"))) {
        text->setString(std::string(userAgreement ? appdf::txt_user() : appdf::txt_ys()));
        text->setFontSize(14);
        text->setTextAreaSize({298, height});
        text->setAnchorPoint({0.5f, 1});
        text->setPosition(150, height);
    }
    scroll->jumpToTop();
}

void PolicyDialog::onCreate(const ViewArgs&) { loadUI(); }

void PolicyDialog::loadUI() {
    setName("PolicyDialog");
    FunExternal::playOpenDialogAnimation(_rootNode);
    auto panel = _rootNode->getChildByName("bg");
    btn_cancel = panel->findByName("btn_cancel");
    btn_confirm = panel->findByName("btn_confirm");
    addClickListener(btn_cancel);
    addClickListener(btn_confirm);
    bg_user = _rootNode->getChildByName("bg_user");
    bg_user->setVisible(false);
    btn_user = panel->findByName("btn_user");
    btn_ys = panel->findByName("btn_ys");
    addClickListener(btn_user);
    addClickListener(btn_ys);
    if (auto content = std::dynamic_pointer_cast<stage::ui::Text>(panel->findByName("txt_content"))) {
        content->setFontSize(14);
        content->setTextAreaSize({300, 150});
    }
    btn_close = bg_user->findByName("btn_close");
    addClickListener(btn_close);
}

void PolicyDialog::showReader(bool userAgreement) {
    (userAgreement ? readUser : readPrivacy) = true;
    showPolicyText(bg_user, userAgreement);
    bg_user->setVisible(true);
}

void PolicyDialog::onClicked(stage::Node* ref, int) {
    if (ref == btn_user.get()) {
        showReader(true);
    } else if (ref == btn_ys.get()) {
        showReader(false);
    } else if (ref == btn_close.get()) {
        bg_user->setVisible(false);
    } else if (ref == btn_cancel.get()) {
        if (cancelCb) cancelCb();
        stage::Director::instance().requestQuit();
    } else if (ref == btn_confirm.get()) {
        if (!readUser) {
            toast(std::string("请阅读《用户协议》..."), 2);
        } else if (!readPrivacy) {
            toast(std::string("请阅读《隐私政策》..."), 2);
        } else {
            auto keep = shared_from_this();
            if (confirmCb) confirmCb();
            removeFromParent();
        }
    }
}
