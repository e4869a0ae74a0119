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
    ViewBase::setText(panel->findByName("txt_title"), userAgreement ? "用户协议" : "隐私政策");
    auto scroll = panel->findAs<stage::ui::ScrollView>("ScrollView");
    if (!scroll) return;
    scroll->setInnerContainerSize({300, height});
    if (auto text = scroll->findAs<stage::ui::Text>("txt_content")) {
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
    panel = child("bg");
    bg_user = child("bg_user");
    bg_user->setVisible(false);
    addClickListener(child("bg/btn_user"), [this] { showReader(true); });
    addClickListener(child("bg/btn_ys"), [this] { showReader(false); });
    addClickListener(child("bg_user/btn_close"), [this] {
        bg_user->setVisible(false);
        panel->setVisible(true);
    });
    addClickListener(child("bg/btn_cancel"), [this] {
        if (cancelCb) cancelCb();
        stage::Director::instance().requestQuit();
    });
    addClickListener(child("bg/btn_confirm"), [this] { confirm(); });
    if (auto content = child<stage::ui::Text>("bg/txt_content")) {
        // Each change lays the text out anew; the layout usually has these already.
        if (content->getFontSize() != 14) content->setFontSize(14);
        if (content->getTextAreaSize() != stage::Size{300, 150}) content->setTextAreaSize({300, 150});
    }
}

void PolicyDialog::showReader(bool userAgreement) {
    (userAgreement ? readUser : readPrivacy) = true;
    showPolicyText(bg_user, userAgreement);
    bg_user->setVisible(true);
    // The reader covers the consent panel; without its art it would only be outlined over it.
    panel->setVisible(false);
}

void PolicyDialog::confirm() {
    if (!readUser) {
        toast("请阅读《用户协议》...", 2);
    } else if (!readPrivacy) {
        toast("请阅读《隐私政策》...", 2);
    } else {
        if (confirmCb) confirmCb();
        removeFromParent();
    }
}
