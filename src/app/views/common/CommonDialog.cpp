#include "app/views/common/CommonDialog.h"

#include "FunExternal.h"

namespace {
template <class T>
std::shared_ptr<T> childAs(const stage::NodePtr& parent, std::string_view name) {
    return parent ? std::dynamic_pointer_cast<T>(parent->getChildByName(name)) : nullptr;
}

void showText(const stage::ui::TextPtr& label, const std::optional<std::string>& text) {
    if (!label) return;
    bool shown = text && !text->empty();
    label->setVisible(shown);
    if (shown) label->setString(*text);
}
}  // namespace

void CommonDialog::onCreate(const ViewArgs&) {
    // A callback that holds its opener would keep the opener and this dialog alive for ever.
    addEventListener([this](stage::NodeEvent e) {
        if (e != stage::NodeEvent::Cleanup) return;
        confirmCb = nullptr;
        cancelCb = nullptr;
        closeCb = nullptr;
    });
    loadUI();
}

void CommonDialog::loadUI() {
    auto root = getRootNode();
    FunExternal::playOpenDialogAnimation(root);
    auto bg = root ? root->getChildByName("bg") : nullptr;

    btn_close = childAs<stage::ui::Button>(bg, "btn_close");
    btn_cancel = childAs<stage::ui::Button>(bg, "btn_cancel");
    btn_confirm = childAs<stage::ui::Button>(bg, "btn_confirm");
    for (const auto& b : {btn_close, btn_cancel, btn_confirm})
        if (b) addClickListener(b);

    scrollView = childAs<stage::ui::ScrollView>(bg, "ScrollView");
    if (scrollView) {
        scrollView->setScrollBarEnabled(false);
        // The title and text were laid out in the view; they live in its content from now on.
        auto content = scrollView->getInnerContainer();
        labelMultilineContent = childAs<stage::ui::Text>(content, "txt_multiline");
        labelMultilineTitle = childAs<stage::ui::Text>(content, "txt_title");
    }
    labelTitle = childAs<stage::ui::Text>(bg, "txt_title");
    labelContent = childAs<stage::ui::Text>(bg, "txt_content");
    refreshView();
}

void CommonDialog::refreshView() {
    if (isScrollMode()) {
        // Plain texts shown earlier would lie over the scroll area.
        showText(labelTitle, std::nullopt);
        showText(labelContent, std::nullopt);
        if (scrollView) scrollView->setVisible(true);
        if (labelMultilineContent) labelMultilineContent->setString(*txtScrollContent);
        if (labelMultilineTitle) labelMultilineTitle->setString(txtScrollTitle.value_or(""));
        return;
    }
    if (scrollView) scrollView->setVisible(false);
    showText(labelTitle, txtTitle);
    showText(labelContent, txtContent);
}

void CommonDialog::setNormal(std::optional<std::string> title, std::optional<std::string> content) {
    txtTitle = std::move(title);
    txtContent = std::move(content);
    refreshView();
}

void CommonDialog::setScrollText(std::string title, std::string content) {
    txtScrollTitle = std::move(title);
    txtScrollContent = std::move(content);
    refreshView();
}

void CommonDialog::setOneBtn() {
    if (btn_close) btn_close->setVisible(false);
    if (btn_cancel) btn_cancel->setVisible(false);
    if (btn_confirm) btn_confirm->setPositionX(160);
}

void CommonDialog::onClicked(stage::Node* ref, int) {
    // Copies: a callback may close the opener, and with it this dialog and its callbacks.
    std::function<void()> own;
    if (btn_confirm && ref == btn_confirm.get())
        own = confirmCb;
    else if (btn_cancel && ref == btn_cancel.get())
        own = cancelCb;
    else if (!btn_close || ref != btn_close.get())
        return;
    auto close = closeCb;
    if (own) own();
    if (close) close();
    removeFromParent();
}
