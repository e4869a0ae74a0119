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
#include "support/Replies.h"
#include "support/StandIns.h"

namespace hometest {

using nlohmann::json;
using testsupport::failed;
using testsupport::has;
using testsupport::ok;
using testsupport::StandIns;
using testsupport::StandInView;

json pet(json kind, json form, json red = 0, json upgradeRed = 0);

// Writes a small PNG (for pictures the client should find).
void writePng(const std::string& path, int w = 8, int h = 8);

// The client booted against the fake server with believable replies for the login, the player's
// details and the pet list; taps by node, clicks a second apart.
class HomeTest : public testsupport::ClientTest {
protected:
    void SetUp() override;

    void giveConsent();
    // Boots and runs the login screen's delay and its progress, so the login button shows.
    void bootToLoginButton();
    // Taps the login button and lets the chain run: reply, the details' delay, details, pet list.
    void login();
    void bootAndLogin() {
        bootToLoginButton();
        login();
    }

    std::shared_ptr<MainScene> home();
    stage::NodePtr loginView() { return find("LoginView"); }
    // Posts a fresh "refreshUserInfo" through a details fetch and lets everything arrive.
    void refreshDetails(const json& detail);

    // Extra files the client finds through its search paths (skeletons, furnishing pictures).
    std::string resourceDir();

    json loginData, detailData, petsData;
};

}  // namespace hometest
