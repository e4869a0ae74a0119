#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "packages/mvc/ViewBase.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/Sprite.h"
#include "stage/Touch.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/Text.h"
#include "support/ClientTest.h"
#include "support/Replies.h"
#include "support/StageTest.h"

namespace familytest {

using nlohmann::json;
using testsupport::failed;
using testsupport::has;
using testsupport::ok;

inline constexpr int kPlayer = 7;
// Beyond a double's exact range: it must go back in all its digits.
inline const json kBigId = json::parse("9007199254740993");

// Hears one message as a listener, as the home screen does.
class Ear : public ViewBase {
public:
    explicit Ear(std::string msg) : msg_(std::move(msg)) {}
    void onListenEvent(const std::string& msg, const Json& data) override {
        if (msg == msg_) heard.push_back(data);
    }
    std::vector<json> heard;

private:
    std::string msg_;
};

// The client past the login, with the player's details scripted and pictures the client finds.
class FamilyFixture : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        bootPastLogin(kPlayer);
        GlobalUserItem::instance().token = "tok";
        on("GET", "/player/playerDetail", ok({{"coin", 5}, {"isVip", 0}}));
        auto dir = tempDir / "res";
        std::filesystem::create_directories(dir);
        stage::FileUtils::instance().addSearchPath(dir.string());
        res = dir.string() + "/";
    }

    // The one colour of every picture writePng makes, to find it on the screen.
    static constexpr stage::Color4B kPicture{200, 120, 40, 255};
    void writePng(const std::string& name, int w = 8, int h = 8) {
        std::filesystem::create_directories(std::filesystem::path(res + name).parent_path());
        testsupport::writeSolidPng(res + name, w, h, kPicture);
    }

    template <class T>
    std::shared_ptr<T> open(ViewArgs args = {}) {
        auto v = UIHelp::getInstance()->showLayer<T>(std::move(args));
        settle();
        advance(0.2);
        return v;
    }
    static stage::NodePtr at(const std::shared_ptr<ViewBase>& v, const std::string& p) {
        return v ? v->getRootNode()->findPath(p) : nullptr;
    }
    bool clickIn(const std::shared_ptr<ViewBase>& v, const std::string& p) {
        auto n = at(v, p);
        EXPECT_TRUE(n) << p;
        return n && clickNode(n);
    }
    static std::string pictureOf(const stage::NodePtr& n) {
        if (auto p = std::dynamic_pointer_cast<stage::ui::ImageView>(n)) return p->getPictureName();
        if (auto s = std::dynamic_pointer_cast<stage::Sprite>(n)) return s->getPictureName();
        return "<none>";
    }
    static bool shown(const stage::NodePtr& n) { return n && n->isVisible(); }
    // The query value the last request to the path sent for `key`, as sent.
    std::string sentValue(const std::string& below, const std::string& key) const {
        auto r = last(below);
        auto it = r.query.find(key);
        return it == r.query.end() ? "<none>" : it->second;
    }

    std::shared_ptr<Ear> listen(const std::string& msg) {
        auto ear = std::make_shared<Ear>(msg);
        UIHelp::getInstance()->setListener(ear);
        return ear;
    }
    // A finger pressed at `from`, moved to `to` in steps, and lifted there.
    void drag(stage::Vec2 from, stage::Vec2 to, int steps = 6) {
        director().injectTouch(stage::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            float f = static_cast<float>(i) / static_cast<float>(steps);
            director().injectTouch(stage::TouchPhase::Moved,
                                   {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
            advance(0.016);
        }
        director().injectTouch(stage::TouchPhase::Ended, to);
    }

    std::string res;
};

}  // namespace familytest
