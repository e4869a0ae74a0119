/*
 * Runs the whole client inside a test, against a local game server and on clocks the test moves by
 * hand. SetUp clears the shared objects, points the client at the server and a folder of its own
 * through environment variables, and starts recording log lines and sounds. A test then boots the
 * app, scripts replies, taps nodes found by path, and reads back requests, texts, toasts and
 * sounds. Requests run in real time, so settle() has to be called before checking what a reply
 * caused; TearDown takes everything apart in an order that keeps the server and log sink until
 * open requests have had time to finish.
 */
#include "support/ClientTest.h"

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>

#include "HttpHelp.h"
#include "Startup.h"
#include "app/common/Toast.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/MainScene.h"
#include "config.h"
#include "packages/mvc/ViewBase.h"
#include "stage/Audio.h"
#include "stage/FileUtils.h"
#include "stage/Host.h"
#include "stage/HttpClient.h"
#include "stage/Label.h"
#include "stage/Log.h"
#include "stage/SpriteFrame.h"
#include "stage/UserDefault.h"
#include "stage/ui/Button.h"
#include "stage/ui/PageView.h"
#include "stage/ui/Text.h"
#include "support/TempDir.h"

namespace testsupport {
namespace fs = std::filesystem;

void ClientTest::SetUp() {
    // These objects are shared by the whole process, so what an earlier test left in them is
    // dropped before anything new is set up.
    auto& d = director();
    d.reset();
    d.getRenderer().dropCachedTextures();
    stage::SpriteFrameCache::instance().clear();
    UIHelp::resetInstance();
    GlobalUserItem::reset();
    HttpHelp::reset();

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = "petwatch-client-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                       std::to_string(::getpid());
    // Parameterised tests have '/' in their names, which would nest folders: suite A/B, test C/0
    // and process 42 give petwatch-client-A_B-C_0-42. The process id keeps test programs running
    // side by side apart.
    for (char& c : leaf)
        if (c == '/' || c == '\\') c = '_';
    tempDir = fs::temp_directory_path() / leaf;
    fs::remove_all(tempDir);
    fs::create_directories(tempDir);

    logLines.clear();
    stage::setLogToStdout(false);
    stage::setLogSink([this](std::string_view l) { logLines.emplace_back(l); });

    // Must exist before the variables are set, as one carries its address; config::reload() in
    // turn must follow them to pick them up.
    server = std::make_unique<FakeGameServer>();
    ::setenv("PETWATCH_SERVER", server->baseUrl().c_str(), 1);
    ::setenv("PETWATCH_WRITABLE_PATH", (tempDir / "writable").c_str(), 1);
    config::reload();
    auto& files = stage::FileUtils::instance();
    files.clearSearchPaths();
    files.setWritablePath((tempDir / "writable").string());
    // Follows setWritablePath(), as a reload before it could not see this test's folder.
    stage::UserDefault::instance().reload();
    stage::Host::install(std::make_unique<stage::DesktopHost>());
    recorder = &stage::Audio::useRecorder();
    d.setWallSeconds(1'000'000);
}

void ClientTest::TearDown() {
    settle(std::chrono::milliseconds(500));
    director().reset();
    app.reset();
    UIHelp::resetInstance();
    server.reset();
    // The sink writes to logLines through `this`, so it has to go before the fixture does.
    stage::setLogSink({});
    stage::setLogToStdout(true);
    std::error_code ec;
    // Given an error code, this does not throw when the folder cannot be removed.
    fs::remove_all(tempDir, ec);
}

void ClientTest::boot() {
    app = startClient();
    ASSERT_TRUE(app) << "start-up failed";
}

// `res` must end in a slash, as the paths are joined as plain strings.
void writeTestSkeleton(const std::string& res, const std::string& name,
                       const std::vector<std::string>& animations) {
    auto doc = nlohmann::json::parse(readTextFile(PETWATCH_TEST_DATA "/spine/pet/pet.json"));
    auto anims = nlohmann::json::object();
    // Reads the idle animation before the whole object is replaced below. "idle" itself is missing
    // from the result unless `animations` names it.
    for (const auto& a : animations) anims[a] = doc["animations"]["idle"];
    doc["animations"] = anims;
    writeTextFile(res + "spine/" + name + "/" + name + ".json", doc.dump());
    writeTextFile(res + "spine/" + name + "/" + name + ".atlas",
                  readTextFile(PETWATCH_TEST_DATA "/spine/pet/pet.atlas"));
}

void ClientTest::closeAll() {
    for (auto& v : UIHelp::getInstance()->shownViews()) v->removeFromParent();
    advance(0.01);
}

void ClientTest::runCases(std::initializer_list<NamedCase> cases, const std::function<void()>& tidy) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the request log starts afresh: logLines and the client's own state carry over, so
        // an earlier case can affect a later one.
        server->clearRequests();
        c.run();
        if (tidy)
            tidy();
        else
            closeAll();
    }
}

void ClientTest::bootPastLogin(std::int64_t playerId) {
    boot();
    // Goes just past the delay, so that the login screen is already open and can be closed;
    // clearing the views sooner would leave it still to come.
    advance(MainScene::kLoginDelay + 0.03);
    for (auto& v : UIHelp::getInstance()->shownViews()) v->removeFromParent();
    server->on("POST", path("/player/pet/list"),
               Reply::json({{"code", 200}, {"data", {{"playerPets", Json::array()}}}}));
    GlobalUserItem::instance().userInfo.playerId = playerId;
}

bool ClientTest::settle(std::chrono::milliseconds limit) {
    auto& http = stage::HttpClient::instance();
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Both counts must be zero, as an answered request may still await delivery. They are
        // checked again each round because a delivered reply can make the client send another
        // request.
        if (http.inFlight() == 0 && http.pendingResults() == 0) return true;
        http.waitForResults(std::chrono::milliseconds(20));
        director().frame(0, false);
    }
    // The last frame may have delivered the rest just as time ran out, so the counts decide and
    // not the deadline.
    return http.inFlight() == 0 && http.pendingResults() == 0;
}

stage::NodePtr ClientTest::find(const std::string& path) {
    auto s = scene();
    return s ? s->findPath(path) : nullptr;
}

bool ClientTest::tap(const std::string& path) {
    return tapNode(find(path));
}

bool ClientTest::tapNode(const stage::NodePtr& node) {
    // True means only that a touch was sent: whether another node covers this one or takes the
    // touch is not checked.
    if (!node || !node->isVisibleInTree()) return false;
    tapAt(middleOf(node));
    return true;
}

void ClientTest::tapAt(stage::Vec2 p) {
    director().injectTouch(stage::TouchPhase::Began, p);
    director().injectTouch(stage::TouchPhase::Ended, p);
}

stage::Vec2 ClientTest::middleOf(const stage::NodePtr& node) {
    auto size = node->getContentSize();
    // Half the size is the centre in the node's own coordinates, (50, 20) for a 100 x 40 node,
    // which the node then converts to world space.
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

void ClientTest::nextSecond() {
    director().setWallSeconds(director().wallSeconds() + 1);
}

bool ClientTest::click(const std::string& path) {
    return clickNode(find(path));
}

bool ClientTest::clickNode(const stage::NodePtr& node) {
    // The second passes even when the node turns out to be missing or hidden.
    nextSecond();
    return tapNode(node);
}

std::vector<std::shared_ptr<ViewBase>> ClientTest::shown() const {
    return UIHelp::getInstance()->shownViews();
}

std::string ClientTest::path(const std::string& below) {
    return std::string(config::CONTEXT_PATH) + below;
}

void ClientTest::on(const std::string& method, const std::string& below, const Json& envelope) {
    server->on(method, path(below), Reply::json(envelope));
}

std::size_t ClientTest::sent(const std::string& below) const {
    return server->requestsTo(path(below)).size();
}

RecordedRequest ClientTest::last(const std::string& below) const {
    auto all = server->requestsTo(path(below));
    EXPECT_FALSE(all.empty()) << "no request to " << below;
    // The failed check above does not stop the function, so an empty record is returned rather
    // than calling back() on an empty list.
    return all.empty() ? RecordedRequest{} : all.back();
}

std::string ClientTest::textOf(const stage::NodePtr& node) {
    auto t = std::dynamic_pointer_cast<stage::ui::Text>(node);
    return t ? t->getString() : "<no text>";
}

namespace {
void collectTexts(stage::Node* n, std::vector<std::string>& out) {
    // A hidden node cuts off everything below it, while an opacity of 0 only leaves out that
    // label's or text's own string; its children are still visited.
    if (!n->isVisible()) return;
    if (auto* l = dynamic_cast<stage::Label*>(n); l && l->getOpacity() > 0 && !l->getString().empty())
        out.push_back(l->getString());
    if (auto* t = dynamic_cast<stage::ui::Text*>(n); t && t->getOpacity() > 0 && !t->getString().empty())
        out.push_back(t->getString());
    if (auto* b = dynamic_cast<stage::ui::Button*>(n); b && !b->getTitleText().empty())
        out.push_back(b->getTitleText());
    for (auto& c : n->getSortedChildren()) collectTexts(c.get(), out);
}
}  // namespace

std::vector<std::string> ClientTest::visibleTexts() {
    std::vector<std::string> out;
    if (auto s = scene()) collectTexts(s.get(), out);
    return out;
}

std::vector<std::string> ClientTest::toasts() {
    std::vector<std::string> out;
    auto s = scene();
    if (!s) return out;
    auto column = s->getChildByName(toast::kColumnName);
    if (!column) return out;
    // Items without such a label are skipped, so the result can be shorter than the column.
    for (auto& item : column->getChildren())
        if (auto l = std::dynamic_pointer_cast<stage::Label>(item->findByName("toast_lab")))
            out.push_back(l->getString());
    return out;
}

bool ClientTest::popWaitShowing() {
    return UIHelp::getInstance()->isPopWaitShowing();
}

bool ClientTest::logContains(std::string_view needle) const {
    return logCount(needle) > 0;
}

std::size_t ClientTest::logCount(std::string_view needle) const {
    // Counts lines, not occurrences: a line holding the needle twice adds 1.
    std::size_t n = 0;
    for (const auto& l : logLines)
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

std::vector<std::string> ClientTest::soundsPlayed() const {
    std::vector<std::string> out;
    for (const auto& s : recorder->played()) out.push_back(s.file);
    return out;
}

void ClientTest::screenshot(const std::string& name) {
    // Draws first, so the picture shows the present state. It goes below the working folder and
    // not into tempDir, which TearDown deletes.
    director().render();
    fs::create_directories("screens");
    director().saveScreenshot("screens/" + name);
}

bool has(const std::vector<std::string>& texts, std::string_view text) {
    // Compares whole strings: "Pet" is not found in a list holding only "Pet list".
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

stage::NodePtr rowInView(const std::shared_ptr<stage::ui::ListView>& list, std::size_t index) {
    if (!list || index >= list->getItemCount()) return nullptr;
    // A row out of view gives null although its index is valid, and only then is the list moved.
    if (list->getItem(index)) return list->getItem(index);
    // A page view would turn back to its current page at its next layout.
    if (auto pages = std::dynamic_pointer_cast<stage::ui::PageView>(list))
        pages->setCurrentPageIndex(static_cast<int>(index));
    else
        list->jumpToItem(index, {0.5f, 0.5f}, {0.5f, 0.5f});
    return list->getItem(index);
}

}  // namespace testsupport
