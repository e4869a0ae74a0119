/*
 * Signs in for one day through the client's own screens and checks that the coins paid reach the
 * user data, the home label and the calendar. The fixture puts the development server's handlers
 * on the test's server before the home screen is built, so screens and handlers share one state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Appdf.h"
#include "OutingKeeper.h"
#include "PlayerKeeper.h"
#include "TripKeeper.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/activity/ActivityView.h"
#include "app/views/activity/SignView.h"
#include "stage/ui/ListView.h"
#include "support/ClientTest.h"
#include "support/DevServerData.h"

namespace {
using nlohmann::json;

// The client against the development server's keepers, as the first player: what a person does on
// one screen shows on the others.
class PlayerKeeperClientTest : public testsupport::DevServerDataTest<testsupport::ClientTest> {
protected:
    // The order matters: the trips and outings need the link that servePlayers returns, and the
    // home is built last so that its requests meet these handlers.
    void SetUp() override {
        DevServerDataTest::SetUp();
        bootPastLogin(10001);
        GlobalUserItem::instance().token = "tok";
        auto link = devserver::servePlayers(*server, data);
        devserver::serveTrips(*server, data, link);
        devserver::serveOutings(*server, data, link);
        buildHome();
    }
    // A missing coin field gives -1, which cannot be taken for a balance.
    double coins() const {
        return appdf::getUserDataValue(GlobalUserItem::instance().userDetail, "coin").value_or(-1);
    }
    std::size_t closeAwards() {
        std::size_t n = 0;
        for (auto& v : shown())
            if (v->resourceFilename() == "ui.common.AwardDialog") v->removeFromParent(), ++n;
        return n;
    }
    static bool shows(const stage::NodePtr& n) { return n && n->isVisible(); }
    // Days count from 1 and rows from 0, so day 3 is row 2. Null when the list is not found.
    stage::NodePtr dayCell(const std::shared_ptr<SignView>& sign, int day) {
        auto list = sign->getRootNode()->findAs<stage::ui::ListView>("bg/listview");
        return list ? testsupport::rowInView(list, static_cast<std::size_t>(day - 1))->findByName("item1")
                    : nullptr;
    }
};

TEST_F(PlayerKeeperClientTest, ASignInPaysOnceAndTheHomeShowsTheCoins) {
    ASSERT_EQ(coins(), 12800);
    ASSERT_TRUE(clickNode(find("MainScene/btn_activity")));
    auto menu = top<ActivityView>();
    ASSERT_TRUE(menu);
    advance(0.2);
    ASSERT_TRUE(clickNode(menu->getRootNode()->findPath("bg/btn_sign")));
    settle();
    auto sign = top<SignView>();
    ASSERT_TRUE(sign);
    advance(0.2);
    // Day 3 may be signed for: 150 coins.
    ASSERT_TRUE(tapNode(dayCell(sign, 3)));
    settle();
    settle();
    EXPECT_EQ(closeAwards(), 1u);
    settle();
    // 12800 + 150.
    EXPECT_EQ(coins(), 12950);
    EXPECT_EQ(textOf(find("MainScene/tv_gold")), appdf::getCoinUnit(12950.0));
    // The calendar, read again, shows the day received; a tap on it claims nothing more.
    auto cell = dayCell(sign, 3);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(shows(cell->findByName("Image_2")));
    // The tap's own result is left unchecked; what counts is that no further claim is sent.
    std::size_t before = server->requestsTo(path("/permit/draw")).size();
    tapNode(cell);
    settle();
    EXPECT_EQ(server->requestsTo(path("/permit/draw")).size(), before);
    EXPECT_EQ(coins(), 12950);
}

}  // namespace
