#include "app/views/common/CommonDialog.h"

#include "FunExternal.h"

namespace {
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
    FunExternal::playOpenDialogAnimation(getRootNode());
    btn_close = child<stage::ui::Button>("bg/btn_close");
    btn_cancel = child<stage::ui::Button>("bg/btn_cancel");
    btn_confirm = child<stage::ui::Button>("bg/btn_confirm");
    addClickListener(btn_close, [this] { answer(nullptr); });
    addClickListener(btn_cancel, [this] { answer(cancelCb); });
    addClickListener(btn_confirm, [this] { answer(confirmCb); });
    scrollView = child<stage::ui::ScrollView>("bg/ScrollView");
    if (scrollView) {
        scrollView->setScrollBarEnabled(false);
        // The title and text were laid out in the view; they live in its content from now on.
        auto content = scrollView->getInnerContainer();
        labelMultilineContent = content->findAs<stage::ui::Text>("txt_multiline");
        labelMultilineTitle = content->findAs<stage::ui::Text>("txt_title");
    }
    labelTitle = child<stage::ui::Text>("bg/txt_title");
    labelContent = child<stage::ui::Text>("bg/txt_content");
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

void CommonDialog::answer(std::function<void()> own) {
    // Copies: a callback may close the opener, and with it this dialog and its callbacks.
    auto close = closeCb;
    if (own) own();
    if (close) close();
    removeFromParent();
}
