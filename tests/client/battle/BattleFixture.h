#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/CombatView.h"
#include "app/views/common/TopicView.h"
#include "packages/mvc/ViewBase.h"
#include "stage/ui/Text.h"
#include "support/ClientTest.h"

namespace battletest {

inline constexpr std::size_t kAwardDialog = 1;

using nlohmann::json;
using testsupport::Reply;

inline constexpr int kPlayer = 7;

// One question whose options carry the codes given; `answer` is the right code.
inline json question(const std::string& text, json answer, std::vector<json> codes) {
    json options = json::array();
    int n = 0;
    for (auto& c : codes) options.push_back({{"content", "选项" + std::to_string(++n)}, {"answerType", c}});
    return {{"topicText", text}, {"options", options}, {"answer", answer}};
}

inline json ok(json data) {
    return {{"code", 200}, {"message", "成功"}, {"data", std::move(data)}};
}
inline json failed(const std::string& message) {
    return {{"code", 500}, {"message", message}};
}

class BattleFixture : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        bootPastLogin(kPlayer);
        GlobalUserItem::instance().token = "tok";
    }

    std::string path(const std::string& p) const { return "/vostrel" + p; }
    void on(const std::string& method, const std::string& p, const json& body) {
        server->on(method, path(p), Reply::json(body));
    }
    std::size_t sent(const std::string& p) const { return server->requestsTo(path(p)).size(); }
    testsupport::RecordedRequest last(const std::string& p) const {
        auto all = server->requestsTo(path(p));
        EXPECT_FALSE(all.empty()) << p;
        return all.empty() ? testsupport::RecordedRequest{} : all.back();
    }

    template <class T>
    std::shared_ptr<T> top() const {
        auto shown = UIHelp::getInstance()->shownViews();
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (auto v = std::dynamic_pointer_cast<T>(*it)) return v;
        return nullptr;
    }
    template <class T>
    std::size_t countShown() const {
        auto shown = UIHelp::getInstance()->shownViews();
        return static_cast<std::size_t>(std::count_if(
            shown.begin(), shown.end(), [](auto& v) { return std::dynamic_pointer_cast<T>(v) != nullptr; }));
    }

    // The option buttons of the question dialog on top, in order.
    std::vector<stage::NodePtr> options() {
        std::vector<stage::NodePtr> out;
        auto dialog = top<TopicView>();
        if (!dialog) return out;
        auto bottom = dialog->getRootNode()->findByName("bottom");
        if (bottom)
            for (auto& c : bottom->getChildren()) out.push_back(c);
        return out;
    }
    void tapNode(const stage::NodePtr& n) {
        auto s = n->getContentSize();
        tapAt(n->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    // Taps option i (from 0) of the dialog on top, a second after the last tap so the cool-down passes.
    bool answer(std::size_t i) {
        auto opts = options();
        if (i >= opts.size()) return false;
        wall += 1;
        director().setWallSeconds(wall);
        tapNode(opts[i]);
        return true;
    }
    static std::string textOf(const stage::NodePtr& n);
    // Closes the award list dialogs that are open; how many there were.
    std::size_t closeAwardLists() {
        std::size_t n = 0;
        for (auto& v : UIHelp::getInstance()->shownViews()) {
            if (v->resourceFilename() != "ui.common.AwardDialog") continue;
            v->removeFromParent();
            ++n;
        }
        return n;
    }

    std::int64_t wall = 1'000'000;
};

inline std::string BattleFixture::textOf(const stage::NodePtr& n) {
    if (auto t = std::dynamic_pointer_cast<stage::ui::Text>(n)) return t->getString();
    return "<none>";
}

}  // namespace battletest
