#include "app/views/common/InputView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "stage/ui/Button.h"

std::shared_ptr<InputView> InputView::createWithText(const std::string& text) {
    ViewArgs args;
    args.values = std::make_shared<Json>(Json{{"text", text}});
    return create(std::move(args));
}

void InputView::onCreate(const ViewArgs& args) {
    _text = appdf::getUserDataString(args.value("text")).value_or("");
    loadUI();
}

void InputView::loadUI() {
    setName("InputView");
    FunExternal::playOpenLayerAnimation(_rootNode);
    btn_back = child("Panel/btn_back");
    btn_close = child("Panel/btn_close");
    txt_num = child("Panel/top/txt_num");
    btn_ok = child("Panel/top/btn_ok");
    showText();

    // The keys answer every release on them at once: typing a code has no cool-down and no press
    // scale, so they do not go through the screen's click registration.
    std::vector<stage::NodePtr> keys = {btn_back, btn_close, btn_ok};
    for (int n = 0; n <= 9; ++n) {
        auto key = child("Panel/btn" + std::to_string(n));
        if (key) key->setTag(DIGIT_TAG + n);
        keys.push_back(key);
    }
    std::weak_ptr<stage::Node> weak = weak_from_this();
    for (auto& node : keys) {
        auto key = std::dynamic_pointer_cast<stage::ui::Button>(node);
        if (!key) continue;
        key->addTouchEventListener([weak](stage::ui::Widget* w, stage::ui::TouchEventType type) {
            auto self = std::static_pointer_cast<InputView>(weak.lock());
            if (!self || type != stage::ui::TouchEventType::Ended) return;
            FunExternal::playClickEffect();
            self->onTouchKey(w);
        });
    }
}

void InputView::onTouchKey(stage::ui::Widget* key) {
    auto keep = shared_from_this();  // the callback may close the opener, and this keypad with it
    if (key == btn_back.get()) {
        removeFromParent();
    } else if (key == btn_close.get()) {
        if (!_text.empty()) _text.pop_back();
        showText();
    } else if (key == btn_ok.get()) {
        // At most once: a second release before the removal takes effect finds no callback.
        auto cb = std::move(callback);
        callback = nullptr;
        if (cb) cb(_text);
        removeFromParent();
    } else if (int tag = key->getTag(); tag >= DIGIT_TAG && tag <= DIGIT_TAG + 9) {
        _text.push_back(static_cast<char>('0' + (tag - DIGIT_TAG)));
        showText();
    }
}

void InputView::showText() {
    setText(txt_num, _text);
}
