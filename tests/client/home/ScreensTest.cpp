/*
 * Opens the small screens that lie over the home and checks what they draw: the service picture,
 * the policy reader, and the friend and message layouts. ServiceTest serves a picture from the
 * test server and hands its address to the client through an environment variable before booting,
 * so its tests can count fetches and choose the reply's status. The remaining tests use HomeTest
 * directly and open their layers through UIHelp, advancing the clock to see each opening animation
 * at its start and at its end.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "HomeTest.h"
#include "app/views/FriendView.h"
#include "app/views/common/MessageView.h"
#include "app/views/common/PolicyDetailView.h"
#include "app/views/common/ServerceView.h"
#include "config.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/Text.h"
#include "support/TempDir.h"

using namespace hometest;

namespace {

class ServiceTest : public HomeTest {
protected:
    // The order counts: the base SetUp comes first because the route and the address below use its
    // server, and the configuration is reloaded after the variable is set but before the boot, so
    // the client starts with the test's address.
    void SetUp() override {
        HomeTest::SetUp();
        auto png = (tempDir / "kefu.png").string();
        writePng(png, 32, 32);
        picture = testsupport::readTextFile(png);
        // The reply is built when a request arrives, so a status changed in the middle of a test
        // applies to the next fetch.
        server->on("GET", "/files/kefu.png", [this](const testsupport::RecordedRequest&) {
            return testsupport::Reply::text(picture, status, "image/png");
        });
        ::setenv("PETWATCH_SERVICE_PICTURE", server->url("/files/kefu.png").c_str(), 1);
        config::reload();
        bootAndLogin();
    }
    void TearDown() override {
        ::unsetenv("PETWATCH_SERVICE_PICTURE");
        // Reloading after the variable is gone keeps this server's address from leaking into later
        // tests of the same process.
        config::reload();
        HomeTest::TearDown();
    }
    // Gives null when the node is missing or is no image view. A missed click is recorded with
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<stage::ui::ImageView> openService() {
        EXPECT_TRUE(click("MainScene/btn_kefu"));
        return std::dynamic_pointer_cast<stage::ui::ImageView>(find("ServerceView/img"));
    }

    // Bytes of the PNG written in SetUp, sent as the reply's body.
    std::string picture;
    int status = 200;
};

TEST_F(ServiceTest, FetchesThePictureOnceAndShowsTheCachedCopyAfterwards) {
    auto img = openService();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->getPictureName(), "main/img_kefu.png") << "the shipped picture until it arrives";
    EXPECT_EQ(img->getContentSize(), (stage::Size{320, 320}));
    EXPECT_FLOAT_EQ(img->getScale(), 0.9f);
    auto texts = visibleTexts();
    EXPECT_TRUE(has(texts, "客服"));
    ASSERT_TRUE(settle());
    EXPECT_NE(img->getPictureName().find("/remote/"), std::string::npos);
    // The served PNG is 32 by 32, yet the view keeps its 320 by 320 box after the swap.
    EXPECT_EQ(img->getContentSize(), (stage::Size{320, 320}));
    EXPECT_EQ(server->requestsTo("/files/kefu.png").size(), 1u);
    advance(0.2);
    screenshot("customer_service.png");

    ASSERT_TRUE(click("ServerceView/btn_close"));
    EXPECT_FALSE(find("ServerceView"));
    // This is a new opening, and the picture is checked before settle, so the name can only come
    // from the copy fetched earlier. The request count staying at 1 confirms it.
    img = openService();
    EXPECT_NE(img->getPictureName().find("/remote/"), std::string::npos) << "shown at once from the cache";
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->requestsTo("/files/kefu.png").size(), 1u);
}

TEST_F(ServiceTest, AFailedFetchKeepsTheShippedPictureAndTriesAgainNextTime) {
    // Set before the opening, because opening the screen is what starts the fetch.
    status = 404;
    auto img = openService();
    ASSERT_TRUE(settle());
    EXPECT_EQ(img->getPictureName(), "main/img_kefu.png");
    EXPECT_TRUE(logContains("loadTextureFromURL down failed"));
    EXPECT_TRUE(toasts().empty());
    ASSERT_TRUE(click("ServerceView/btn_close"));
    status = 200;
    img = openService();
    ASSERT_TRUE(settle());
    // One failed fetch and one good one make 2, so a failure is not remembered as a result.
    EXPECT_EQ(server->requestsTo("/files/kefu.png").size(), 2u);
    EXPECT_NE(img->getPictureName().find("/remote/"), std::string::npos);
}

TEST_F(HomeTest, PolicyReaderShowsTheTextItsTypeNames) {
    giveConsent();
    boot();
    // Lets the login's delay run out first, so the login does not open over the reader during the
    // advance below.
    advance(MainScene::kLoginDelay + 0.03);
    struct Case {
        json type;
        const char* title;
        float height;
    };
    // Only the exact text "user" picks the user agreement. "USER" and an absent type both fall
    // back to the privacy policy and its 1600 point text area.
    for (const Case& c : {Case{"user", "用户协议", 1950}, Case{"ys", "隐私政策", 1600},
                          Case{"USER", "隐私政策", 1600}, Case{nullptr, "隐私政策", 1600}}) {
        SCOPED_TRACE(c.type.dump());
        ViewArgs args;
        // The null case leaves the arguments without any values at all, rather than passing a null
        // type.
        if (!c.type.is_null()) args.values = std::make_shared<Json>(json{{"type", c.type}});
        auto reader = UIHelp::getInstance()->showLayer<PolicyDetailView>(args);
        EXPECT_FLOAT_EQ(reader->getRootNode()->getScale(), 0.7f) << "the whole layout pops";
        advance(0.6);
        EXPECT_FLOAT_EQ(reader->getRootNode()->getScale(), 1);
        EXPECT_EQ(textOf(reader->getRootNode()->findByName("txt_title")), c.title);
        auto text =
            std::dynamic_pointer_cast<stage::ui::Text>(reader->getRootNode()->findByName("txt_content"));
        EXPECT_EQ(text->getTextAreaSize(), (stage::Size{298, c.height}));
        EXPECT_EQ(shown().back(), reader);
        ASSERT_TRUE(clickNode(reader->getRootNode()->findByName("btn_close")));
        EXPECT_NE(shown().back(), reader);
    }
}

TEST_F(HomeTest, FriendAndMessageScreensShowTheirLayouts) {
    bootAndLogin();
    auto friends = UIHelp::getInstance()->showLayer<FriendView>();
    auto bg = friends->getRootNode()->getChildByName("bg");
    EXPECT_FLOAT_EQ(bg->getPositionX(), director().getVisibleSize().width) << "slides in from the right";
    advance(0.2);
    EXPECT_FLOAT_EQ(bg->getPositionX(), 0);
    recorder->clear();
    for (auto b : {"btn_close", "btn_remove", "btn_travel", "btn_prev", "btn_next", "btn_search"})
        ASSERT_TRUE(clickNode(bg->findByName(b))) << b;
    EXPECT_EQ(shown().back(), friends) << "nothing closes it";
    EXPECT_EQ(textOf(bg->findByName("txt_name")), "名字7个字");
    EXPECT_EQ(textOf(bg->findByName("score")), "学识0");
    EXPECT_FALSE(bg->findByName("img_hot")->isVisible());
    screenshot("friend.png");
    // Taken off by hand because its buttons leave it open; the empty stack expected at the end of
    // the test depends on it.
    friends->removeFromParent();

    auto messages = UIHelp::getInstance()->showLayer<MessageView>();
    advance(0.2);
    auto list = messages->getRootNode()->findByName("list_message");
    EXPECT_EQ(list->getContentSize(), (stage::Size{300, 270}));
    auto templ = messages->getRootNode()->findByName("item_message");
    EXPECT_LT(templ->getBoundingBox().maxX(), 0) << "the entry template stays out of view";
    auto texts = visibleTexts();
    // An entry built in the list from the template would repeat its text and make the count 2.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "用戶不知道"), 1)
        << "the template alone, nothing in the list";
    ASSERT_TRUE(clickNode(messages->getRootNode()->findByName("btn_close")));
    EXPECT_TRUE(shown().empty());
}

}  // namespace
