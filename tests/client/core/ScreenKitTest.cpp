/*
 * Drives one screen through the helpers of ViewBase: lookup by path, the fillers, click handling
 * with its cool-down, and closing. The fixture boots the client, shows the screen through UIHelp
 * and taps buttons at their centres, while the screen records whether a tap reached its handler or
 * onClicked. The remaining tests need no client and check how the data is taken out of a reply and
 * how the message names are spelled.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "app/manager/UIHelp.h"
#include "app/manager/UiMessage.h"
#include "packages/mvc/ViewBase.h"
#include "stage/ui/Button.h"
#include "stage/ui/Text.h"
#include "support/ClientTest.h"

using testsupport::ClientTest;

namespace {

// A screen on the shared dialog layout, with its close button and one button bound to a handler.
class KitView : public ViewBase {
public:
    static std::shared_ptr<KitView> create(ViewArgs a = {}) { return build<KitView>(std::move(a)); }
    std::string resourceFilename() const override { return "ui.common.CustomDialog"; }
    void onCreate(const ViewArgs&) override {
        addCloseButton(child("bg/btn_close"));
        // With a handler the tap goes there; the next button is registered without one, so its
        // taps arrive in onClicked.
        addClickListener(child("bg/btn_confirm"), [this] { ++handled; });
        addClickListener(child("bg/btn_cancel"));
    }
    void onClicked(stage::Node* ref, int) override { clicked.push_back(ref->getName()); }
    int handled = 0;
    std::vector<std::string> clicked;
};

class ScreenKitTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        boot();
        view = UIHelp::getInstance()->showLayer<KitView>();
    }
    // The result only says that the node was found, not that the tap had an effect; callers check
    // handled or clicked for that.
    bool tapIn(const std::string& path) {
        auto n = view->child(path);
        if (!n) return false;
        tapAt(n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2}));
        return true;
    }
    std::shared_ptr<KitView> view;
};

TEST_F(ScreenKitTest, TypedLookupFindsByPathAndKindAndEveryFillerToleratesAMissingNode) {
    EXPECT_TRUE(view->child<stage::ui::Button>("bg/btn_close"));
    EXPECT_TRUE(view->child<stage::ui::Text>("bg/txt_title"));
    EXPECT_FALSE(view->child<stage::ui::Text>("bg/btn_close")) << "another kind";
    EXPECT_FALSE(view->child("bg/no_such"));
    EXPECT_FALSE(view->child("no_such/btn_close"));

    ViewBase::setText(view->child("bg/txt_title"), "标题");
    EXPECT_EQ(view->child<stage::ui::Text>("bg/txt_title")->getString(), "标题");
    // The node exists but is a button, so the filler must check the kind as well as null.
    ViewBase::setText(view->child("bg/btn_close"), "not a text");  // no text node: nothing happens
    ViewBase::show(view->child("bg/txt_title"), false);
    EXPECT_FALSE(view->child("bg/txt_title")->isVisible());
    for (auto& missing : {view->child("no_such"), stage::NodePtr{}}) {
        ViewBase::setText(missing, "x");
        ViewBase::show(missing, true);
        ViewBase::setPicture(missing, "a.png", "icon");
    }
}

TEST_F(ScreenKitTest, AHandlerReplacesOnClickedWithTheSameCoolDownAndTheCloseButtonCloses) {
    ASSERT_TRUE(tapIn("bg/btn_confirm"));
    // The wall clock stands still between the two taps, so the second falls within the cool-down
    // and handled stays at 1.
    ASSERT_TRUE(tapIn("bg/btn_confirm"));  // the same whole second
    EXPECT_EQ(view->handled, 1);
    EXPECT_TRUE(view->clicked.empty());
    // The cool-down follows the wall clock, which advance() is not relied on to move, so the test
    // sets it one second on by hand.
    director().setWallSeconds(director().wallSeconds() + 1);
    ASSERT_TRUE(tapIn("bg/btn_cancel"));
    EXPECT_EQ(view->clicked, std::vector<std::string>{"btn_cancel"});

    director().setWallSeconds(director().wallSeconds() + 1);
    ASSERT_TRUE(tapIn("bg/btn_close"));
    advance(0.1);
    EXPECT_FALSE(view->getParent());
    // Leaving the scene is not enough: UIHelp must drop the view from its own list too. The
    // fixture's pointer keeps the view alive for both checks.
    for (auto& shown : UIHelp::getInstance()->shownViews()) EXPECT_NE(shown, view);
}

TEST(ReplyData, IsTheDataFieldOrNull) {
    using nlohmann::json;
    EXPECT_EQ(ViewBase::replyData(json{{"data", {{"a", 1}}}}), (json{{"a", 1}}));
    EXPECT_EQ(ViewBase::replyData(json{{"data", json::array({1})}}), json::array({1}));
    // Covers an empty object, a reply without the field, and replies that are no object at all,
    // including a string that equals the key.
    for (const json& none : {json::object(), json{{"code", 0}}, json(), json::array({1}), json("data")})
        EXPECT_TRUE(ViewBase::replyData(none).is_null()) << none.dump();
}

// A callback that keeps the data takes it out of the reply it holds rather than copying it.
TEST(ReplyData, MovesOutOfAReplyACallbackHolds) {
    using nlohmann::json;
    struct Case {
        json reply, data;
    } cases[] = {
        {{{"code", 200}, {"data", {{"list", json::array({1, 2})}}}}, {{"list", json::array({1, 2})}}},
        {{{"code", 200}}, json()},
        {json::array({1}), json()},
    };
    // The reference must not be const, or the move below would quietly become a copy.
    for (auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        // Moving from a nlohmann value leaves null behind. The const read below therefore finds
        // null after a real move, but would still find the list had it been copied.
        json kept = std::move(ViewBase::replyData(c.reply));
        EXPECT_EQ(kept, c.data);
        EXPECT_TRUE(ViewBase::replyData(std::as_const(c.reply)).is_null());
    }
}

TEST(UiMessage, NamesAreTheBusTexts) {
    const std::pair<const char*, const char*> names[] = {
        {UiMessage::kLoginLogin, "login_login"},       {UiMessage::kRefreshUserInfo, "refreshUserInfo"},
        {UiMessage::kChangeAccount, "change_account"}, {UiMessage::kPlayerHoldList, "player_hold_list"},
        {UiMessage::kLinkLayer, "link_layer"},         {UiMessage::kRefreshPetDetail, "refreshPetDetail"},
    };
    // Compares the characters; EXPECT_EQ on two const char pointers would compare addresses.
    for (auto [name, text] : names) EXPECT_STREQ(name, text);
}

}  // namespace
