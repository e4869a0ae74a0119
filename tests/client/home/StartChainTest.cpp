/*
 * Follows the client from its boot to a filled home. The login opens after a delay, shows its
 * button once the progress ends, and sends the request on a tap; the home then asks for the
 * player's details and, when they arrive, for the pets. The tests step the clock to just before
 * and just after each moment, using the delays the views themselves publish. The last test runs
 * the same chain on the development server's data.
 */
#include <nlohmann/json.hpp>

#include "HomeTest.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/LoginView.h"
#include "config.h"
#include "stage/Skeleton.h"
#include "stage/Sprite.h"
#include "support/DevServerData.h"

using namespace hometest;

namespace {

// A null node counts as not visible, so expecting false covers both a hidden node and one that was
// not found.
bool visible(const stage::NodePtr& n) {
    return n && n->isVisibleInTree();
}

TEST_F(HomeTest, LoginOpensAfterTwentyMillisecondsAndItsButtonTwoSecondsLater) {
    giveConsent();
    boot();
    auto h = home();
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->getRootNode()->isVisible());
    // Both moments are counted from the boot: the button is due when the login's delay and then
    // the whole progress have passed.
    const double opens = MainScene::kLoginDelay, ready = opens + LoginView::kProgressSeconds;
    advance(opens - 0.005);
    EXPECT_FALSE(loginView());
    // Moves from 5 ms before the opening to 5 ms after it.
    advance(0.01);
    ASSERT_TRUE(loginView());
    EXPECT_FALSE(find("LoginView/PolicyDialog"));
    EXPECT_TRUE(visible(find("LoginView/progress")));
    EXPECT_TRUE(visible(find("LoginView/loadingbg")));
    EXPECT_FALSE(visible(find("LoginView/loadingbar")));
    EXPECT_FALSE(visible(find("LoginView/btn_login")));

    // The clock stands at opens + 0.005, so this step lands 25 ms before the button is due. The
    // 0.04 advance further down then lands 15 ms after it.
    advance(ready - 0.025 - (opens + 0.005));  // the progress is not over
    EXPECT_FALSE(visible(find("LoginView/btn_login")));
    auto bar = std::dynamic_pointer_cast<stage::ProgressTimer>(find("LoginView/progress"));
    ASSERT_TRUE(bar);
    EXPECT_GT(bar->getPercentage(), 95);
    advance(0.04);
    EXPECT_TRUE(visible(find("LoginView/btn_login")));
    EXPECT_FALSE(visible(find("LoginView/progress")));
    EXPECT_FALSE(visible(find("LoginView/loadingbg")));
    EXPECT_EQ(server->requestCount(), 0u) << "the login waits for its tap";
}

// The client reports the missing files that matter to it itself; the engine's own notice would
// print a line for every click where the sounds are not installed.
TEST_F(HomeTest, StartUpSilencesTheEnginesMissingFileNotices) {
    bootToLoginButton();
    ASSERT_TRUE(click("LoginView/btn_close"));
    ASSERT_TRUE(click("LoginView/exit_dialog/btn_cancel"));
    // Both taps did ask for their sound, so the missing notice checked next is not missing merely
    // because nothing was played.
    EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"sound/click.mp3", "sound/click.mp3"}));
    EXPECT_FALSE(logContains("missing file"));
}

TEST_F(HomeTest, LoginBuildsTheHomeWhichAsksForDetailsThenPets) {
    bootToLoginButton();
    ASSERT_TRUE(click("LoginView/btn_login"));
    // Waits for the request alone instead of settling, because the waiting popup has to be seen
    // before the reply is handled.
    ASSERT_TRUE(server->waitForRequests(1, std::chrono::seconds(5)));
    auto logins = server->requestsTo(path("/login/login"));
    ASSERT_EQ(logins.size(), 1u);
    // The whole body is compared, so an additional field would fail as much as a missing one.
    EXPECT_EQ(*logins[0].json,
              (json{{"account", config::defaultAccount()}, {"pwd", config::loginPassword()}, {"type", 1}}));
    EXPECT_TRUE(popWaitShowing());

    ASSERT_TRUE(settle());
    EXPECT_FALSE(loginView());
    EXPECT_EQ(GlobalUserItem::instance().userInfo.playerId, 10001);
    auto h = home();
    EXPECT_TRUE(h->isBuilt());
    EXPECT_TRUE(h->getRootNode()->isVisible());
    // This is the home before any details: the vip mark is grey, and the buttons, the pet's mark
    // and sp1 to sp5 are hidden.
    EXPECT_TRUE(find("MainScene/vip")->isGrey());
    EXPECT_FALSE(visible(find("MainScene/btn_friend")));
    EXPECT_FALSE(visible(find("MainScene/btn_message")));
    EXPECT_FALSE(visible(find("MainScene/pet_hot")));
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(visible(find("MainScene/sp" + std::to_string(i))));

    // Stops 10 ms short of the delay, where nothing may have been sent; the next advance ends 10
    // ms past it.
    advance(MainScene::kDetailDelay - 0.01);
    EXPECT_EQ(sent("/player/playerDetail"), 0u);
    advance(0.02);
    // The count is a total, so 2 stands for the login and the details.
    ASSERT_TRUE(server->waitForRequests(2, std::chrono::seconds(5)));
    auto detail = server->requestsTo(path("/player/playerDetail"));
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_EQ(detail[0].param("playerId"), "10001");

    ASSERT_TRUE(settle());
    EXPECT_TRUE(logContains("--刷新界面"));
    // The pets are requested without advancing the clock by hand again: handling the details sets
    // it off. Here the player's id travels as a number in the JSON body, while the details request
    // carries it as a text parameter.
    auto pets = server->requestsTo(path("/player/pet/list"));
    ASSERT_EQ(pets.size(), 1u);
    EXPECT_EQ(*pets[0].json, (json{{"playerId", 10001}, {"species", 1}}));
    // the stand-in skeleton that ships draws the dog's first hatched form
    auto pet = std::dynamic_pointer_cast<stage::Skeleton>(find("MainScene/scrollView/pet_item/pet"));
    ASSERT_TRUE(pet);
    EXPECT_EQ(pet->getFileName(), "spine/gou2/gou2.json");
    EXPECT_FALSE(logContains("缺少资源gou2"));
    EXPECT_TRUE(visible(find("MainScene/pet_hot")));
    ASSERT_TRUE(GlobalUserItem::instance().getPlayerPets());
    EXPECT_EQ(*GlobalUserItem::instance().getPlayerPets(), petsData["playerPets"]);
}

// The development server's canned replies carry every field the home reads.
TEST_F(HomeTest, DevelopmentServerDataFillsTheHome) {
    // The replies are replaced before the login, so that the whole chain, the login included, runs
    // on them.
    testsupport::serveDevServerData(*server);
    bootAndLogin();
    EXPECT_EQ(GlobalUserItem::instance().userInfo.playerId, 10001);
    auto texts = visibleTexts();
    EXPECT_TRUE(has(texts, "12.8k"));
    EXPECT_TRUE(has(texts, "学识:356"));
    EXPECT_FALSE(find("MainScene/vip")->isGrey());
    // These five stay hidden until the details arrive, as the test above checks, so seeing them
    // all shows that the details were applied.
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(visible(find("MainScene/sp" + std::to_string(i)))) << i;
    EXPECT_TRUE(visible(find("MainScene/pet_hot")));
    EXPECT_TRUE(find("MainScene/scrollView/pet_item/pet_tap"));
    EXPECT_FALSE(logContains("缺少资源gou2"));
    EXPECT_TRUE(toasts().empty());
    screenshot("home_after_login.png");
}

}  // namespace
