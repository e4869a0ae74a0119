/*
 * Opens the reward dialog with the one-fold and three-fold buttons and checks its two panels, the
 * membership rule, the requests it sends and its slide-in. Apart from the job-place test, the
 * tests go through open(), whose "cb" callback stores the chosen multiple in `taken` and notes
 * whether the detail request was already waiting. Tests then tap buttons and compare `taken`, the
 * toasts, the server's log and whether the dialog still runs. A second tap within the same whole
 * second gives just the click sound, so tests that tap again move on with nextSecond() first.
 */
#include <gmock/gmock.h>

#include <optional>

#include "DialogTest.h"
#include "app/views/common/AwardThreeView.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/Text.h"

using dialogtest::DialogTest;

namespace {

class AwardThreeViewTest : public DialogTest {
protected:
    // Opens the dialog as the tower and job-place screens do; `type` absent when not given.
    std::shared_ptr<AwardThreeView> open(JsonPtr data, std::optional<Json> type, bool withCallback = true) {
        ViewArgs args = ViewArgs::withData(std::move(data));
        // Without a type, `values` is left unset, so the dialog has to cope with no values record
        // at all, not just with a record that lacks the key.
        if (type) args.values = std::make_shared<Json>(Json{{"type", *type}});
        if (withCallback)
            args.callbacks["cb"] = [this](const Json& takeNumber) {
                // The lambda captures the fixture, so the dialog's callback must not run after the
                // test object is gone.
                taken.push_back(takeNumber);
                // The flag is sticky: once the wait sign was up during a callback it stays true,
                // and a later, well-ordered call cannot hide that. Loops must reset it for each
                // case.
                detailAskedBeforeCallback = detailAskedBeforeCallback || popWaitShowing();
            };
        return UIHelp::getInstance()->showLayer<AwardThreeView>(std::move(args), LayerZIndex::Dialog);
    }
    // Coin rewards come in the shown form already, with `icon` and `num`; dayDrops() uses `code`
    // and `value`, which the dialog has to rewrite.
    static JsonPtr coinItem(int realized) {
        return list(Json::array({{{"icon", "icon_jinbi.png"}, {"num", realized}}}));
    }
    static JsonPtr dayDrops() {
        return list(Json::array({{{"code", "icon_book.png"}, {"value", 5}, {"name", "知识书"}},
                                 {{"code", "icon_food.png"}, {"value", 2}, {"name", "宠物粮"}}}));
    }
    // Takes Json rather than a number because the tier may arrive as a number, as text or as null,
    // and the dialog must judge all three.
    void setMember(const Json& isVip) { GlobalUserItem::instance().initDetail(Json{{"isVip", isVip}}); }
    static std::string textAt(const std::shared_ptr<AwardThreeView>& v, const std::string& path) {
        return textOf(at(v, path));
    }
    static stage::NodePtr at(const std::shared_ptr<AwardThreeView>& v, const std::string& path) {
        return v->getRootNode()->findPath(path);
    }
    std::vector<Json> taken;
    bool detailAskedBeforeCallback = false;
};

TEST_F(AwardThreeViewTest, TypeChoosesThePanel) {
    struct Case {
        const char* what;
        std::optional<Json> type;
        // True expects Panel_2, the coin panel; false expects Panel_1, the goods panel.
        bool coins;
    };
    // Goods is the fallback: a missing type, the unknown number 3 and the text "coins" all end
    // there. The text "1" is read as a number and picks the coin panel.
    const Case cases[] = {
        {"TYPE_COINS", Json(AwardThreeView::TYPE_COINS), true},
        {"TYPE_GOODS", Json(AwardThreeView::TYPE_GOODS), false},
        {"absent", std::nullopt, false},
        {"another number", Json(3), false},
        {"a text that is no number", Json("coins"), false},
        {"a numeric text", Json("1"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The data follows the expected panel, so each panel is filled with the kind of record it
        // is meant to show.
        auto v = open(c.coins ? coinItem(120) : dayDrops(), c.type);
        EXPECT_EQ(at(v, "bg/Panel_2")->isVisible(), c.coins);
        EXPECT_EQ(at(v, "bg/Panel_1")->isVisible(), !c.coins);
        auto texts = textsUnder(v);
        // Counting exactly one caption, instead of just finding it, also catches a caption that
        // appears twice.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), c.coins ? "当前可领取" : "当前可获得"), 1);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "VIP可用"), 1);
        v->removeFromParent();
    }
}

TEST_F(AwardThreeViewTest, CoinPanelShowsTheBareAmountAndItsIcon) {
    auto v = open(coinItem(120), Json(AwardThreeView::TYPE_COINS));
    EXPECT_EQ(textAt(v, "Panel_2/txt_coin"), "120");
    auto icon = v->getRootNode()->findAs<stage::ui::ImageView>("Panel_2/Image_1");
    // The picture name is the record's icon with the folder "icon/" put before it. The log names
    // the bare icon, and one entry means the lookup was reported once.
    EXPECT_EQ(icon->getPictureName(), "icon/icon_jinbi.png");
    EXPECT_EQ(logCount("缺少资源icon_jinbi.png"), 1u);
    // The full list is compared, so a text showing through from the goods panel would fail here.
    EXPECT_EQ(textsUnder(v), (std::vector<std::string>{"当前可领取", "120", "VIP可用"}));
}

TEST_F(AwardThreeViewTest, GoodsPanelShowsTheFirstItemAndEveryItemIsRewritten) {
    // The test keeps its own pointer to the list it hands over, which lets it see afterwards what
    // the dialog wrote into the records.
    auto drops = dayDrops();
    auto v = open(drops, Json(AwardThreeView::TYPE_GOODS));
    EXPECT_EQ(textAt(v, "Panel_1/item/content/num"), "5");
    EXPECT_EQ(textAt(v, "Panel_1/item/name"), "知识书");
    auto img = v->getRootNode()->findAs<stage::ui::ImageView>("Panel_1/item/content/img");
    EXPECT_EQ(img->getPictureName(), "icon/icon_book.png");
    EXPECT_EQ(textsUnder(v), (std::vector<std::string>{"当前可获得", "5", "知识书", "VIP可用"}));
    // The tower keeps its own list: both items now hold the shown form as well.
    EXPECT_EQ((*drops)[0].value("icon", ""), "icon_book.png");
    EXPECT_EQ((*drops)[0].value("num", 0), 5);
    EXPECT_EQ((*drops)[1].value("icon", ""), "icon_food.png");
    EXPECT_EQ((*drops)[1].value("num", 0), 2);
    // The rewrite adds `icon` and `num` beside the old keys; `code` must survive for the owner of
    // the list.
    EXPECT_EQ((*drops)[1].value("code", ""), "icon_food.png");
}

TEST_F(AwardThreeViewTest, MultipleDependsOnMembership) {
    struct Case {
        const char* what;
        Json isVip;
        const char* button;
        // What the callback should have received: the multiple as a number, or nothing when the
        // tap is refused.
        std::vector<Json> taken;
        bool refused;
    };
    // Membership means a tier above zero: 1, 3 and the text "2" pass, while 0 and null are
    // refused. The one-fold button does not look at the tier, so 0 still takes Json(1).
    const Case cases[] = {
        {"member, three-fold", 1, "btn_three", {Json(3)}, false},
        {"higher tier, three-fold", 3, "btn_three", {Json(3)}, false},
        {"tier sent as text", "2", "btn_three", {Json(3)}, false},
        {"non-member, three-fold", 0, "btn_three", {}, true},
        {"no detail yet, three-fold", nullptr, "btn_three", {}, true},
        {"member, one-fold", 1, "btn_one", {Json(1)}, false},
        {"non-member, one-fold", 0, "btn_one", {Json(1)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setMember(c.isVip);
        taken.clear();
        detailAskedBeforeCallback = false;
        // Request log, `taken` and the flag are cleared for each case, as the expected counts are
        // per case. The fresh second keeps an earlier case's tap from holding back this one.
        server->clearRequests();
        nextSecond();
        auto v = open(coinItem(80), Json(AwardThreeView::TYPE_COINS));
        auto texts = textsUnder(v);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "VIP可用"), 1);  // members see it too
        ASSERT_TRUE(tapNode(at(v, "bg/" + std::string(c.button))));
        EXPECT_EQ(taken, c.taken);
        EXPECT_FALSE(detailAskedBeforeCallback);
        // A refusal leaves the dialog open so that the player can still take the one-fold reward;
        // a granted tap closes it.
        EXPECT_EQ(v->isRunning(), c.refused);
        auto t = toasts();
        EXPECT_EQ(std::count(t.begin(), t.end(), "需要开通vip才可领取"), c.refused ? 1 : 0);
        // The detail request is still on its way after the tap, so it is counted once traffic has
        // settled.
        ASSERT_TRUE(settle());
        EXPECT_EQ(detailRequests(), c.refused ? 0u : 1u);
        // A granted case has already closed its own dialog; just a refused one is left to remove.
        if (v->isRunning()) v->removeFromParent();
        advance(3);  // the toast goes
    }
}

TEST_F(AwardThreeViewTest, RefusedThreeFoldCountsForTheCoolDown) {
    setMember(0);
    auto v = open(coinItem(80), Json(AwardThreeView::TYPE_COINS));
    ASSERT_TRUE(tapNode(v->btn_three));
    ASSERT_TRUE(tapNode(v->btn_one));  // same whole second: the click sound, nothing more
    EXPECT_TRUE(taken.empty());
    EXPECT_TRUE(v->isRunning());
    EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"sound/click.mp3", "sound/click.mp3"}));
    // The one-fold tap works as soon as the second has changed, which shows that the earlier
    // silence came from the cool-down and not from the refusal.
    nextSecond();
    ASSERT_TRUE(tapNode(v->btn_one));
    EXPECT_EQ(taken, std::vector<Json>{Json(1)});
    EXPECT_FALSE(v->isRunning());
    // The refusal stays its 2 s (after the 0.3 s unfold, before the 0.25 s fade).
    advance(2.5);
    EXPECT_EQ(toasts(), std::vector<std::string>{"需要开通vip才可领取"});
    // The toast lives 0.3 + 2 + 0.25 = 2.55 s. At 2.5 s it is still fading, and this step to 2.6 s
    // passes its end.
    advance(0.1);
    EXPECT_TRUE(toasts().empty());
}

// The callback is optional: the detail request and the closing must not depend on it.
TEST_F(AwardThreeViewTest, WithoutACallbackOneFoldStillFetchesAndCloses) {
    auto v = open(dayDrops(), Json(AwardThreeView::TYPE_GOODS), false);
    ASSERT_TRUE(tapNode(v->btn_one));
    EXPECT_FALSE(v->isRunning());
    ASSERT_TRUE(settle());
    EXPECT_EQ(detailRequests(), 1u);
}

TEST_F(AwardThreeViewTest, CloseLeavesTheRewardUncollected) {
    // A member could take either multiple, so the empty `taken` below is due to the close button
    // and not to a refusal.
    setMember(1);
    auto v = open(coinItem(80), Json(AwardThreeView::TYPE_COINS));
    ASSERT_TRUE(tapNode(v->btn_close));
    EXPECT_FALSE(v->isRunning());
    EXPECT_TRUE(taken.empty());
    ASSERT_TRUE(settle());
    // Counts requests of every kind, which is stricter than looking for the detail request alone.
    EXPECT_EQ(server->requestCount(), 0u);
    EXPECT_TRUE(UIHelp::getInstance()->shownViews().empty());
}

TEST_F(AwardThreeViewTest, JobPlaceClaimsThreeFoldAndShowsThreeTimesItsEarnings) {
    // The job place's part of the flow, as that screen does it: claim with the multiple, then show
    // what was received.
    on("GET", "/player/hold/multipleAward", {{"code", 200}});
    setMember(1);
    // Being static, the amount can be used in both nested lambdas without a capture, even when the
    // reply arrives later.
    static constexpr int realized = 150;
    auto place = UIHelp::getInstance()->showLayer<dialogtest::OpenerView>();
    ViewArgs args = ViewArgs::withData(coinItem(realized));
    args.values = std::make_shared<Json>(Json{{"type", AwardThreeView::TYPE_COINS}});
    // The dialog holds the callback, so a weak pointer keeps it from prolonging the life of the
    // place; the callback does nothing if the place has gone.
    std::weak_ptr<dialogtest::OpenerView> weakPlace = place;
    args.callbacks["cb"] = [weakPlace](const Json& takeNumber) {
        auto p = weakPlace.lock();
        if (!p) return;
        // Copied out as a plain int because the reply handler runs later and needs the multiple
        // then, not the Json reference.
        int n = takeNumber.get<int>();
        p->onGetRequest(n > 1 ? "/player/hold/multipleAward" : "/player/hold/award",
                        {{"playerId", 42}, {"playerHoldId", 9}}, false, [n](Json&) {
                            Json shown = Json::array({{{"icon", "icon_jinbi.png"}, {"num", realized * n}}});
                            UIHelp::getInstance()->showAward(std::make_shared<Json>(std::move(shown)));
                        });
    };
    auto v = UIHelp::getInstance()->showLayer<AwardThreeView>(std::move(args), LayerZIndex::Dialog);
    ASSERT_TRUE(tapNode(v->btn_three));
    // Two requests are under way here, the claim from the callback and the dialog's own detail
    // request. The award opens from the claim's reply.
    ASSERT_TRUE(settle());
    ASSERT_EQ(server->requestsTo(path("/player/hold/multipleAward")).size(), 1u);
    EXPECT_EQ(detailRequests(), 1u);
    auto top = UIHelp::getInstance()->shownViews().back();
    // 150 earned times 3 gives 450. The record has no name, so the amount is the single text.
    EXPECT_EQ(textsUnder(top), std::vector<std::string>{"450"});
}

TEST_F(AwardThreeViewTest, SlidesInFromTheRight) {
    auto v = open(coinItem(80), Json(AwardThreeView::TYPE_COINS));
    const float rightEdge = director().getVisibleSize().width;
    EXPECT_FLOAT_EQ(v->getRootNode()->getPositionX(), rightEdge);
    // After 0.075 s the root must be strictly between the right edge and 0, so a jump straight to
    // the end would fail. By 0.175 s it has arrived.
    advance(0.075);
    EXPECT_GT(v->getRootNode()->getPositionX(), 0);
    EXPECT_LT(v->getRootNode()->getPositionX(), rightEdge);
    advance(0.1);
    EXPECT_FLOAT_EQ(v->getRootNode()->getPositionX(), 0);
    EXPECT_FLOAT_EQ(at(v, "bg")->getScale(), 1);  // no pop
    EXPECT_TRUE(soundsPlayed().empty());
    EXPECT_EQ(v->getLocalZOrder(), LayerZIndex::Dialog);
}

TEST_F(AwardThreeViewTest, AnEmptyListShowsAPanelWithoutAnItem) {
    auto v = open(list(Json::array()), Json(AwardThreeView::TYPE_GOODS));
    EXPECT_TRUE(logContains("AwardThreeView: no reward item to show"));
    EXPECT_TRUE(at(v, "bg/Panel_1")->isVisible());
    // With no list at all the coin text has to be blank, so that no amount from the layout is
    // taken for a reward.
    auto v2 = open(nullptr, Json(AwardThreeView::TYPE_COINS));
    EXPECT_EQ(textAt(v2, "Panel_2/txt_coin"), "");
}

TEST_F(AwardThreeViewTest, Screenshots) {
    auto coins = open(coinItem(1200), Json(AwardThreeView::TYPE_COINS));
    // Past the slide-in, which is over by 0.175 s, so the picture shows the dialog at rest.
    advance(0.2);
    screenshot("award_three_coins.png");
    EXPECT_THAT(visibleTexts(), testing::IsSupersetOf({"当前可领取", "1200"}));
    EXPECT_TRUE(onScreen(coins->btn_three));
    coins->removeFromParent();
    open(dayDrops(), Json(AwardThreeView::TYPE_GOODS));
    advance(0.2);
    screenshot("award_three_goods.png");
    EXPECT_THAT(visibleTexts(), testing::IsSupersetOf({"当前可获得", "5", "知识书"}));
}

}  // namespace
