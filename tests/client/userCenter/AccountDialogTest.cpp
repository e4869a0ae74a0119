/*
 * Drives the account dialog through the real home scene against a stub server: typing on the
 * keypad, fetching a code and switching from account 10001 to 10002. SetUp installs the replies,
 * logs in and opens the centre and then the dialog, so each test starts with an empty dialog on
 * screen. The handlers read the fixture's json members when a request arrives, which lets a test
 * change a reply just by assigning a member. Tests that care about timing hold a path on the
 * server, act while the reply is pending and release it. Taps start requests that finish later, so
 * results are read after settle(), and toasts after advance().
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Appdf.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/common/InputView.h"
#include "app/views/userCenter/AccountDialog.h"
#include "app/views/userCenter/UserCenterView.h"
#include "client/home/HomeTest.h"
#include "stage/UserDefault.h"
#include "stage/ui/Text.h"

using namespace hometest;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// Served by the code request, typed by default in typeBoth and searched for in the logs, so one
// value ties the three together.
constexpr const char* kCode = "839201";
constexpr const char* kTokenB = "tok-B-7f3a";

// Logged in as 10001 on this watch; the server also knows 10002, the account moved in by the switch.
// Replies that differ per account are answered by the request's playerId header.
class AccountDialogTest : public HomeTest {
protected:
    // The handlers are installed before bootAndLogin() so that they already answer the requests of
    // the boot. The centre has to open before the dialog, because the dialog's button is in it.
    void SetUp() override {
        HomeTest::SetUp();
        recordB = {{"token", kTokenB}, {"id", 10002}, {"nickname", "小月亮"}, {"sex", 1}, {"vipType", 0},
                   {"coin", 40},       {"vim", 1}};
        server->on("GET", "/vostrel/player/playerDetail", [this](const RecordedRequest& r) {
            return Reply::json(ok(isB(r) ? json{{"coin", 40}, {"score", 2}, {"isVip", 0}} : detailData));
        });
        server->on("POST", "/vostrel/player/pet/list", [this](const RecordedRequest& r) {
            return Reply::json(ok(isB(r) ? json{{"playerPets", json::array({pet(3, 0)})}} : petsData));
        });
        // Account 10001 gets grade 2, shown as 二年级, while 10002 gets whatever centreB holds at the
        // time of the request.
        server->on("GET", "/vostrel/player/getPlayerCenterInfo", [this](const RecordedRequest& r) {
            return Reply::json(ok(isB(r) ? centreB : json{{"grade", {{"grade", 2}}}}));
        });
        server->on("GET", "/vostrel/login/getCode",
                   [this](const RecordedRequest&) { return Reply::json(codeReply); });
        // A null switchReply, which is also what a fresh json holds, means success with recordB.
        // Assigning nullptr therefore brings the normal reply back.
        server->on("POST", "/vostrel/login/codeLogin", [this](const RecordedRequest&) {
            return Reply::json(switchReply.is_null() ? ok(recordB) : switchReply);
        });
        codeReply = ok({{"authCode", kCode}});
        centreB = {{"grade", nullptr}};
        bootAndLogin();
        openCentre();
        openDialog();
    }
    static bool isB(const RecordedRequest& r) { return r.header("playerId") == "10002"; }

    // Pass false when the centre's reply is held, since waiting for the requests to finish would
    // then fail. A failed ASSERT in this helper returns to the test, which goes on running.
    void openCentre(bool wait = true) {
        ASSERT_TRUE(click("MainScene/usercenter"));
        if (wait) {
            ASSERT_TRUE(settle());
        }
        advance(0.2);
    }
    void openDialog() {
        ASSERT_TRUE(click("UserCenterView/bg/btn_1"));
        advance(0.6);
        ASSERT_TRUE(dialog());
    }
    std::shared_ptr<UserCenterView> centre() {
        return std::dynamic_pointer_cast<UserCenterView>(find("UserCenterView"));
    }
    // Null once the dialog has left the scene, so the tests use it both to reach the dialog and to
    // check whether it is still open.
    std::shared_ptr<AccountDialog> dialog() {
        return std::dynamic_pointer_cast<AccountDialog>(find("AccountDialog"));
    }
    stage::NodePtr node(const std::string& p) { return find("AccountDialog/bg/" + p); }
    // Opens the field's keypad, taps the keys ("d" deletes, "b" leaves) and, unless left, OK.
    void type(const std::string& field, const std::string& keys) {
        ASSERT_TRUE(clickNode(node(field)));
        advance(0.2);
        auto pad = find("AccountDialog/InputView");
        ASSERT_TRUE(pad);
        for (char k : keys) {
            // A digit picks the button of that name, so "7" taps Panel/btn7. "9b" taps btn9 and
            // then btn_back.
            std::string name = k == 'd'   ? "Panel/btn_close"
                               : k == 'b' ? "Panel/btn_back"
                                          : "Panel/btn" + std::string(1, k);
            ASSERT_TRUE(tapNode(pad->findPath(name))) << name;
            // Leaves before the OK tap below, as the keypad is gone by then.
            if (k == 'b') return;
        }
        ASSERT_TRUE(tapNode(pad->findPath("Panel/top/btn_ok")));
        advance(0.05);
    }
    // Meant for empty fields: the keypad starts from the field's present text, so typing into a
    // filled field would add to it.
    void typeBoth(const std::string& id = "10002", const std::string& code = kCode) {
        type("btn_account", id);
        type("btn_password", code);
    }
    bool switchTap() { return clickNode(node("btn_change")); }
    // The counting helper takes the path without /vostrel, while server->requestsTo needs the full
    // path.
    std::size_t switches() { return sent("/login/codeLogin"); }
    std::string centreLabel(const std::string& name) { return textOf(find("UserCenterView/bg/" + name)); }
    auto& user() { return GlobalUserItem::instance(); }

    // recordB and centreB hold bare data that the handlers wrap in ok(); codeReply and switchReply
    // hold whole replies, so they can also be failures.
    json recordB, codeReply, centreB, switchReply;
};

TEST_F(AccountDialogTest, EmptyFieldsAreRefusedIdFirst) {
    struct Case {
        std::string id, code;  // keys typed into each field; "" types nothing
        const char* toast;
    } cases[] = {
        {"", "", "请输入账号"},      {"", "55", "请输入账号"},
        {"12", "", "请输入密码"},    {"1d", "7", "请输入账号"},  // every digit deleted, then confirmed: empty
        {"4", "99dd", "请输入密码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id + "/" + c.code);
        // An empty string leaves the field untouched. That differs from "1d", which confirms a
        // text that was typed and then deleted; both must count as empty.
        if (!c.id.empty()) type("btn_account", c.id);
        if (!c.code.empty()) type("btn_password", c.code);
        ASSERT_TRUE(switchTap());
        advance(0.4);
        EXPECT_EQ(toasts().back(), c.toast);
        // Lets the toast run out, so that back() in the next case cannot find this one.
        advance(2.5);
        // Closing and opening again empties both fields for the next case.
        ASSERT_TRUE(clickNode(node("btn_close")));
        openDialog();
    }
    settle();
    // One count for the whole loop: none of the refused taps reached the server.
    EXPECT_EQ(switches(), 0u);
}

TEST_F(AccountDialogTest, FieldsTakeWhatTheKeypadConfirmsAndKeepItWhenLeft) {
    // The leading zeros must survive, so the field holds text and not a number.
    type("btn_account", "0012");
    EXPECT_EQ(textOf(node("btn_account/txt_account")), "0012");
    type("btn_account", "9b");  // left: the field keeps its text
    EXPECT_EQ(dialog()->typedAccount(), "0012");
    EXPECT_EQ(textOf(node("btn_account/txt_account")), "0012");
    // The keypad opens with "0012", and two deletes leave "00".
    type("btn_account", "dd");  // a shorter text replaces it
    EXPECT_EQ(dialog()->typedAccount(), "00");
    type("btn_password", "5");
    EXPECT_EQ(textOf(node("btn_password/txt_password")), "5");
    EXPECT_EQ(dialog()->typedAccount(), "00");
    // the keypad starts from the field's text
    ASSERT_TRUE(clickNode(node("btn_password")));
    advance(0.2);
    EXPECT_EQ(textOf(find("AccountDialog/InputView/Panel/top/txt_num")), "5");
    // while it is open, nothing of the dialog takes a touch
    ASSERT_TRUE(clickNode(node("btn_change")));
    settle();
    EXPECT_EQ(switches(), 0u);
    EXPECT_TRUE(find("AccountDialog/InputView"));
    // a dialog opened again starts empty
    dialog()->removeFromParent();
    openDialog();
    EXPECT_EQ(textOf(node("btn_account/txt_account")), "");
    EXPECT_EQ(dialog()->typedPassword(), "");
}

// Each reply is shown for one tap. A code may be a text, which keeps its zeros as in 004512, or a
// number; a missing, null, empty or record value gives the general error, and a failed reply shows
// its own message.
TEST_F(AccountDialogTest, TheCodeShowsSixSecondsAsPlainDigitsOrNotAtAll) {
    struct Case {
        json reply;
        std::string shown;
    } cases[] = {
        {ok({{"authCode", "004512"}}), "当前密码:004512"},
        {ok({{"authCode", 839201}}), "当前密码:839201"},
        {ok({{"other", 1}}), "网络错误"},
        {ok({{"authCode", nullptr}}), "网络错误"},
        {ok({{"authCode", ""}}), "网络错误"},
        {ok({{"authCode", json::object()}}), "网络错误"},
        {ok(nullptr), "网络错误"},
        {failed("获取失败", 500), "获取失败"},
    };
    std::size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        codeReply = c.reply;
        ASSERT_TRUE(clickNode(node("btn_get_password")));
        ASSERT_TRUE(settle());
        EXPECT_EQ(sent("/login/getCode"), ++asked) << "each tap asks anew";
        auto req = server->requestsTo("/vostrel/login/getCode").back();
        EXPECT_EQ(req.param("playerId"), "10001");
        advance(0.4);
        EXPECT_EQ(toasts().back(), c.shown);
        bool code = c.shown.starts_with("当前密码");
        // 0.4 + 2.3 = 2.7 s after the tap, an ordinary toast is gone and the code is still up. The
        // further 4.0 s make 6.7 s, past the code's six.
        advance(2.3);  // past a 2 s toast
        EXPECT_EQ(toasts().empty(), !code) << "the code stays 6 s";
        advance(4.0);
        EXPECT_TRUE(toasts().empty());
    }
    EXPECT_EQ(dialog()->typedPassword(), "") << "the code is never filled in";
}

TEST_F(AccountDialogTest, ASwitchMovesTheAccountInAndRelabelsEverything) {
    // Gives the first account job places, so that the check for their absence after the switch has
    // something to prove.
    user().setWorkData(json::array({{{"playerHoldId", 900}, {"status", 1}}}));
    // These two marks are checked before the switch because both must have changed after it.
    EXPECT_TRUE(find("MainScene/pet_hot")->isVisible());
    EXPECT_FALSE(find("MainScene/vip")->isGrey());
    logLines.clear();
    typeBoth();
    ASSERT_TRUE(switchTap());
    ASSERT_TRUE(settle());
    // The switch reply sets off further requests for the new account, so a second settle comes
    // before anything is read.
    ASSERT_TRUE(settle());
    ASSERT_EQ(switches(), 1u);
    auto req = server->requestsTo("/vostrel/login/codeLogin").back();
    ASSERT_TRUE(req.json);
    EXPECT_EQ(*req.json, (json{{"playerId", 10001}, {"authPlayerId", "10002"}, {"authCode", kCode}}));
    // The comparison above takes 10001 and 10001.0 as equal, so the integer type needs a check of
    // its own.
    EXPECT_TRUE((*req.json)["playerId"].is_number_integer());
    EXPECT_TRUE((*req.json)["authPlayerId"].is_string());
    EXPECT_TRUE((*req.json)["authCode"].is_string());
    EXPECT_EQ(req.header("token"), "t-1") << "sent as the account on this watch";
    EXPECT_EQ(req.header("playerId"), "10001");

    EXPECT_EQ(user().userInfo.playerId, 10002);
    EXPECT_EQ(user().token, kTokenB);
    EXPECT_FALSE(user().getWorkData()) << "the previous account's job places are gone";
    EXPECT_FALSE(dialog());
    // the details and the centre record of the new account, with its headers
    for (auto path : {"/vostrel/player/playerDetail", "/vostrel/player/getPlayerCenterInfo"}) {
        SCOPED_TRACE(path);
        // back() is the latest request to the path; earlier ones were sent as the first account.
        auto after = server->requestsTo(path).back();
        EXPECT_EQ(after.header("token"), kTokenB);
        EXPECT_EQ(after.header("playerId"), "10002");
        EXPECT_EQ(after.param("playerId"), "10002");
    }
    EXPECT_EQ(centreLabel("tv_account"), "10002");
    EXPECT_EQ(centreLabel("tv_nickname"), "小月亮");
    EXPECT_EQ(centreLabel("tv_grade"), "未设置") << "an account without a grade";
    EXPECT_FALSE(user().userInfo.grade);
    // the home redraws from the new account's details and pets, without a new login
    EXPECT_EQ(server->requestsTo("/vostrel/player/pet/list").back().header("playerId"), "10002");
    EXPECT_TRUE(find("MainScene/vip")->isGrey()) << "a non-member's mark";
    EXPECT_FALSE(find("MainScene/pet_hot")->isVisible());
    EXPECT_EQ(textOf(find("MainScene/tv_gold")), "40");
    // The one login is that of the boot in SetUp.
    EXPECT_EQ(sent("/login/login"), 1u);
    advance(0.4);
    EXPECT_EQ(toasts().front(), "账号切换成功");
}

TEST_F(AccountDialogTest, SwitchingIntoAnAccountWithAGradeShowsItOnceTheRecordArrives) {
    // Grade 0 is a real grade, shown as 学前, and must not be confused with a null grade, shown as
    // 未设置. The centre already on screen is not touched, since centreB is read at the next request.
    centreB = {{"grade", {{"grade", 0}}}};
    EXPECT_EQ(centreLabel("tv_grade"), "二年级");
    server->hold("/vostrel/player/getPlayerCenterInfo");
    typeBoth();
    ASSERT_TRUE(switchTap());
    // The centre request is held, so the wait is short and its result is not checked.
    settle(std::chrono::milliseconds(300));
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
    EXPECT_EQ(centreLabel("tv_grade"), "未设置") << "the grade is cleared first";
    server->release("/vostrel/player/getPlayerCenterInfo");
    ASSERT_TRUE(settle());
    EXPECT_EQ(centreLabel("tv_grade"), "学前");
}

TEST_F(AccountDialogTest, ASuccessWithoutAUsableLoginRecordKeepsTheAccount) {
    struct Case {
        json data;
        // Whether the record is good enough to move the account in: it takes a token that is a
        // non-empty text and an id that is a positive whole number, given as a number or as
        // digits.
        bool switches;
    } cases[] = {
        {{{"id", 10002}}, false},
        {{{"token", ""}, {"id", 10002}}, false},
        {{{"token", 5}, {"id", 10002}}, false},
        {{{"token", "x"}}, false},
        {{{"token", "x"}, {"id", 0}}, false},
        {{{"token", "x"}, {"id", -4}}, false},
        {{{"token", "x"}, {"id", "abc"}}, false},
        {{{"token", "x"}, {"id", "12a"}}, false},
        {{{"token", "x"}, {"id", 10002.5}}, false},
        {{{"token", "x"}, {"id", nullptr}}, false},
        {nullptr, false},
        {json::array(), false},
        {{{"token", "x"}, {"id", "10002"}}, true},  // numeric text counts
        {{{"token", "x"}, {"id", 9007199254740993LL}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        switchReply = ok(c.data);
        if (!dialog()) openDialog();
        // A refused case leaves the dialog open with its texts, so the fields are filled just once
        // until a success closes it. Typing again would lengthen them.
        if (dialog()->typedAccount().empty()) typeBoth("10002", "77");
        ASSERT_TRUE(switchTap());
        ASSERT_TRUE(settle());
        ASSERT_TRUE(settle());
        advance(0.4);
        auto shownToasts = toasts();
        if (c.switches) {
            EXPECT_FALSE(dialog());
            EXPECT_NE(user().userInfo.playerId, 10001);
            EXPECT_EQ(user().token, "x");
            // Of the accepted ids one is a text and one a number; the exact comparison belongs to
            // the number.
            if (c.data["id"].is_number()) {
                EXPECT_EQ(user().userInfo.playerId, 9007199254740993LL) << "exact";
            }
            EXPECT_EQ(shownToasts.front(), "账号切换成功");
            // back to the first account for the next case
            user().switchAccount(loginData, 10001);
        } else {
            // Compares the whole list, so a success toast beside the error would fail as well.
            EXPECT_EQ(shownToasts, std::vector<std::string>{"网络错误"});
            EXPECT_EQ(user().userInfo.playerId, 10001);
            EXPECT_EQ(user().token, "t-1");
            ASSERT_TRUE(dialog()) << "stays open with what was typed";
            EXPECT_EQ(dialog()->typedAccount(), "10002");
            EXPECT_EQ(dialog()->typedPassword(), "77");
            EXPECT_EQ(centreLabel("tv_account"), "10001");
        }
        // Clears the toast, which the whole-list comparison of the next case depends on.
        advance(2.5);
    }
}

TEST_F(AccountDialogTest, AFailedSwitchKeepsEverythingAndFreesTheNextTap) {
    switchReply = failed("密码错误", 6033);
    typeBoth();
    ASSERT_TRUE(switchTap());
    ASSERT_TRUE(settle());
    advance(0.4);
    EXPECT_EQ(toasts(), std::vector<std::string>{"密码错误"});
    EXPECT_EQ(user().userInfo.playerId, 10001);
    EXPECT_EQ(dialog()->typedAccount(), "10002");
    EXPECT_EQ(dialog()->typedPassword(), kCode);
    // Back to the default success. The second tap then sends what is still in the fields, without
    // typing again.
    switchReply = nullptr;
    ASSERT_TRUE(switchTap());
    ASSERT_TRUE(settle());
    EXPECT_EQ(switches(), 2u);
    EXPECT_EQ(user().userInfo.playerId, 10002);
}

TEST_F(AccountDialogTest, ASecondSwitchTapBeforeTheReplySendsAgain) {
    server->hold("/vostrel/login/codeLogin");
    typeBoth();
    ASSERT_TRUE(switchTap());
    // Waits until the first request is at the server, so that the second tap surely comes while it
    // is pending.
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
    ASSERT_TRUE(switchTap());  // past the cool-down
    ASSERT_TRUE(server->waitForHeld(2, std::chrono::seconds(2)));
    server->release("/vostrel/login/codeLogin");
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    EXPECT_EQ(switches(), 2u);
    EXPECT_EQ(user().userInfo.playerId, 10002);
    EXPECT_FALSE(dialog()) << "the first success closes the dialog; the second reply reaches nobody";
}

// Runs twice: first the dialog alone is closed before the reply, then the centre as well. In both
// rounds the late success must change nothing and ask for nothing.
TEST_F(AccountDialogTest, ASwitchReplyAfterTheDialogClosedLeavesThePreviousAccount) {
    for (bool centreOpen : {true, false}) {
        SCOPED_TRACE(centreOpen);
        if (!dialog()) {
            if (!centre()) openCentre();
            openDialog();
        }
        // Differs from the 2 that the centre record brings, so both a cleared and a reloaded grade
        // would show up below.
        user().userInfo.grade = 3;
        server->hold("/vostrel/login/codeLogin");
        typeBoth();
        ASSERT_TRUE(switchTap());
        ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
        ASSERT_TRUE(clickNode(node("btn_close")));
        if (!centreOpen) {
            ASSERT_TRUE(click("UserCenterView/bg/btn_close"));
        }
        // Counted after closing and before the release, so any increase would come from the late
        // reply.
        auto detailsBefore = sent("/player/playerDetail");
        auto centreBefore = sent("/player/getPlayerCenterInfo");
        server->release("/vostrel/login/codeLogin");
        ASSERT_TRUE(settle());
        advance(0.4);
        EXPECT_EQ(user().userInfo.playerId, 10001);
        EXPECT_EQ(user().token, "t-1");
        EXPECT_EQ(user().userInfo.grade, 3);
        EXPECT_EQ(sent("/player/playerDetail"), detailsBefore);
        EXPECT_EQ(sent("/player/getPlayerCenterInfo"), centreBefore);
        EXPECT_TRUE(toasts().empty());
        if (centreOpen) {
            EXPECT_EQ(centreLabel("tv_account"), "10001");
        }
        advance(3);
    }
}

TEST_F(AccountDialogTest, RepliesMadeForThePreviousAccountAreIgnoredAfterTheSwitch) {
    // the first account's centre record and details are still on their way when the switch lands
    centreB = {{"grade", nullptr}};
    // The first account now has grade 6, unlike the 2 of SetUp, so its late record could be told
    // from anything shown before.
    server->on("GET", "/vostrel/player/getPlayerCenterInfo", [this](const RecordedRequest& r) {
        return Reply::json(ok(isB(r) ? centreB : json{{"grade", {{"grade", 6}}}}));
    });
    // The centre opened in SetUp has already had its record. Both views are removed so that
    // opening the centre anew sends a fresh request, which is then held.
    dialog()->removeFromParent();
    centre()->removeFromParent();
    server->hold("/vostrel/player/getPlayerCenterInfo");
    server->hold("/vostrel/player/playerDetail");
    openCentre(false);
    HttpHelp::getPlayInfo();
    // Two requests of the first account, one for the centre record and one for the details, must
    // be pending before the switch starts.
    ASSERT_TRUE(server->waitForHeld(2, std::chrono::seconds(2)));
    advance(5.1);  // the wait indicator closes by itself
    openDialog();
    typeBoth();
    ASSERT_TRUE(switchTap());
    settle(std::chrono::milliseconds(500));
    // Checked before the release: the account has to change while the old replies are still held,
    // or the test would prove nothing.
    EXPECT_EQ(user().userInfo.playerId, 10002);
    server->release("/vostrel/player/getPlayerCenterInfo");
    server->release("/vostrel/player/playerDetail");
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    EXPECT_EQ(centreLabel("tv_grade"), "未设置") << "never the old account's grade";
    EXPECT_FALSE(user().userInfo.grade);
    EXPECT_EQ(appdf::getUserDataValue(user().userDetail, "coin"), 40) << "never the old account's details";
    EXPECT_TRUE(find("MainScene/vip")->isGrey());
}

TEST_F(AccountDialogTest, AShowPetPositionPastTheNewListShowsNoPet) {
    // The new account's list has a single pet, so position 3 lies past its end.
    stage::UserDefault::instance().setIntegerForKey("showpet_index", 3);
    // Drops the lines of the boot, so that the resource message searched for below can only come
    // from the switch.
    logLines.clear();
    typeBoth();
    ASSERT_TRUE(switchTap());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    EXPECT_EQ(user().userInfo.playerId, 10002);
    auto item = find("MainScene/scrollView/pet_item");
    // The item itself has to exist; otherwise the missing pet below could just mean a wrong path.
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->findByName("pet"));
    EXPECT_FALSE(logContains("缺少资源")) << "no pet was even looked for";
}

TEST_F(AccountDialogTest, AWholeCodeAndSwitchRunLogsNoCodeOrToken) {
    logLines.clear();
    ASSERT_TRUE(clickNode(node("btn_get_password")));
    ASSERT_TRUE(settle());
    typeBoth("10002", kCode);
    ASSERT_TRUE(switchTap());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    EXPECT_EQ(user().userInfo.playerId, 10002);
    // With an empty log the loop below would pass without checking anything. The path checked next
    // shows that the switch itself was logged.
    ASSERT_FALSE(logLines.empty());
    EXPECT_TRUE(logContains("/login/codeLogin"));
    for (const auto& line : logLines) {
        EXPECT_EQ(line.find(kCode), std::string::npos) << line;
        EXPECT_EQ(line.find(kTokenB), std::string::npos) << line;
        EXPECT_EQ(line.find("t-1"), std::string::npos) << line;
    }
    // and nothing of it is written down
    for (auto& entry : std::filesystem::recursive_directory_iterator(tempDir)) {
        if (!entry.is_regular_file()) continue;
        // Each file is read whole and as raw bytes, so the digits are found wherever they stand,
        // whatever the format.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(text.find(kCode), std::string::npos) << entry.path();
    }
}

TEST_F(AccountDialogTest, TheRulesCoverTheDialogAndOnlyClose) {
    ASSERT_TRUE(clickNode(node("about")));
    advance(0.6);
    // The rules are added as the dialog's newest child, so they are the last in its list. The cast
    // gives null if something else is there.
    auto rules = std::dynamic_pointer_cast<CommonDialog>(find("AccountDialog")->getChildren().back());
    ASSERT_TRUE(rules);
    EXPECT_TRUE(rules->isScrollMode());
    EXPECT_EQ(rules->txtScrollTitle, "切换规则");
    // Checked first because the next line reads through it.
    ASSERT_TRUE(rules->txtScrollContent);
    EXPECT_NE(rules->txtScrollContent->find("密码"), std::string::npos);
    ASSERT_TRUE(clickNode(rules->btn_confirm));
    advance(0.1);
    // The test's own pointer keeps the node alive after it has left the scene, so its missing
    // parent can still be read.
    EXPECT_FALSE(rules->getParent());
    EXPECT_TRUE(dialog());
    settle();
    EXPECT_EQ(switches(), 0u);
}

}  // namespace
