#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/manager/UIHelp.h"
#include "app/views/MainScene.h"
#include "packages/mvc/AppBase.h"
#include "packages/mvc/ViewBase.h"
#include "support/ClientTest.h"

namespace hometest {

using nlohmann::json;

json ok(json data);
json failed(int code, const std::string& message);
json pet(json kind, json form, json red = 0, json upgradeRed = 0);

// Writes a small PNG (for pictures the client should find).
void writePng(const std::string& path, int w = 8, int h = 8);

// A screen that stands in for one no area has built yet, registered under a module name.
class StandInView : public ViewBase {
public:
    static std::shared_ptr<StandInView> create(ViewArgs a = {}) { return build<StandInView>(std::move(a)); }
    std::string module;  // the name it was opened under
};

// Registers stand-ins for the test's lifetime, putting back whatever was registered before.
class StandIns {
public:
    void add(const std::string& module);
    ~StandIns();

private:
    std::vector<std::pair<std::string, std::optional<ViewRegistry::Loader>>> replaced_;
};

// The client booted against the fake server with believable replies for the login, the player's
// details and the pet list; taps by node, clicks a second apart.
class HomeTest : public testsupport::ClientTest {
protected:
    void SetUp() override;

    void giveConsent();
    // Boots and runs the 0.02 s delay and the 2 s progress, so the login button shows.
    void bootToLoginButton();
    // Taps the login button and lets the chain run: reply, 0.1 s, details, pet list.
    void login();
    void bootAndLogin() {
        bootToLoginButton();
        login();
    }

    // Presses and lifts at the middle of a node; false when it is missing or hidden.
    bool tapNode(const stage::NodePtr& node);
    // A button click in the next wall-clock second, so the screen's cool-down lets it through.
    bool click(const std::string& path);
    bool clickNode(const stage::NodePtr& node);

    std::shared_ptr<MainScene> home();
    stage::NodePtr loginView() { return find("LoginView"); }
    // Screens on the layer stack, bottom first.
    std::vector<std::shared_ptr<ViewBase>> shown() { return UIHelp::getInstance()->shownViews(); }
    std::size_t requests(const std::string& path) { return server->requestsTo("/vostrel" + path).size(); }
    // Posts a fresh "refreshUserInfo" through a details fetch and lets everything arrive.
    void refreshDetails(const json& detail);

    // Extra files the client finds through its search paths (skeletons, furnishing pictures).
    std::string resourceDir();

    json loginData, detailData, petsData;
};

}  // namespace hometest
