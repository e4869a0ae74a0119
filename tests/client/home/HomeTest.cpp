/*
 * Supplies the fixture in which fake server routes answer from loginData, detailData and petsData
 * as they stand when a request arrives. A test therefore changes what the client receives by
 * assigning those fields, without registering a route again. The steps build on each other:
 * consent and boot bring up the login button, the login leads on to the details and then the pet
 * list, and a refresh repeats those last two fetches.
 */
#include "HomeTest.h"

#include <filesystem>

#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/LoginView.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/UserDefault.h"
#include "support/StageTest.h"

namespace hometest {

// The parameters are json, not int, so a test can pass a text, null or a record where the client
// expects a number.
json pet(json kind, json form, json red, json upgradeRed) {
    return {{"petId", std::move(kind)},
            {"playerPetId", 5000},
            {"status", 1},
            {"evolutionType", std::move(form)},
            {"redStatus", std::move(red)},
            {"upgradeRedStatus", std::move(upgradeRed)}};
}

void writePng(const std::string& path, int w, int h) {
    testsupport::writeSolidPng(path, w, h, {200, 120, 40, 255});
}

void HomeTest::SetUp() {
    ClientTest::SetUp();
    loginData = {{"token", "t-1"}, {"id", 10001}, {"nickname", "小星星"}, {"sex", 2}, {"vipType", 0},
                 {"coin", 500},    {"vim", 3}};
    detailData = {{"coin", 12800},
                  {"score", 356},
                  {"isVip", 1},
                  {"equipages", json::array({{{"type", 3}, {"model", "fangzi_lan.png"}}})}};
    // The second pet carries one upgrade reminder; the other two carry none.
    petsData = {{"playerPets", json::array({pet(1, 2), pet(2, 1, 0, 1), pet(3, 0)})}};
    server->on("POST", path("/login/login"), [this](const testsupport::RecordedRequest&) {
        return testsupport::Reply::json(ok(loginData));
    });
    server->on("GET", path("/player/playerDetail"), [this](const testsupport::RecordedRequest&) {
        return testsupport::Reply::json(ok(detailData));
    });
    server->on("POST", path("/player/pet/list"), [this](const testsupport::RecordedRequest&) {
        return testsupport::Reply::json(ok(petsData));
    });
}

void HomeTest::giveConsent() {
    stage::UserDefault::instance().setBoolForKey("userpolicy", true);
}

void HomeTest::bootToLoginButton() {
    giveConsent();
    boot();
    advance(MainScene::kLoginDelay + LoginView::kProgressSeconds + 0.05);
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(find("LoginView/btn_login") && find("LoginView/btn_login")->isVisible());
}

void HomeTest::login() {
    ASSERT_TRUE(click("LoginView/btn_login"));
    ASSERT_TRUE(settle());
    advance(MainScene::kDetailDelay + 0.05);
    ASSERT_TRUE(settle());  // the details, then the pet list they ask for
    ASSERT_TRUE(settle());
}

std::shared_ptr<MainScene> HomeTest::home() {
    return std::dynamic_pointer_cast<MainScene>(find("MainScene"));
}

void HomeTest::refreshDetails(const json& detail) {
    detailData = detail;
    HttpHelp::getPlayInfo();
    // The first settle brings the details, the second the pet list that follows from them.
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
}

std::string HomeTest::resourceDir() {
    auto dir = tempDir / "res";
    std::filesystem::create_directories(dir);
    stage::FileUtils::instance().addSearchPath(dir.string());
    // The trailing slash lets callers append a relative file name directly.
    return dir.string() + "/";
}

}  // namespace hometest
