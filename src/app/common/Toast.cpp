#include "app/common/Toast.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/Label.h"
#include "stage/Limits.h"
#include "stage/Sprite.h"
#include "stage/ui/ImageView.h"

namespace {

// Newest at the bottom, its lower edge on the middle line; older ones stacked above it.
void layoutColumn(stage::Node& column) {
    float y = stage::Director::instance().getWinSize().height / 2;
    float x = column.getContentSize().width / 2;
    auto kids = column.getChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto& t = *it;
        t->setPosition(x, y + t->getContentSize().height / 2);
        y += t->getContentSize().height + toast::kGap;
    }
}

std::shared_ptr<stage::Node> columnOf(const std::shared_ptr<stage::Scene>& scene) {
    if (auto c = scene->getChildByName(toast::kColumnName)) return c;
    auto column = stage::Node::create();
    column->setName(toast::kColumnName);
    column->setContentSize({stage::Director::instance().getWinSize().width, 0});
    scene->addChild(column, toast::kZOrder);
    return column;
}

// The text as the toast shows it: its own lines, each cut with an ellipsis where it would be wider
// than the column (the window's width; the frame may reach past it), and no more than a few of them
// (the last shown then ends with the ellipsis). A server's message of any length costs no more.
std::string shownText(std::string_view text, float fontSize) {
    stage::font::TextStyle style;
    style.size = fontSize;
    const int width = static_cast<int>(stage::Director::instance().getWinSize().width);
    std::string out;
    std::size_t start = 0;
    for (std::size_t line = 0; line < stage::limits::kToastLines && start <= text.size(); ++line) {
        auto end = text.find('\n', start);
        std::string_view part =
            text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        if (part.ends_with('\r')) part.remove_suffix(1);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        bool more = line + 1 == stage::limits::kToastLines && start <= text.size();
        if (line > 0) out += '\n';
        out += stage::font::fitLine(part, style, width, more);
    }
    return out;
}

}  // namespace

void showToast(const Json& message, float delaytime) {
    std::string text;
    if (message.is_string()) {
        text = message.get<std::string>();
    } else if (message.is_number()) {
        text = appdf::numberToString(message.get<double>());
    } else {
        return;
    }
    if (text.empty()) return;
    auto scene = stage::Director::instance().getRunningScene();
    if (!scene) return;

    auto label = stage::Label::create(shownText(text, toast::kFontSize), toast::kFontSize);
    label->setName("toast_lab");
    label->setHorizontalAlignment(stage::HAlign::Center);
    label->setColor(stage::Color3B::white());
    label->setOpacity(0);
    auto bg = stage::ui::ImageView::create("Default/frame_1.png");
    bg->setScale9Enabled(true);
    float pictureHeight =
        bg->getPicture().has() ? bg->getPicture().size().height : label->getContentSize().height;
    stage::Size size{label->getContentSize().width + toast::kFrame, pictureHeight + 20};
    bg->setContentSize(size);
    bg->setOpacity(180);
    bg->setAnchorPoint({0, 0});
    label->setPosition(size.width / 2, size.height / 2);
    // Text and frame are siblings so the frame's opacity does not dim the text.
    auto item = stage::Node::create();
    item->setName("toast");
    item->setContentSize(size);
    item->setAnchorPoint({0.5f, 0.5f});
    item->addChild(bg);
    item->addChild(label);

    auto column = columnOf(scene);
    column->addChild(item);
    layoutColumn(*column);

    item->setScaleY(-1);
    std::weak_ptr<stage::Node> weakColumn = column;
    std::weak_ptr<stage::Label> weakLabel = label;
    std::weak_ptr<stage::Node> weakBg = bg;
    item->runAction(stage::Sequence::create({
        stage::ScaleTo::create(0.2, 1, 1.2f),
        stage::ScaleTo::create(0.1, 1, 1),
        stage::CallFunc::create([weakLabel] {
            if (auto l = weakLabel.lock()) l->setOpacity(255);
        }),
        stage::DelayTime::create(delaytime),
        stage::CallFunc::create([weakLabel, weakBg] {
            if (auto l = weakLabel.lock()) l->runAction(stage::FadeOut::create(0.25));
            if (auto b = weakBg.lock()) b->runAction(stage::FadeOut::create(0.25));
        }),
        stage::DelayTime::create(0.25),
        stage::CallFunc::create([weakColumn, raw = item.get()] {
            auto c = weakColumn.lock();
            if (!c) return;
            raw->removeFromParent();
            if (c->getChildrenCount() == 0)
                c->removeFromParent();
            else
                layoutColumn(*c);
        }),
    }));
}
