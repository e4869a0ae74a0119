/*
 * Runs the account screens against a scripted server and checks what each odd reply leaves in the
 * labels, the toasts, the signed-in user and the next requests. Each handler reads a reply member
 * when a request comes in, so a case sets that member, triggers the request through a button or a
 * direct call, and lets the replies arrive before it looks. One centre view and one signed-in
 * account serve the whole list of cases. The case that moves the account to another id therefore
 * stands last, as the others expect 10001.
 */
#include <functional>

#include "AccountFixture.h"
#include "app/views/userCenter/AccountDialog.h"
#include "app/views/userCenter/GradeView.h"
#include "app/views/userCenter/UserCenterView.h"

using namespace accounttest;

namespace {

// Replies of the wrong type on the account screens: texts where numbers are, true, fractions, lists
// where records are, ids past the 64-bit range. The centre, the switch and the grade picker read them
// with the lenient readers, take an id only when it reads exactly, and go on.
class AccountWrongTypesTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        server->on("GET", path("/player/getPlayerCenterInfo"),
                   [this](const RecordedRequest&) { return Reply::json(centreReply); });
        server->on("GET", path("/login/getCode"),
                   [this](const RecordedRequest&) { return Reply::json(codeReply); });
        server->on("POST", path("/login/codeLogin"),
                   [this](const RecordedRequest&) { return Reply::json(switchReply); });
        server->on("POST", path("/player/saveGrade"),
                   [this](const RecordedRequest&) { return Reply::json(saveReply); });
        on("GET", "/player/playerDetail", ok({{"coin", 5}}));
        centreReply = ok({{"grade", {{"grade", 2}}}});
        centre = UIHelp::getInstance()->showLayer<UserCenterView>();
        run();
    }

    std::string label(const std::string& name) { return textOf(in(centre, "bg/" + name)); }
    // Looks the dialog up anew at each call, so it gives null once a successful switch has closed
    // it.
    std::shared_ptr<AccountDialog> dialog() { return top<AccountDialog>(); }
    void openDialog() {
        ASSERT_TRUE(clickNode(in(centre, "bg/btn_1")));
        advance(0.6);
        ASSERT_TRUE(dialog());
    }
    // Types the digits on the field's keypad and confirms them.
    void type(const std::string& field, const std::string& digits) {
        ASSERT_TRUE(clickNode(in(dialog(), "bg/" + field)));
        advance(0.2);
        // One tap per character: "77" taps btn7 twice. The char is made a string of length one, as
        // adding it straight to the literal would move the pointer instead.
        for (char d : digits) ASSERT_TRUE(tap("AccountDialog/InputView/Panel/btn" + std::string(1, d)));
        ASSERT_TRUE(tap("AccountDialog/InputView/Panel/top/btn_ok"));
        advance(0.1);
    }
    // Clicks the button and lets its reply and what follows it arrive.
    void answer(const stage::NodePtr& button) {
        ASSERT_TRUE(clickNode(button));
        ASSERT_TRUE(settle());
        // The second settle is for requests that the first reply sets off, such as the detail and
        // centre fetches after a switch.
        ASSERT_TRUE(settle());
        advance(0.4);
    }
    // A reference, so a case can plant a grade as well as read it. Compared with a number, an
    // empty optional is unequal.
    std::optional<int>& grade() { return GlobalUserItem::instance().userInfo.grade; }
    auto& user() { return GlobalUserItem::instance(); }

    std::shared_ptr<UserCenterView> centre;
    json centreReply, codeReply, switchReply, saveReply;
};

TEST_F(AccountWrongTypesTest, AccountScreensReadWrongTypesLenientlyAndSendNoMadeUpIds) {
    runCases(
        {
            {"centre record: a code as text, true or a fraction, a list or a text where the record is",
             [&] {
                 // The first three rows carry a record, which replaces the planted 4: "3" reads as
                 // 3, while true and 2.5 give no grade. The last three carry nothing that reads as
                 // a record, so 四年级 stays.
                 struct Row {
                     json data;
                     const char* shown;  // with 四年级 learnt before
                 } rows[] = {
                     {{{"grade", {{"grade", "3"}}}}, "三年级"},
                     {{{"grade", {{"grade", true}}}}, "未设置"},
                     {{{"grade", {{"grade", 2.5}}}}, "未设置"},
                     {{{"grade", json::array({{{"grade", 1}}})}}, "四年级"},
                     {{{"grade", "5"}}, "四年级"},
                     {true, "四年级"},
                 };
                 for (const auto& r : rows) {
                     SCOPED_TRACE(r.data.dump());
                     server->clearRequests();
                     // Planted again for each row; otherwise the fourth row would start from the
                     // 未设置 that 2.5 left behind.
                     grade() = 4;
                     centreReply = ok(r.data);
                     centre->getPlayerCenterInfo();
                     ASSERT_TRUE(settle());
                     EXPECT_EQ(last("/player/getPlayerCenterInfo").param("playerId"), "10001");
                     EXPECT_EQ(label("tv_grade"), r.shown);
                 }
             }},
            {"get-code: a code as true, a fraction, the number 0, a list; data a list",
             [&] {
                 openDialog();
                 // The numbers 12.5 and 0 are shown as text, and 0 does not count as missing. true
                 // and a list give no text and end in the error toast.
                 struct Row {
                     json reply;
                     const char* shown;
                 } rows[] = {
                     {ok({{"authCode", true}}), "网络错误"},
                     {ok({{"authCode", 12.5}}), "当前密码:12.5"},
                     {ok({{"authCode", 0}}), "当前密码:0"},
                     {ok({{"authCode", json::array({1})}}), "网络错误"},
                     {ok(json::array({{{"authCode", "1"}}})), "网络错误"},
                 };
                 for (const auto& r : rows) {
                     SCOPED_TRACE(r.reply.dump());
                     server->clearRequests();
                     codeReply = r.reply;
                     answer(in(dialog(), "bg/btn_get_password"));
                     EXPECT_EQ(last("/login/getCode").param("playerId"), "10001");
                     EXPECT_EQ(toasts(), std::vector<std::string>{r.shown});
                     // Toasts are compared as a whole list, so this row's toast needs time to go
                     // before the next row.
                     advance(6.5);
                 }
             }},
            {"switch: login records whose id or token is no id or no text keep the account",
             [&] {
                 openDialog();
                 type("btn_account", "10002");
                 type("btn_password", "77");
                 // Each record spoils one thing. "9223372036854775808" is 2^63, one past the
                 // largest signed 64-bit value, "-5" is a whole number but below zero, and the
                 // last is a good record wrapped in a list.
                 for (json record :
                      {json{{"token", "x"}, {"id", true}}, json{{"token", "x"}, {"id", 10002.5}},
                       json{{"token", "x"}, {"id", {{"id", 10002}}}},
                       json{{"token", "x"}, {"id", "9223372036854775808"}},
                       json{{"token", "x"}, {"id", "-5"}}, json{{"token", true}, {"id", 10002}},
                       json::array({{{"token", "x"}, {"id", 10002}}})}) {
                     SCOPED_TRACE(record.dump());
                     server->clearRequests();
                     switchReply = ok(record);
                     answer(in(dialog(), "bg/btn_change"));
                     // The player's own id goes out as a number, the typed account and code as
                     // text; json equality tells 10002 from "10002".
                     EXPECT_EQ(*last("/login/codeLogin").json,
                               (json{{"playerId", 10001}, {"authPlayerId", "10002"}, {"authCode", "77"}}));
                     EXPECT_EQ(toasts(), std::vector<std::string>{"网络错误"});
                     EXPECT_EQ(user().userInfo.playerId, kPlayer);
                     EXPECT_EQ(user().token, "tok-A");
                     EXPECT_TRUE(dialog());
                     // Nothing is asked for an account that did not move in.
                     EXPECT_EQ(sent("/player/playerDetail") + sent("/player/getPlayerCenterInfo"), 0u);
                     EXPECT_EQ(label("tv_account"), "10001");
                     advance(2.5);
                 }
             }},
            {"grade save: a success whose data is true, a list or a text",
             [&] {
                 for (json data : {json(true), json::array({1}), json("x")}) {
                     SCOPED_TRACE(data.dump());
                     server->clearRequests();
                     saveReply = ok(data);
                     ASSERT_TRUE(clickNode(in(centre, "bg/btn_3")));
                     advance(0.6);
                     auto picker = top<GradeView>();
                     ASSERT_TRUE(picker);
                     answer(in(picker, "bg/ScrollView/Panel_1/btn_grade5"));
                     auto body = *last("/player/saveGrade").json;
                     EXPECT_EQ(body, (json{{"playerId", kPlayer}, {"grade", 5}}));
                     // Checked apart from the body, since json equality treats 10001 and 10001.0
                     // as the same.
                     EXPECT_TRUE(body["playerId"].is_number_integer());
                     EXPECT_EQ(grade(), 5);
                     EXPECT_EQ(label("tv_grade"), "五年级");
                     EXPECT_EQ(toasts(), std::vector<std::string>{"年级设置成功"});
                     EXPECT_FALSE(top<GradeView>());
                     advance(2.5);
                 }
             }},
            {"switch: the largest id as digits, a nickname as a number or true, other fields of wrong kinds",
             [&] {
                 // 9223372036854775807 is 2^63 - 1, which a double would round to 2^63, so the id
                 // must stay whole from the reply to the label and the headers. The nickname 12345
                 // is shown as its digits, true as nothing, and the remaining odd fields must not
                 // stop the switch.
                 struct Row {
                     json record;
                     const char* id;
                     const char* nickname;
                 } rows[] = {
                     {{{"token", "tok-B"},
                       {"id", "9223372036854775807"},
                       {"nickname", 12345},
                       {"sex", "1"},
                       {"vipType", true},
                       {"coin", "abc"},
                       {"vim", 2.5}},
                      "9223372036854775807",
                      "12345"},
                     {{{"token", "tok-C"}, {"id", 10003}, {"nickname", true}, {"coin", json::array()}},
                      "10003",
                      ""},
                 };
                 for (const auto& r : rows) {
                     SCOPED_TRACE(r.record.dump());
                     // A successful switch closes the dialog, so account and code are typed anew
                     // for each row.
                     openDialog();
                     type("btn_account", "10002");
                     type("btn_password", "77");
                     server->clearRequests();
                     switchReply = ok(r.record);
                     centreReply = ok({{"grade", {{"grade", "1"}}}});
                     answer(in(dialog(), "bg/btn_change"));
                     EXPECT_FALSE(dialog());
                     EXPECT_EQ(label("tv_account"), r.id);
                     EXPECT_EQ(label("tv_nickname"), r.nickname);
                     EXPECT_EQ(label("tv_grade"), "一年级");
                     for (const char* p : {"/player/playerDetail", "/player/getPlayerCenterInfo"}) {
                         SCOPED_TRACE(p);
                         // Both fetches must already carry the new id; one sent before the account
                         // moved would still name the old one.
                         EXPECT_EQ(last(p).header("playerId"), r.id);
                     }
                     EXPECT_EQ(last("/player/getPlayerCenterInfo").param("playerId"), r.id);
                     advance(2.5);
                 }
             }},
        },
        [&] {
            // The centre is kept because the cases share it; other views left open could be found
            // by top<>() in a later case.
            for (auto& v : shown())
                if (v != centre) v->removeFromParent();
            advance(3);
        });
}

}  // namespace
