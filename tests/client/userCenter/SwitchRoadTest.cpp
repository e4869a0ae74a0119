/*
 * Checks an account switch below the screens, on HttpHelp and GlobalUserItem directly. A reply to
 * a request made before the switch must be dropped whatever it says, while later requests are
 * served. The switch itself replaces the user's record and empties the lists kept for the previous
 * account.
 */
#include "AccountFixture.h"
#include "HttpHelp.h"

using namespace accounttest;

namespace {

using SwitchRoadTest = AccountFixture;

// A failure of the previous account (its token no longer counts: 4002) must not end the new
// account's run, and its data must not land anywhere.
TEST_F(SwitchRoadTest, RepliesToRequestsMadeBeforeASwitchReachNobody) {
    struct Case {
        json reply;
    } cases[] = {{ok({{"coin", 1}})}, {failed("下线", 4002)}, {failed("旧账号的错误", 500)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        on("GET", "/player/anything", c.reply);
        server->hold(path("/player/anything"));
        bool called = false;
        HttpHelp::onHttpJsionTable(HttpHelp::HTTP_URL() + "/player/anything", "get", {{"playerId", kPlayer}},
                                   [&called](Json&) { called = true; });
        ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
        // From the second round on the player is 10002 already, so switching to the same id must
        // cut off earlier replies too.
        GlobalUserItem::instance().switchAccount({{"token", "tok-B"}, {"id", 10002}}, 10002);
        // Cleared between switch and release, so the log checks see what the late reply caused:
        // the notice that the account changed, but not the reply's own message.
        logLines.clear();
        server->release(path("/player/anything"));
        ASSERT_TRUE(settle());
        advance(0.5);
        EXPECT_FALSE(called);
        EXPECT_TRUE(toasts().empty());
        EXPECT_TRUE(UIHelp::getInstance()->shownViews().empty()) << "no taken-over dialog";
        EXPECT_TRUE(logContains("账号已切换"));
        EXPECT_FALSE(logContains("旧账号"));
    }
    // a request made after the switch is answered as usual
    bool called = false;
    // The path still answers with the last case's failure, so this also shows that a failed reply
    // reaches its callback when no switch came between.
    HttpHelp::onHttpJsionTable(HttpHelp::HTTP_URL() + "/player/anything", "get", {},
                               [&called](Json&) { called = true; });
    ASSERT_TRUE(settle());
    EXPECT_TRUE(called);
}

TEST_F(SwitchRoadTest, ASwitchTakesTheNewRecordAndForgetsThePreviousAccountsLists) {
    auto& user = GlobalUserItem::instance();
    user.userInfo.grade = 4;
    user.setWorkData(json::array({{{"playerHoldId", 1}}}));
    user.setPlayerPets(json::array({{{"petId", 1}}}));
    user.userDetail = {{"isVip", 1}};
    // The record carries its id as a string and holds no grade: playerId must still be the integer
    // 10002, and the old grade 4 must go instead of staying.
    user.switchAccount({{"token", "tok-B"}, {"id", "10002"}, {"nickname", "小月亮"}}, 10002);
    EXPECT_EQ(user.userInfo.playerId, 10002);
    EXPECT_EQ(user.token, "tok-B");
    EXPECT_EQ(user.userInfo.nickname, "小月亮");
    EXPECT_FALSE(user.userInfo.grade);
    EXPECT_FALSE(user.getWorkData());
    EXPECT_FALSE(user.getPlayerPets());
    EXPECT_EQ(user.userDetail, (json{{"isVip", 1}})) << "replaced by the next details fetch";
}

}  // namespace
