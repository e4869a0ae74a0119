#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "packages/mvc/AppBase.h"
#include "packages/mvc/ViewBase.h"
#include "stage/ui/Text.h"
#include "support/ClientTest.h"

namespace activitytest {

using nlohmann::json;
using testsupport::Reply;

inline constexpr int kPlayer = 7;

inline json ok(json data) {
    return {{"code", 200}, {"message", "成功"}, {"data", std::move(data)}};
}
inline json okWithoutData() {
    return {{"code", 200}, {"message", "成功"}};
}
inline json failed(int code, const std::string& message) {
    return {{"code", code}, {"message", message}};
}

// A screen standing in for an activity, registered under its module name for one test.
class StandInView : public ViewBase {
public:
    static std::shared_ptr<StandInView> create(ViewArgs a = {}) { return build<StandInView>(std::move(a)); }
    std::string module;
};

class StandIns {
public:
    void add(const std::string& module) {
        auto& registry = ViewRegistry::instance();
        const auto* before = registry.find(module);
        replaced_.emplace_back(module, before ? std::optional(*before) : std::nullopt);
        registry.add(module, [module] {
            return ViewFactory([module](ViewArgs a) -> std::shared_ptr<ViewBase> {
                auto v = StandInView::create(std::move(a));
                v->module = module;
                return v;
            });
        });
    }
    ~StandIns() {
        auto& registry = ViewRegistry::instance();
        for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
            if (it->second)
                registry.add(it->first, *it->second);
            else
                registry.remove(it->first);
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<ViewRegistry::Loader>>> replaced_;
};

class ActivityFixture : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        bootPastLogin(kPlayer);
        GlobalUserItem::instance().token = "tok";
        setDetail({{"coin", 500}, {"isVip", 0}});
    }

    // The player's details as the client holds them, and as the detail fetch answers from now on.
    void setDetail(const json& detail) {
        GlobalUserItem::instance().userDetail = detail;
        on("GET", "/player/playerDetail", ok(detail));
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

    std::vector<std::shared_ptr<ViewBase>> shown() const { return UIHelp::getInstance()->shownViews(); }
    template <class T>
    std::shared_ptr<T> top() const {
        auto views = shown();
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (auto v = std::dynamic_pointer_cast<T>(*it)) return v;
        return nullptr;
    }
    // The award pop-ups open now.
    std::vector<std::shared_ptr<ViewBase>> awards() const {
        std::vector<std::shared_ptr<ViewBase>> out;
        for (auto& v : shown())
            if (v->resourceFilename() == "ui.common.AwardDialog") out.push_back(v);
        return out;
    }
    std::size_t closeAwards() {
        auto list = awards();
        for (auto& v : list) v->removeFromParent();
        return list.size();
    }

    // Presses and lifts at the middle of the node; false when it is missing or hidden.
    bool tapNode(const stage::NodePtr& n) {
        if (!n || !n->isVisibleInTree()) return false;
        auto s = n->getContentSize();
        tapAt(n->convertToWorldSpace({s.width / 2, s.height / 2}));
        return true;
    }
    // A click in the next wall-clock second, so the screen's cool-down lets it through.
    bool click(const stage::NodePtr& n) {
        wall += 1;
        director().setWallSeconds(wall);
        return tapNode(n);
    }
    static std::string textOf(const stage::NodePtr& n) {
        if (auto t = std::dynamic_pointer_cast<stage::ui::Text>(n)) return t->getString();
        return "<none>";
    }
    static bool shows(const stage::NodePtr& n) { return n && n->isVisible(); }

    std::int64_t wall = 1'000'000;
};

}  // namespace activitytest
