/*
 * Opens the user centre from the home and checks its labels against the user data and the scripted
 * centre record. The labels first show what GlobalUserItem already knows, then the fetched record
 * updates the grade. Holding and releasing the reply on the server lets tests look at the screen
 * on both sides of that moment. Further tests follow the policy reader and the grade picker from
 * the centre and back.
 */
#include "app/manager/GlobalUserItem.h"
#include "app/views/common/PolicyDetailView.h"
#include "app/views/userCenter/GradeView.h"
#include "app/views/userCenter/UserCenterView.h"
#include "client/home/HomeTest.h"
#include "stage/ui/Text.h"

using namespace hometest;

namespace {

// The home after a login as 10001 "小星星", the centre opened from its user-centre button.
class UserCenterTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        centreRecord = {{"grade", {{"grade", 2}}}};
        // The handler reads the members when a request arrives, so a test changes the next answer
        // by assigning centreRecord or centreReply, without scripting the path again. Server calls
        // take the full path with /vostrel, whereas sent() takes it without.
        server->on("GET", "/vostrel/player/getPlayerCenterInfo", [this](const testsupport::RecordedRequest&) {
            return testsupport::Reply::json(centreReply.is_null() ? ok(centreRecord) : centreReply);
        });
        server->on("POST", "/vostrel/player/saveGrade", testsupport::Reply::json(ok(nullptr)));
        bootAndLogin();
    }
    // Pass false when the reply is held, so that the labels can be read before it arrives. EXPECT
    // is used because an ASSERT cannot stand in a function that returns a value.
    std::shared_ptr<UserCenterView> openCentre(bool wait = true) {
        EXPECT_TRUE(click("MainScene/usercenter"));
        if (wait) settle();
        advance(0.2);
        return centre();
    }
    // Looks the view up on stage each time, so the result is null once the centre is closed.
    std::shared_ptr<UserCenterView> centre() {
        return std::dynamic_pointer_cast<UserCenterView>(find("UserCenterView"));
    }
    std::string label(const std::string& name) { return textOf(find("UserCenterView/bg/" + name)); }
    std::optional<int>& grade() { return GlobalUserItem::instance().userInfo.grade; }
    std::size_t centreFetches() { return sent("/player/getPlayerCenterInfo"); }

    json centreRecord;
    json centreReply;  // a whole reply instead of the record, when set
};

TEST_F(UserCenterTest, OpensFromTheHomeWithIdNicknameAndTheFetchedGrade) {
    auto c = openCentre();
    ASSERT_TRUE(c);
    EXPECT_EQ(shown().back(), c);
    EXPECT_EQ(label("tv_account"), "10001");
    EXPECT_EQ(label("tv_nickname"), "小星星");
    EXPECT_EQ(label("tv_grade"), "二年级");
    EXPECT_EQ(grade(), 2);
    ASSERT_EQ(centreFetches(), 1u);
    auto req = server->requestsTo("/vostrel/player/getPlayerCenterInfo").back();
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.param("playerId"), "10001");
    EXPECT_EQ(req.header("token"), "t-1");
    ASSERT_TRUE(click("UserCenterView/bg/btn_close"));
    EXPECT_FALSE(centre());
    EXPECT_TRUE(shown().empty()) << "the home is seen again";
}

// The cases fall into three groups. A grade object holding a whole number from 0 to 7, or such a
// number as text, gives its name: "3" reads 三年级. A grade object with anything else inside, such as
// 8, 2.5 or true, or with nothing, reads 未设置 and so replaces the known 四年级. Where there is no
// grade object at all, the known grade stays.
TEST_F(UserCenterTest, TheGradeRowReadsWhatTheCentreRecordSays) {
    struct Case {
        json record;
        std::string shown;  // with 四年级 learnt before the opening
    } cases[] = {
        {{{"grade", {{"grade", 0}}}}, "学前"},
        {{{"grade", {{"grade", 7}}}}, "七年级"},
        {{{"grade", {{"grade", "3"}}}}, "三年级"},
        {{{"grade", json::object()}}, "未设置"},
        {{{"grade", {{"grade", nullptr}}}}, "未设置"},
        {{{"grade", {{"grade", 8}}}}, "未设置"},
        {{{"grade", {{"grade", -1}}}}, "未设置"},
        {{{"grade", {{"grade", 2.5}}}}, "未设置"},
        {{{"grade", {{"grade", true}}}}, "未设置"},
        {{{"grade", {{"grade", "二"}}}}, "未设置"},
        {{{"grade", nullptr}}, "四年级"},
        {json::object(), "四年级"},
        {nullptr, "四年级"},
        {{{"grade", 3}}, "四年级"},
        {{{"grade", json::array({1})}}, "四年级"},
        {json::array(), "四年级"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record.dump());
        grade() = 4;
        centreRecord = c.record;
        // Held before the opening, so the reply cannot overtake the check of the earlier label.
        server->hold("/vostrel/player/getPlayerCenterInfo");
        auto view = openCentre(false);
        ASSERT_TRUE(view);
        EXPECT_EQ(label("tv_grade"), "四年级") << "the grade learnt before, until the reply";
        EXPECT_FALSE(popWaitShowing());
        server->release("/vostrel/player/getPlayerCenterInfo");
        ASSERT_TRUE(settle());
        EXPECT_EQ(label("tv_grade"), c.shown);
        // Taken off the stage so the next round opens a new centre with a fetch of its own.
        view->removeFromParent();
    }
}

TEST_F(UserCenterTest, FirstOpeningReadsUnsetUntilTheReplyAndAFailureKeepsTheLabels) {
    server->hold("/vostrel/player/getPlayerCenterInfo");
    openCentre(false);
    EXPECT_EQ(label("tv_grade"), "未设置");
    server->release("/vostrel/player/getPlayerCenterInfo");
    ASSERT_TRUE(settle());
    EXPECT_EQ(label("tv_grade"), "二年级");
    centre()->removeFromParent();

    // Takes the place of the whole reply, not just the record. The grade 2 learnt from the first
    // opening is still in the user data, which is why the row reads 二年级 although this fetch fails.
    centreReply = failed("服务器忙", 500);
    openCentre();
    advance(0.4);
    EXPECT_EQ(toasts(), std::vector<std::string>{"服务器忙"});
    EXPECT_EQ(label("tv_account"), "10001");
    EXPECT_EQ(label("tv_grade"), "二年级");
    EXPECT_TRUE(centre());
}

TEST_F(UserCenterTest, AReplyAfterTheCentreClosedIsDropped) {
    server->hold("/vostrel/player/getPlayerCenterInfo");
    openCentre(false);
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
    centre()->removeFromParent();
    server->release("/vostrel/player/getPlayerCenterInfo");
    ASSERT_TRUE(settle());
    // The late reply must not reach the user data either, not just the labels of the closed view.
    EXPECT_FALSE(grade().has_value());
}

TEST_F(UserCenterTest, MessagesDoNotRelabelTheCentreAndAMissingNicknameShowsEmpty) {
    GlobalUserItem::instance().userInfo.nickname.reset();
    openCentre();
    EXPECT_EQ(label("tv_nickname"), "");
    GlobalUserItem::instance().userInfo.nickname = "别人";
    // The nickname has changed in the user data and the message goes out, yet the label stays
    // empty; it takes the direct refreshView() call below to bring in the new name.
    refreshDetails(detailData);  // posts "refreshUserInfo"
    EXPECT_EQ(label("tv_nickname"), "");
    centre()->refreshView();
    EXPECT_EQ(label("tv_nickname"), "别人");
}

TEST_F(UserCenterTest, PolicyButtonsOpenTheReaderWithTheirType) {
    openCentre();
    for (auto [button, type] : {std::pair{"btn_ys", "ys"}, std::pair{"btn_user", "user"}}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(click(std::string("UserCenterView/bg/") + button));
        auto reader = std::dynamic_pointer_cast<PolicyDetailView>(shown().back());
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->getType(), type);
        advance(0.6);
        ASSERT_TRUE(click("PolicyDetailView/btn_close"));
        // Closing the reader must uncover the same centre, which the next round then clicks again.
        EXPECT_EQ(shown().back(), centre());
    }
}

TEST_F(UserCenterTest, AGradeSetInThePickerShowsAtOnceAndOnReopening) {
    openCentre();
    ASSERT_TRUE(click("UserCenterView/bg/btn_3"));
    auto picker = std::dynamic_pointer_cast<GradeView>(shown().back());
    ASSERT_TRUE(picker);
    // The picker relabels its opener after a save, so the centre has to be the one it was given.
    EXPECT_EQ(picker->getOpener(), centre());
    advance(0.2);
    ASSERT_TRUE(click("GradeView/bg/ScrollView/Panel_1/btn_grade5"));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(find("GradeView"));
    EXPECT_EQ(label("tv_grade"), "五年级");
    ASSERT_TRUE(click("UserCenterView/bg/btn_close"));

    // The scripted save reply does not alter the record, so the record is brought in line by hand;
    // otherwise the reopening's fetch would deliver grade 2 again.
    centreRecord = {{"grade", {{"grade", 5}}}};
    server->hold("/vostrel/player/getPlayerCenterInfo");
    openCentre(false);
    EXPECT_EQ(label("tv_grade"), "五年级") << "before the reopening's fetch returns";
    server->release("/vostrel/player/getPlayerCenterInfo");
    ASSERT_TRUE(settle());
}

}  // namespace
