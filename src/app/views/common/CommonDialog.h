#pragma once
#include <functional>
#include <optional>
#include <string>

#include "packages/mvc/ViewBase.h"
#include "stage/ui/Button.h"
#include "stage/ui/ScrollView.h"
#include "stage/ui/Text.h"

// The one confirmation and notice dialog: a plain title and text, or a scrolling title and text, with
// confirm, cancel and close buttons. It shows only what its caller sets and runs the caller's
// callbacks. Callbacks live as long as the dialog; capture the opener weakly, since the opener owns
// the dialog when it is the dialog's parent.
//
// Opened as a child of the screen that asks:
//     auto dialog = buildWithOpener<CommonDialog>(this);
//     dialog->setNormal("", "...");
//     addChild(dialog);
// or through the layer stack: UIHelp::getInstance()->showLayer<CommonDialog>().
class CommonDialog : public ViewBase {
public:
    static std::shared_ptr<CommonDialog> create(ViewArgs args = {}) {
        return build<CommonDialog>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.common.CustomDialog"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void refreshView();
    // Each text is shown only when it is a non-empty text.
    void setNormal(std::optional<std::string> title, std::optional<std::string> content);
    // Scroll mode from now on, whatever setNormal is given later.
    void setScrollText(std::string title, std::string content);
    void setConfirmCallBack(std::function<void()> cb) { confirmCb = std::move(cb); }
    void setCancelCallBack(std::function<void()> cb) { cancelCb = std::move(cb); }
    // Runs after the button's own callback, for every button.
    void setCloseCallBack(std::function<void()> cb) { closeCb = std::move(cb); }
    void setOneBtn();

    bool isScrollMode() const { return txtScrollContent.has_value(); }

    std::optional<std::string> txtTitle, txtContent;
    std::optional<std::string> txtScrollTitle, txtScrollContent;
    std::function<void()> confirmCb, cancelCb, closeCb;

    stage::ui::ButtonPtr btn_close, btn_cancel, btn_confirm;
    stage::ui::ScrollViewPtr scrollView;
    stage::ui::TextPtr labelMultilineTitle, labelMultilineContent;
    stage::ui::TextPtr labelTitle, labelContent;

private:
    void answer(std::function<void()> own);
};
