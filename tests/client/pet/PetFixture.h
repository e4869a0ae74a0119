/*
 * Gives the pet tests a client booted past the login, a fake server scripted by path, tap helpers
 * that go through real touch positions, and a second fixture that opens the pet screen. A test
 * scripts replies with on(), opens a view, presses with click(), lets the replies in with
 * settle(), then counts requests with sent() or reads the newest with last(). The pet screen's
 * detail replies are looked up in maps as each request comes in, so changing a map affects later
 * requests but not earlier ones.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/MyApp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/pet/PetView.h"
#include "packages/mvc/ViewBase.h"
#include "stage/FileUtils.h"
#include "stage/ui/Button.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/ListView.h"
#include "stage/ui/Text.h"
#include "support/ClientTest.h"

namespace pettest {

using nlohmann::json;
using testsupport::Reply;

inline constexpr int kPlayer = 7;

// The envelope of a good reply: code 200 with the payload under `data`. A null payload still
// leaves the `data` key in place.
inline json ok(json data) {
    return {{"code", 200}, {"message", "成功"}, {"data", std::move(data)}};
}
inline json failed(const std::string& message) {
    // A refusal carries its code and message in the body and has no `data` key.
    return {{"code", 500}, {"message", message}};
}

// A screen standing in for one another area builds, registered under its module name for the test.
class ProbeView : public ViewBase {
public:
    static std::shared_ptr<ProbeView> create(ViewArgs a = {}) {
        auto v = build<ProbeView>(std::move(a));
        return v;
    }
    // Copies the opening values, or stores json null when the view was opened without them, so a
    // test can compare either case directly.
    void onCreate(const ViewArgs& a) override { values = a.values ? *a.values : json(); }
    json values;
};

// Holds its registration for as long as it lives, so declare it before the press that opens the
// module and keep it in scope until the test is done with that module.
class StandIn {
public:
    explicit StandIn(std::string module) : module_(std::move(module)) {
        auto& r = ViewRegistry::instance();
        // The earlier loader is copied before addView() registers the probe under the same name,
        // since the pointer leads into the registry itself.
        if (auto* l = r.find(module_)) before_ = *l;
        r.addView<ProbeView>(module_);
    }
    ~StandIn() {
        auto& r = ViewRegistry::instance();
        r.remove(module_);
        // A module that had no loader before is left unregistered again.
        if (before_) r.add(module_, *before_);
    }

private:
    std::string module_;
    std::optional<ViewRegistry::Loader> before_;
};

// The client past the login, player 7, against the fake server.
class PetFixture : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        bootPastLogin(kPlayer);
        GlobalUserItem::instance().token = "tok";
        on("GET", "/player/playerDetail", ok({{"coin", 5}, {"score", 10}}));
    }

    // Tests write paths without the prefix: "/player/pet/list" becomes "/vostrel/player/pet/list".
    // Calls made on `server` directly have to go through this themselves.
    std::string path(const std::string& p) const { return "/vostrel" + p; }
    void on(const std::string& method, const std::string& p, const json& body) {
        server->on(method, path(p), Reply::json(body));
    }
    void on(const std::string& method, const std::string& p, testsupport::FakeGameServer::Handler h) {
        server->on(method, path(p), std::move(h));
    }
    std::size_t sent(const std::string& p) const { return server->requestsTo(path(p)).size(); }
    testsupport::RecordedRequest last(const std::string& p) const {
        auto all = server->requestsTo(path(p));
        EXPECT_FALSE(all.empty()) << p;
        // Having no request is recorded as a failure, and a blank record is returned so the caller
        // can go on without reading the back of an empty list.
        return all.empty() ? testsupport::RecordedRequest{} : all.back();
    }

    void tapNode(const stage::NodePtr& n) {
        auto s = n->getContentSize();
        // The touch is aimed at the node's middle in world space, not handed to the node, so
        // whatever takes touches at that point gets it.
        tapAt(n->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    // A button of `view` by path, pressed in the next wall-clock second so the cool-down lets it by.
    bool click(const std::shared_ptr<ViewBase>& view, const std::string& p) {
        auto n = view ? view->getRootNode()->findPath(p) : nullptr;
        // False means there was nothing to press: no view, no such path, or a hidden node or
        // parent. True says that the tap was sent, not that the button acted on it.
        if (!n || !n->isVisibleInTree()) return false;
        wall += 1;
        director().setWallSeconds(wall);
        tapNode(n);
        return true;
    }
    static std::string textOf(const stage::NodePtr& n) {
        if (auto t = std::dynamic_pointer_cast<stage::ui::Text>(n)) return t->getString();
        return "<none>";
    }
    static std::string pictureOf(const stage::NodePtr& n) {
        if (auto i = std::dynamic_pointer_cast<stage::ui::ImageView>(n)) return i->getPictureName();
        if (auto b = std::dynamic_pointer_cast<stage::ui::Button>(n)) return b->getNormalPicture().name;
        return "<none>";
    }
    // Reads the node's own flag and not its parents', unlike the check in click(). Null counts as
    // not shown.
    static bool shows(const stage::NodePtr& n) { return n && n->isVisible(); }

    // The egg and the first hatched form of every kind, in a data folder of the test's own.
    void addPetSkeletons() {
        auto dir = tempDir / "res";
        std::filesystem::create_directories(dir);
        stage::FileUtils::instance().addSearchPath(dir.string());
        // Has to be set before the skeleton() calls below, which write into this folder.
        res = dir.string() + "/";
        // The three eggs are animations of one shared skeleton, while each hatched form has a
        // skeleton of its own.
        skeleton("dan", {"goudan", "maodan", "konglongdan"});
        for (const char* s : {"gou2", "mao2", "konglong2"}) skeleton(s, {"animation"});
    }
    void skeleton(const std::string& name, std::vector<std::string> animations) {
        testsupport::writeTestSkeleton(res, name, animations);
    }

    std::string res;

    // Grows by one with each click(), so two presses in a test do not share a second.
    std::int64_t wall = 1'000'000;
};

// The pet screen opened on a cached list, its details answered from `details` by id (after `slow`'s
// delay where it names one), with what its tests read of it.
class PetScreenFixture : public PetFixture {
protected:
    void SetUp() override {
        PetFixture::SetUp();
        addPetSkeletons();
        // An id with no entry in `details` is answered with a refusal, and a request without the
        // parameter is looked up as an empty id.
        on("GET", "/player/pet/detail", [this](const testsupport::RecordedRequest& r) {
            std::string id = r.param("playerPetId").value_or("");
            auto it = details.find(id);
            Reply reply = Reply::json(it == details.end() ? failed("没有") : ok(it->second));
            // The count() check comes first because slow[id] alone would insert a zero delay for
            // each id asked.
            if (slow.count(id)) reply.after(slow[id]);
            return reply;
        });
        on("GET", "/player/pet/equip", ok(nullptr));
    }
    std::shared_ptr<PetView> open(const json& list) {
        // The list must be cached before the view is shown, since the screen builds its pages from
        // it. Storing the view in `screen` is what makes node(), visible(), title() and counts()
        // usable.
        GlobalUserItem::instance().setPlayerPets(list);
        screen = UIHelp::getInstance()->showLayer<PetView>();
        advance(0.2);
        settle();
        return screen;
    }
    stage::NodePtr node(const std::string& p) { return screen->getRootNode()->findPath("panel/" + p); }
    bool visible(const std::string& p) { return shows(node(p)); }
    // No pet's panel: nothing to feed, evolve or show, no level, no reminder.
    void expectNoPanel() {
        for (const char* hidden :
             {"btn_feed", "btn_evolution", "btn_show", "layout_info", "img_max", "img_remind"}) {
            SCOPED_TRACE(hidden);
            EXPECT_FALSE(visible(hidden));
        }
    }
    std::string title() { return textOf(node("top/txt_score")); }
    // The material row's counts, in order.
    std::vector<std::string> counts() {
        // Each entry reads as held/needed, such as "3/5".
        std::vector<std::string> out;
        auto list = std::dynamic_pointer_cast<stage::ui::ListView>(node("layout_info/listview"));
        for (std::size_t i = 0; i < list->getItemCount(); ++i)
            out.push_back(textOf(testsupport::rowInView(list, i)->findByName("txt_num")));
        return out;
    }

    // Keyed by the id as text, because that is how it arrives in the request: 501 is found under
    // "501".
    std::map<std::string, json> details;
    std::map<std::string, std::chrono::milliseconds> slow;
    std::shared_ptr<PetView> screen;
};

}  // namespace pettest
