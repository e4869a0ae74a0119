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
        // A text is laid out anew on every change, and these are long: clear it, set the box, then
        // lay out the new text once.
        text->setString({});
        if (text->getFontSize() != 14) text->setFontSize(14);
        text->setTextAreaSize({298, height});
        text->setString(std::string(userAgreement ? appdf::txt_user() : appdf::txt_ys()));
        text->setAnchorPoint({0.5f, 1});
        text->setPosition(150, height);
    }
    scroll->jumpToTop();
}

void PolicyDialog::onCreate(const ViewArgs&) {
    loadUI();
}

void PolicyDialog::loadUI() {
    setName("PolicyDialog");
    FunExternal::playOpenDialogAnimation(_rootNode);
    panel = _rootNode->getChildByName("bg");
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
        // Each change lays the text out anew; the layout usually has these already.
        if (content->getFontSize() != 14) content->setFontSize(14);
        if (content->getTextAreaSize() != stage::Size{300, 150}) content->setTextAreaSize({300, 150});
    }
    btn_close = bg_user->findByName("btn_close");
    addClickListener(btn_close);
}

void PolicyDialog::showReader(bool userAgreement) {
    (userAgreement ? readUser : readPrivacy) = true;
    showPolicyText(bg_user, userAgreement);
    bg_user->setVisible(true);
    // The reader covers the consent panel; without its art it would only be outlined over it.
    panel->setVisible(false);
}

void PolicyDialog::onClicked(stage::Node* ref, int) {
    if (ref == btn_user.get()) {
        showReader(true);
    } else if (ref == btn_ys.get()) {
        showReader(false);
    } else if (ref == btn_close.get()) {
        bg_user->setVisible(false);
        panel->setVisible(true);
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
