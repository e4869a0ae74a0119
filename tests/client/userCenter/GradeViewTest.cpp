#include "AccountFixture.h"
#include "app/views/userCenter/GradeView.h"
#include "app/views/userCenter/Profile.h"

using namespace accounttest;

namespace {

// Stands for the user centre: counts the relabellings the picker asks for.
class CentreStandIn : public ViewBase, public ProfileOpener {
public:
    static std::shared_ptr<CentreStandIn> create(ViewArgs a = {}) {
        return build<CentreStandIn>(std::move(a));
    }
    void refreshView() override { ++refreshed; }
    void getPlayerCenterInfo() override {}
    int refreshed = 0;
};

// A screen without refreshView.
class PlainOpener : public ViewBase {
public:
    static std::shared_ptr<PlainOpener> create(ViewArgs a = {}) { return build<PlainOpener>(std::move(a)); }
};

class GradeViewTest : public AccountFixture {
protected:
    // Saves succeed unless a test scripts the path again. The centre is shown before any picker,
    // so a picker opens on top of it.
    void SetUp() override {
        AccountFixture::SetUp();
        on("POST", "/player/saveGrade", ok(nullptr));
        centre = UIHelp::getInstance()->showLayer<CentreStandIn>();
    }
    // The scene may be null. The picker is also kept in the member that gradeButton and pickerOpen
    // read, so after a second call both speak of the newest picker.
    std::shared_ptr<GradeView> openPicker(std::shared_ptr<ViewBase> scene) {
        ViewArgs args;
        args.scene = scene;
        picker = UIHelp::getInstance()->showLayer<GradeView>(std::move(args));
        advance(0.2);
        return picker;
    }
    stage::NodePtr gradeButton(int n) {
        return in(picker, "bg/ScrollView/Panel_1/btn_grade" + std::to_string(n));
    }
    // The member keeps a closed picker alive, so a non-null pointer does not mean open; having a
    // parent does.
    bool pickerOpen() const { return picker && picker->getParent(); }
    // Hands out a reference, so tests set the global user's grade through it as well as read it.
    // An empty optional means no grade is set, which differs from grade 0.
    std::optional<int>& grade() { return GlobalUserItem::instance().userInfo.grade; }

    std::shared_ptr<CentreStandIn> centre;
    std::shared_ptr<GradeView> picker;
};

// The earlier grades cover unset, lower, higher and equal ones. Button 4 with 7 set, for example,
// must send grade 4 for player 10001 and leave 4 behind.
TEST_F(GradeViewTest, EachButtonSavesItsGradeThenRelabelsTheCentreAndCloses) {
    struct Case {
        int button;
        std::optional<int> before;
    } cases[] = {{0, std::nullopt},
                 {1, 0},
                 {2, std::nullopt},
                 {3, 3},
                 {4, 7},
                 {5, std::nullopt},
                 {6, 1},
                 {7, 7}};  // the grade already set is saved again
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Requests and refreshes are counted per round, so both start from zero before each picker
        // opens.
        server->clearRequests();
        grade() = c.before;
        centre->refreshed = 0;
        openPicker(centre);
        ASSERT_EQ(gradeButton(c.button)->getTag(), GradeView::GRADE_TAG + c.button);
        ASSERT_TRUE(clickNode(gradeButton(c.button)));
        ASSERT_TRUE(settle());
        ASSERT_EQ(sent("/player/saveGrade"), 1u);
        auto body = *last("/player/saveGrade").json;
        EXPECT_EQ(body, (json{{"playerId", kPlayer}, {"grade", c.button}}));
        // nlohmann's == takes 10001 and 10001.0 as equal, so the comparison above cannot tell an
        // integer from a float; this line can.
        EXPECT_TRUE(body["playerId"].is_number_integer());
        EXPECT_EQ(grade(), c.button);
        EXPECT_EQ(centre->refreshed, 1);
        advance(0.4);
        EXPECT_EQ(toasts().back(), "年级设置成功");
        EXPECT_FALSE(pickerOpen());
    }
}

TEST_F(GradeViewTest, AFailedSaveChangesNothingAndTheNextTapSendsAgain) {
    grade() = 2;
    on("POST", "/player/saveGrade", failed("保存失败", 500));
    openPicker(centre);
    ASSERT_TRUE(clickNode(gradeButton(5)));
    ASSERT_TRUE(settle());
    advance(0.4);
    EXPECT_EQ(grade(), 2);
    EXPECT_EQ(centre->refreshed, 0);
    EXPECT_TRUE(pickerOpen());
    EXPECT_EQ(toasts(), std::vector<std::string>{"保存失败"});
    on("POST", "/player/saveGrade", ok(nullptr));
    ASSERT_TRUE(clickNode(gradeButton(6)));
    ASSERT_TRUE(settle());
    // Both taps count here, the failed save and the repeated one, since the requests are not
    // cleared in between.
    EXPECT_EQ(sent("/player/saveGrade"), 2u);
    EXPECT_EQ(grade(), 6);
    EXPECT_FALSE(pickerOpen());
}

TEST_F(GradeViewTest, EveryTapPastTheCoolDownSavesAndTheFirstReplyToArriveWins) {
    grade() = 1;
    // the first save is answered later than the second
    server->on("POST", path("/player/saveGrade"), [](const testsupport::RecordedRequest& r) {
        auto reply = testsupport::Reply::json(ok(nullptr));
        // The answer depends on the body: grade 3 waits 600 ms while grade 4 is answered at once.
        // The reply for 4 therefore closes the picker first, and the one for 3 finds it gone.
        if (r.json && (*r.json)["grade"] == 3) reply.after(std::chrono::milliseconds(600));
        return reply;
    });
    openPicker(centre);
    ASSERT_TRUE(clickNode(gradeButton(3)));
    ASSERT_TRUE(clickNode(gradeButton(4)));  // a second later, while the first is still out
    ASSERT_TRUE(server->waitForRequests(2, std::chrono::seconds(2)));
    EXPECT_EQ(sent("/player/saveGrade"), 2u);
    ASSERT_TRUE(settle());
    advance(0.4);
    EXPECT_EQ(grade(), 4) << "the later reply, for a picker already closed, changes nothing";
    EXPECT_EQ(centre->refreshed, 1);
    EXPECT_EQ(toasts(), std::vector<std::string>{"年级设置成功"});
    EXPECT_FALSE(pickerOpen());
}

TEST_F(GradeViewTest, AReplyAfterThePickerClosedChangesNothingAndCloseAlwaysWorks) {
    grade() = 1;
    server->hold(path("/player/saveGrade"));
    openPicker(centre);
    ASSERT_TRUE(clickNode(gradeButton(3)));
    // Closing before the save has reached the server would not test a late reply, so the test
    // waits until the request is held there.
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(2)));
    ASSERT_TRUE(clickNode(in(picker, "bg/btn_close")));
    EXPECT_FALSE(pickerOpen());
    server->release(path("/player/saveGrade"));
    ASSERT_TRUE(settle());
    advance(0.4);
    EXPECT_EQ(grade(), 1);
    EXPECT_EQ(centre->refreshed, 0);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(GradeViewTest, WithoutARefreshableSceneASaveStillSetsTheGradeAndCloses) {
    auto plain = UIHelp::getInstance()->showLayer<PlainOpener>();
    for (std::shared_ptr<ViewBase> scene : {std::shared_ptr<ViewBase>(plain), std::shared_ptr<ViewBase>()}) {
        // Cleared each round, so the 0 expected below can come from nothing but this round's save;
        // an empty optional is not equal to 0.
        grade().reset();
        openPicker(scene);
        ASSERT_TRUE(clickNode(gradeButton(0)));
        ASSERT_TRUE(settle());
        EXPECT_EQ(grade(), 0);
        EXPECT_FALSE(pickerOpen());
    }
    // The centre from SetUp is still shown, but it was not passed as the scene, so it is not
    // relabelled.
    EXPECT_EQ(centre->refreshed, 0);
}

TEST_F(GradeViewTest, CloseSendsNothing) {
    openPicker(centre);
    ASSERT_TRUE(clickNode(in(picker, "bg/btn_close")));
    settle();
    EXPECT_FALSE(pickerOpen());
    EXPECT_EQ(sent("/player/saveGrade"), 0u);
}

}  // namespace
