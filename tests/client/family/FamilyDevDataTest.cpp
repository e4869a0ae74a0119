/*
 * Walks one long path through the home, its equipment and the jobs, using the development server's
 * data instead of replies set by the test. Each step taps a control, lets the requests finish and
 * picks up the view now on top, so a step depends on the ones before it. The order also matters
 * for the data: an item is upgraded, another fitted and a third unlocked along the way. Expected
 * numbers such as the score of 120 belong to that data and have to change with it.
 */
#include "FamilyFixture.h"
#include "app/views/KnowledgeView.h"
#include "app/views/common/AnimationView.h"
#include "app/views/common/AwardThreeView.h"
#include "app/views/common/AwardView.h"
#include "app/views/family/EquipDetailView.h"
#include "app/views/family/FamilyDetailView.h"
#include "app/views/family/FamilyView.h"
#include "app/views/travel/TakePetView.h"
#include "app/views/travel/TravelView.h"
#include "app/views/work/WorkDetailView.h"
#include "app/views/work/WorkView.h"
#include "stage/ui/PageView.h"
#include "support/DevServerData.h"

using namespace familytest;

namespace {

// A player reaches every screen of the home and its jobs by taps from the home against the
// development server's data.
class FamilyDevDataTest : public testsupport::DevServerDataTest<FamilyFixture> {
protected:
    // The base prepares the server data first; the home is built afterwards so that it starts on
    // top of that.
    void SetUp() override {
        DevServerDataTest::SetUp();
        buildHome();
    }
    // The click result is saved before waiting, so the caller can assert it after replies and
    // short animations are through. Running on even after a missed click keeps the helper simple;
    // the caller's ASSERT_TRUE stops the test.
    bool clickAt(const std::shared_ptr<ViewBase>& v, const std::string& p) {
        bool ok = clickIn(v, p);
        settle();
        advance(0.3);
        return ok;
    }
    // Counts from 0, while page below counts from 1: turning to index 2 shows page 3.
    void turnTo(const std::shared_ptr<FamilyDetailView>& pages, int index) {
        pages->pageView->scrollToPage(index, 0);
        advance(0.5);
        pages->onPageViewEvent();
    }
    stage::NodePtr page(const std::shared_ptr<FamilyDetailView>& pages, int i) {
        return pages->pageView->getPageByTag(FamilyDetailView::kPageTagBase + i);
    }
    void touch(const stage::NodePtr& n) {
        ASSERT_TRUE(n);
        tapAt(middleOf(n));
        settle();
        advance(0.3);
    }
};

// Every view is asserted before use, because a later step cannot run without the screen that the
// earlier one opened.
TEST_F(FamilyDevDataTest, TheHomeItsEquipmentAndItsJobsFromTheHome) {
    ASSERT_TRUE(clickNode(find("MainScene/btn_knowledge")));
    auto menu = top<KnowledgeView>();
    ASSERT_TRUE(menu);
    advance(0.3);
    ASSERT_TRUE(clickAt(menu, "scrollView/btn_home"));
    auto family = top<FamilyView>();
    ASSERT_TRUE(family);
    EXPECT_EQ(textOf(at(family, "panel/top/title")), "学识:120");
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(shown(at(family, "panel/sp" + std::to_string(n)))) << n;

    // The third slot has four items, and its pages show their own score, 23, not the total of 120.
    ASSERT_TRUE(clickAt(family, "panel/btn3"));
    auto pages = top<FamilyDetailView>();
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->pageView->getItemCount(), 4u);
    EXPECT_EQ(textOf(at(pages, "bg/top/title")), "学识:23");
    screenshot("dev_family_pages.png");

    // The fitted house upgrades.
    touch(page(pages, 1)->findPath("top/img"));
    auto detail = top<EquipDetailView>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(clickAt(detail, "bg/panel/bottom/btn_opeation"));
    EXPECT_TRUE(has(toasts(), "升级成功,学识+5"));
    ASSERT_TRUE(clickAt(detail, "bg/btn_close"));
    EXPECT_FALSE(top<EquipDetailView>());

    // The owned house is short of bricks, and fits.
    turnTo(pages, 1);
    touch(page(pages, 2)->findPath("top/img"));
    detail = top<EquipDetailView>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(clickAt(detail, "bg/panel/bottom/btn_opeation"));
    // The dialog takes the place of the upgrade when material is short. Cancelling removes only
    // the dialog, so the detail has to be closed separately before the page's button can be
    // reached.
    ASSERT_TRUE(detail->getChildByName("material_dialog"));
    ASSERT_TRUE(clickNode(detail->getChildByName("material_dialog")->findByName("btn_cancel")));
    advance(0.1);
    ASSERT_TRUE(clickAt(detail, "bg/btn_close"));
    touch(page(pages, 2)->findPath("btn_opeation"));
    EXPECT_TRUE(has(toasts(), "使用成功 家园已更新"));

    // One not owned yet previews its picture and unlocks here.
    turnTo(pages, 2);
    touch(page(pages, 3)->findPath("top/img"));
    auto preview = top<AnimationView>();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(clickAt(preview, "bg/btn_close"));
    touch(page(pages, 3)->findPath("btn_opeation"));
    // At least one, rather than an exact count, is enough to show that the touch led to an unlock.
    EXPECT_GE(sent("/player/equipage/unlock"), 1u);
    // Closed from the innermost outward, pages, home, then menu, so that the main scene's travel
    // button is free to be clicked.
    ASSERT_TRUE(clickAt(pages, "bg/btn_close"));
    ASSERT_TRUE(clickAt(family, "panel/btn_close"));
    ASSERT_TRUE(clickAt(menu, "btn_close"));

    ASSERT_TRUE(clickNode(find("MainScene/btn_travel")));
    settle();
    auto outings = top<TravelView>();
    ASSERT_TRUE(outings);
    advance(0.3);
    ASSERT_TRUE(clickAt(outings, "ScrollView/btn_work"));
    auto work = top<WorkView>();
    ASSERT_TRUE(work);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(shown(at(work, "bg/btn" + std::to_string(i)))) << i;
    screenshot("dev_work_places.png");

    ASSERT_TRUE(clickAt(work, "bg/btn1"));
    auto job = top<WorkDetailView>();
    ASSERT_TRUE(job);
    // The job is sped up first, as the collect step after it needs a finished job.
    ASSERT_TRUE(clickAt(job, "btn_quick"));
    EXPECT_TRUE(has(toasts(), "加速成功"));
    ASSERT_TRUE(clickAt(job, "btn_collect"));
    auto claim = top<AwardThreeView>();
    ASSERT_TRUE(claim);
    ASSERT_TRUE(clickAt(claim, "btn_one"));
    auto award = top<AwardView>();
    ASSERT_TRUE(award);
    // The award view holds a list, and its first entry must carry the 160 that this job earned.
    EXPECT_EQ((*award->_data)[0]["num"], 160);
    // Taken away directly, without its own closing steps, to uncover the job view for the next
    // click.
    award->removeFromParent();
    ASSERT_TRUE(clickAt(job, "bg/btn_close"));

    // The second place leads to choosing a pet instead of collecting, so the variable is reused
    // for its new detail view.
    ASSERT_TRUE(clickAt(work, "bg/btn2"));
    job = top<WorkDetailView>();
    ASSERT_TRUE(job);
    ASSERT_TRUE(clickAt(job, "btn_add"));
    EXPECT_TRUE(top<TakePetView>());
}

}  // namespace
