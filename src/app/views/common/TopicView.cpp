#include "app/views/common/TopicView.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "extensions/UIImageViewEx.h"
#include "stage/Action.h"

namespace {
const Json* questionList(const JsonPtr& data) {
    return data && data->is_array() ? data.get() : nullptr;
}
}  // namespace

void TopicView::onCreate(const ViewArgs& args) {
    callback = args.callback("cb");
    index = 1;
    rightCount = 0;
    canTap = false;
    loadUI();
    updateView();
}

void TopicView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    title = child("content/title");
    txt = child("content/txt");
    bottom = child("bottom");
    itemDemo = child("item_demo");
    show(itemDemo, false);
}

void TopicView::after(float seconds, std::function<void()> step) {
    // On the dialog itself, so that nothing of it comes once the dialog is gone.
    runAction(stage::Sequence::create(
        {stage::DelayTime::create(seconds), stage::CallFunc::create(std::move(step))}));
}

void TopicView::updateView() {
    const Json* list = questionList(_data);
    const Json* question = list ? appdf::element(*list, index - 1) : nullptr;
    if (!question) {
        after(0.5f, [this] { finish(); });
        return;
    }
    char counter[48];
    std::snprintf(counter, sizeof counter, "%zu/%zu", index, list->size());
    setText(title, counter);
    setText(txt, appdf::getUserDataString(*question, "topicText").value_or(""));

    for (auto& o : options) o.button->removeFromParent();
    options.clear();
    const Json* choices = appdf::getUserDataTable(*question, "options");
    if (choices && choices->is_array() && itemDemo && bottom) {
        float height = bottom->getContentSize().height;
        // Two columns; a fifth or later option takes the lower row's place of its column, over the
        // one before it. Only the last option of each place can be seen or tapped, so only those are
        // made: an option list of any length costs four buttons.
        const std::size_t n = choices->size();
        std::vector<std::size_t> made;
        for (std::size_t i = 0; i < std::min<std::size_t>(n, 2); ++i) made.push_back(i);
        for (std::size_t column = 0; column < 2; ++column) {
            if (n < 3 + column) continue;
            std::size_t last = n - 1;
            if (last % 2 != column) --last;
            made.push_back(last);
        }
        std::sort(made.begin(), made.end());
        for (std::size_t i : made) {
            const Json& choice = (*choices)[i];
            auto button = std::dynamic_pointer_cast<stage::ui::Button>(itemDemo->clone());
            if (!button) break;
            bool right = isRightOption(*question, choice);
            setText(button->findPath("img_txt/txt"),
                    appdf::getUserDataString(choice, "content").value_or(""));
            if (auto mark = button->findByName("img")) {
                UIImageViewEx::setSpriteFrameEx(mark, right ? "ui_right.png" : "ui_error.png");
                mark->setVisible(false);
            }
            float x = i % 2 == 0 ? 65 : 215;
            float y = i < 2 ? height - 23 : height - 80;
            button->setPosition(x, y);
            button->setVisible(true);
            bottom->addChild(button);
            addClickListener(button);
            options.push_back({button, right});
        }
    }
    ++index;
    if (options.empty()) {
        // Nothing to tap: the question counts as answered wrongly, after the usual time on view.
        canTap = false;
        after(1.0f, [this] { updateView(); });
        return;
    }
    canTap = true;
}

void TopicView::onClicked(stage::Node* ref, int) {
    if (!canTap) return;
    for (auto& o : options) {
        if (o.button.get() != ref) continue;
        canTap = false;
        if (auto mark = o.button->findByName("img")) mark->setVisible(true);
        o.button->setTouchEnabled(false);
        if (o.right) {
            ++rightCount;
            FunExternal::playRightEffect();
        } else {
            FunExternal::playErrorEffect();
        }
        after(1.0f, [this] { updateView(); });
        return;
    }
}

void TopicView::finish() {
    if (finished) return;
    finished = true;
    auto keep = shared_from_this();
    if (callback) callback(Json(rightCount));
    removeFromParent();
}

bool TopicView::isRightOption(const Json& question, const Json& option) {
    const Json* answer = appdf::field(question, "answer");
    const Json* code = appdf::field(option, "answerType");
    // An absent field is no value to compare; a null one is, and equals another null.
    if (!answer || !code) return false;
    // nlohmann compares 1 and 1.0 as equal, but a number never equals a text.
    return *answer == *code;
}
