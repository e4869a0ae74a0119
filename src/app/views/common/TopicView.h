#pragma once
#include <vector>

#include "packages/mvc/ViewBase.h"
#include "stage/ui/Button.h"

// Asks a list of questions one after the other and hands the number of right answers to `cb`,
// exactly once, after the last one; then closes itself. It has no close control of its own.
class TopicView : public ViewBase {
public:
    static std::shared_ptr<TopicView> create(ViewArgs args = {}) { return build<TopicView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.common.TopicDialog"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void updateView();
    void onClicked(stage::Node* ref, int tag) override;

    // An option is right only when its code equals the answer as JSON values (1 is not "1"; null is
    // null); a question or option without the field has no value to match.
    static bool isRightOption(const Json& question, const Json& option);

    int getRightCount() const { return rightCount; }

private:
    struct Option {
        std::shared_ptr<stage::ui::Button> button;
        bool right = false;
    };
    void finish();
    void after(float seconds, std::function<void()> step);

    stage::NodePtr title, txt, bottom, itemDemo;
    std::vector<Option> options;
    std::function<void(const Json&)> callback;
    // The position of the next question, from 1.
    std::size_t index = 1;
    int rightCount = 0;
    bool canTap = false;
    bool finished = false;
};
