/*
 * Opens screens whose lists hold 20 000 entries and checks that only a bounded number of nodes is
 * alive at once. One parameterized test runs the same steps on each ScreenCase: the case's
 * function scripts the reply or hands the data over, then opens the view, and the test scrolls to
 * the far end and closes it. A second test gives one question 20 000 options and checks which
 * buttons remain. The checks of the first rest on stage::Node::liveCount(), taken before opening,
 * so a handle still held at the end would spoil the last comparison.
 */
#include <functional>
#include <nlohmann/json.hpp>

#include "app/views/activity/LimitVipView.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/TopicView.h"
#include "app/views/family/FamilyDetailView.h"
#include "app/views/knowledge/LearnRecordView.h"
#include "app/views/travel/MatchView.h"
#include "app/views/travel/TitleRewardView.h"
#include "stage/ui/Button.h"
#include "stage/ui/ListView.h"
#include "stage/ui/PageView.h"
#include "support/LoggedInTest.h"

using nlohmann::json;
using testsupport::ok;

namespace {

constexpr std::size_t kLong = 20000;
// Far more than any one screen's rows in view, far fewer than one node for each entry.
constexpr std::size_t kNodesInView = 1500;

// Entries of few fields, so that 20 000 of them stay within the reply bound.
json repeated(const std::function<json(std::size_t)>& entry) {
    json list = json::array();
    for (std::size_t i = 0; i < kLong; ++i) list.push_back(entry(i));
    return list;
}

// One screen to open. The name becomes part of the GoogleTest test name, so it must be unique and
// hold only letters, digits and underscores.
struct ScreenCase {
    const char* name;
    // Scripts the server or hands the list over, and opens the screen.
    using Script = std::function<void(const std::string& path, const Json& envelope)>;
    // Scripts have to be registered before the view is shown, as the screen may ask for its list
    // on opening. A null result ends the test at its first assertion.
    std::function<std::shared_ptr<ViewBase>(const Script&)> open;
    // The list or page view that shows the entries, found on the open screen.
    const char* list;
};

class LongListScreensTest : public testsupport::LoggedInTest,
                            public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LongListScreensTest, ALongListHoldsTheRowsInViewAndClosingGivesEveryNodeBack) {
    const auto& c = GetParam();
    // Time runs before the baseline is taken, so that work left over from login does not shift the
    // count.
    advance(1);
    const std::size_t before = stage::Node::liveCount();
    auto screen =
        c.open([this](const std::string& path, const Json& envelope) { on("GET", path, envelope); });
    ASSERT_TRUE(screen);
    settle();
    advance(1);
    director().render();
    auto list = screen->getRootNode()->findAs<stage::ui::ListView>(c.list);
    ASSERT_TRUE(list);
    // The title pool gives the first entry no page.
    EXPECT_GE(list->getItemCount(), kLong - 1) << (toasts().empty() ? "" : toasts().back());
    // The subtraction is unsigned: a count below the baseline would wrap to a huge number and fail
    // here too.
    EXPECT_LT(stage::Node::liveCount() - before, kNodesInView);

    // The far end shows its entry, and the rows that left are gone.
    auto last = testsupport::rowInView(list, list->getItemCount() - 1);
    // The index is the item count less one: 19999 where every entry has an item, 19998 where the
    // first has none.
    ASSERT_TRUE(last);
    advance(1);
    director().render();
    // Item 0 still counts in getItemCount(), but out of view it has no node to return.
    EXPECT_FALSE(list->getItem(0));
    EXPECT_LT(stage::Node::liveCount() - before, kNodesInView);

    // Leaving the tree is not enough: the screen, list and last row are shared pointers held here,
    // and any of them would keep nodes alive past the count below.
    screen->removeFromParent();
    screen.reset();
    list.reset();
    last.reset();
    advance(1);
    EXPECT_EQ(stage::Node::liveCount(), before);
}

template <class T>
std::shared_ptr<ViewBase> show(ViewArgs args = {}) {
    return UIHelp::getInstance()->showLayer<T>(std::move(args));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LongListScreensTest,
    ::testing::Values(
        ScreenCase{"contest_ranks",
                   [](const ScreenCase::Script& on) {
                       on("/app/rank/list", ok(repeated([](std::size_t i) {
                              return json{{"icon", "rank.png"}, {"currentStar", i % 6}, {"status", 1}};
                          })));
                       return show<MatchView>();
                   },
                   "bg/PageView"},
        ScreenCase{"title_pool",
                   [](const ScreenCase::Script& on) {
                       // Ranks start at 0, so the entry without a page is the one of rank 0, which
                       // leaves 19999 items.
                       on("/app/rank/viweList", ok(repeated([](std::size_t i) {
                              return json{{"rank", i}, {"status", 2}};
                          })));
                       return show<TitleRewardView>();
                   },
                   "bg/PageView"},
        ScreenCase{"equipment_pages",
                   [](const ScreenCase::Script& on) {
                       on("/player/equipage/list", ok(repeated([](std::size_t i) {
                              return json{{"id", i}, {"status", 1}};
                          })));
                       // The list comes from the server; the arguments carry only an index.
                       ViewArgs args;
                       args.values = std::make_shared<Json>(json{{"index", 1}});
                       return show<FamilyDetailView>(std::move(args));
                   },
                   "bg/panel/pageView"},
        ScreenCase{
            "member_tiers",
            [](const ScreenCase::Script&) {
                // No reply is scripted for the list here: the view gets it directly as its data.
                auto tiers = std::make_shared<json>(repeated([](std::size_t i) {
                    return json{{"vipDropId", i}, {"level", 1}, {"status", 1}, {"drops", json::array()}};
                }));
                return show<LimitVipView>(ViewArgs::withData(tiers));
            },
            "bg/listview"},
        ScreenCase{"milestones",
                   [](const ScreenCase::Script& on) {
                       // The long list is one field of the reply, beside the progress, and not the
                       // whole of its data.
                       on("/general/task/record/progress",
                          ok({{"progress", 1},
                              {"progressBOS", repeated([](std::size_t i) {
                                   return json{{"progressId", i}, {"level", i}, {"status", 1}};
                               })}}));
                       return show<LearnRecordView>();
                   },
                   "bg/listview"}),
    [](const auto& info) { return std::string(info.param.name); });

class LongOptionsTest : public testsupport::LoggedInTest {};

TEST_F(LongOptionsTest, OnlyTheLastOptionOfEachPlaceIsMadeAndItAnswers) {
    // Options past the fourth take the lower row's place of their column, over the one before.
    std::vector<json> codes(kLong, json(0));
    // Even indexes fall in the left column. Labels count from one, so index 19998 reads 19999 and
    // is the third button below.
    codes[kLong - 2] = 1;  // the last one of the left column is the right answer
    ViewArgs args;
    args.data = std::make_shared<json>(json::array({testsupport::question("q", 1, codes)}));
    auto topic = show<TopicView>(std::move(args));
    advance(1);
    auto bottom = topic->getRootNode()->findPath("bg/bottom");
    ASSERT_TRUE(bottom);
    std::vector<stage::NodePtr> buttons;
    for (auto& child : bottom->getChildren())
        if (child->isVisible() && std::dynamic_pointer_cast<stage::ui::Button>(child))
            buttons.push_back(child);
    // Indexes 0 and 1 keep the upper row, while 4, 6 and so on replace 2, and 5, 7 and so on
    // replace 3. That leaves 0, 1, 19998 and 19999, in this order among the children.
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(textOf(buttons[2]->findPath("img_txt/txt")), "选项" + std::to_string(kLong - 1));
    EXPECT_EQ(textOf(buttons[3]->findPath("img_txt/txt")), "选项" + std::to_string(kLong));
    ASSERT_TRUE(clickNode(buttons[2]));
    EXPECT_TRUE(buttons[2]->findByName("img")->isVisible()) << "the tapped option shows its mark";
}

}  // namespace
