#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "packages/mvc/ViewBase.h"
#include "stage/ui/Text.h"
#include "support/ClientTest.h"

namespace accounttest {

using nlohmann::json;
using testsupport::RecordedRequest;
using testsupport::Reply;

inline constexpr std::int64_t kPlayer = 10001;

inline json ok(json data) {
    return {{"code", 200}, {"message", "成功"}, {"data", std::move(data)}};
}
inline json failed(int code, const std::string& message) {
    return {{"code", code}, {"message", message}};
}

// The client past its login as player kPlayer, with the server's replies scripted per path below the
// context path; clicks land a wall-clock second apart so a screen's cool-down lets them through.
class AccountFixture : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        bootPastLogin(kPlayer);
        auto& user = GlobalUserItem::instance();
        user.token = "tok-A";
        user.userInfo.nickname = "小星星";
    }

    static std::string path(const std::string& p) { return "/vostrel" + p; }
    void on(const std::string& method, const std::string& p, const json& body) {
        server->on(method, path(p), Reply::json(body));
    }
    std::vector<RecordedRequest> sent(const std::string& p) const { return server->requestsTo(path(p)); }
    RecordedRequest last(const std::string& p) const {
        auto all = sent(p);
        EXPECT_FALSE(all.empty()) << p;
        return all.empty() ? RecordedRequest{} : all.back();
    }

    // Presses and lifts at the middle of the node; false when it is missing or hidden.
    bool tapNode(const stage::NodePtr& node) {
        if (!node || !node->isVisibleInTree()) return false;
        auto size = node->getContentSize();
        tapAt(node->convertToWorldSpace({size.width / 2, size.height / 2}));
        return true;
    }
    bool click(const stage::NodePtr& node) {
        director().setWallSeconds(director().wallSeconds() + 1);
        return tapNode(node);
    }
    // A node of a screen's layout.
    static stage::NodePtr in(const std::shared_ptr<ViewBase>& view, const std::string& p) {
        return view && view->getRootNode() ? view->getRootNode()->findPath(p) : nullptr;
    }
    static std::string textOf(const stage::NodePtr& n) {
        auto t = std::dynamic_pointer_cast<stage::ui::Text>(n);
        return t ? t->getString() : "<no text>";
    }

    template <class T>
    std::shared_ptr<T> top() const {
        auto shown = UIHelp::getInstance()->shownViews();
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (auto v = std::dynamic_pointer_cast<T>(*it)) return v;
        return nullptr;
    }
    // Lets open animations end and replies arrive.
    void run() {
        advance(0.6);
        settle();
        advance(0.1);
    }
};

}  // namespace accounttest
