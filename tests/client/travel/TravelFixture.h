/*
 * Gives the travel tests a logged-in client, a wall clock they control and short helpers for
 * scripting replies, counting requests and tapping nodes. SetUp() boots the client and sets the
 * clock, after which a test registers its replies with on(), opens a screen and checks it through
 * sent(), last() and the node helpers. Paths are given without the server's prefix, which path()
 * adds in one place. The clock matters twice: tapIn() moves it on before each tap, and localTime()
 * writes server times relative to it.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "packages/mvc/ViewBase.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/Text.h"
#include "support/ClientTest.h"

namespace traveltest {

using nlohmann::json;
using testsupport::Reply;

inline constexpr int kPlayer = 7;
// Beyond a double's exact range: it must come back in all its digits.
inline const json kTripId = json::parse("9007199254740993");
inline const json kEventId = json::parse("9007199254740995");

// The payload sits under `data`, so ok(nullptr) is a success that carries a null payload.
inline json ok(json data) {
    return {{"code", 200}, {"message", "成功"}, {"data", std::move(data)}};
}
// The failure is told by the code in the body, and there is no `data` key at all.
inline json failed(const std::string& message) {
    return {{"code", 500}, {"message", message}};
}

class TravelFixture : public testsupport::ClientTest {
protected:
    // The base set-up runs first, since the steps after it use what it prepares. The player's
    // details get a standing reply because screens re-read them on their own, for example with a
    // claim.
    void SetUp() override {
        ClientTest::SetUp();
        bootPastLogin(kPlayer);
        GlobalUserItem::instance().token = "tok";
        setWall(wall);
        on("GET", "/player/playerDetail", ok({{"coin", 5}, {"isVip", 0}}));
    }

    std::string path(const std::string& p) const { return "/vostrel" + p; }
    void on(const std::string& method, const std::string& p, const json& body) {
        server->on(method, path(p), Reply::json(body));
    }
    std::size_t sent(const std::string& p) const { return server->requestsTo(path(p)).size(); }
    // With no request recorded this fails the test but does not stop it, and returns an empty
    // record so that the caller can go on.
    testsupport::RecordedRequest last(const std::string& p) const {
        auto all = server->requestsTo(path(p));
        EXPECT_FALSE(all.empty()) << p;
        return all.empty() ? testsupport::RecordedRequest{} : all.back();
    }

    // Keeps the field and the director's clock equal. Changing one alone would make localTime()
    // disagree with the time the screens see.
    void setWall(std::int64_t s) {
        wall = s;
        director().setWallSeconds(s);
    }
    // Moves the wall clock on by a second, so that the next tap passes the click cool-down.
    void nextSecond() { setWall(wall + 1); }

    // A local date-time text `secondsAgo` before the wall clock, as the server writes it.
    std::string localTime(std::int64_t secondsAgo) const {
        // A negative `secondsAgo` gives a time in the future. The text is in the machine's own
        // time zone.
        std::time_t t = static_cast<std::time_t>(wall - secondsAgo);
        std::tm tm{};
        localtime_r(&t, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
        return buf;
    }

    using testsupport::ClientTest::countShown;
    std::size_t countShown(const std::string& layout) const {
        std::size_t n = 0;
        for (auto& v : UIHelp::getInstance()->shownViews())
            if (v->resourceFilename() == layout) ++n;
        return n;
    }
    // Searched from the back, so of several views with the same layout the last one listed is
    // returned.
    std::shared_ptr<ViewBase> topWith(const std::string& layout) const {
        auto shown = UIHelp::getInstance()->shownViews();
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if ((*it)->resourceFilename() == layout) return *it;
        return nullptr;
    }
    // Taps the middle of the node, so a 100 by 40 node is hit at (50, 20) in its own space. A
    // failed ASSERT here leaves this helper but not the test that called it.
    void tapNode(const stage::NodePtr& n) {
        ASSERT_TRUE(n);
        auto s = n->getContentSize();
        tapAt(n->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    // A tap on the node at `p` inside `view`, a second after the last one.
    void tapIn(const std::shared_ptr<ViewBase>& view, const std::string& p) {
        ASSERT_TRUE(view) << p;
        auto n = view->getRootNode()->findPath(p);
        ASSERT_TRUE(n) << p;
        nextSecond();
        tapNode(n);
    }
    // The marker for a missing or non-text node keeps it apart from a text that is empty.
    static std::string textOf(const stage::NodePtr& n) {
        if (auto t = std::dynamic_pointer_cast<stage::ui::Text>(n)) return t->getString();
        return "<none>";
    }
    static std::string pictureOf(const stage::NodePtr& n) {
        if (auto p = std::dynamic_pointer_cast<stage::ui::ImageView>(n)) return p->getPictureName();
        return "<none>";
    }
    // A missing node counts as not shown.
    static bool shown(const stage::NodePtr& n) { return n && n->isVisible(); }

    std::int64_t wall = 1'767'000'000;
};

}  // namespace traveltest
