#pragma once
#include <functional>
#include <string>

#include "packages/mvc/ViewBase.h"

namespace stage::ui {
class Widget;
}

// A full-screen keypad for a string of digits. The opener creates it with {`text`} (the value it
// holds), gives it a callback and adds it as its own child; the callback runs once, with the typed
// text, when OK is tapped, and the keypad then closes. It checks nothing: what the text must be is
// the opener's business.
class InputView : public ViewBase {
public:
    static std::shared_ptr<InputView> create(ViewArgs args = {}) { return build<InputView>(std::move(args)); }
    // A keypad that starts from `text`.
    static std::shared_ptr<InputView> createWithText(const std::string& text);
    std::string resourceFilename() const override { return "ui.userCenter.InputLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void setCallback(std::function<void(const std::string&)> cb) { callback = std::move(cb); }
    const std::string& getText() const { return _text; }

    // The digit key N carries the tag DIGIT_TAG + N.
    static constexpr int DIGIT_TAG = 101;

private:
    void onTouchKey(stage::ui::Widget* key);
    void showText();

    std::string _text;
    std::function<void(const std::string&)> callback;
    stage::NodePtr btn_back, btn_close, btn_ok, txt_num;
};
