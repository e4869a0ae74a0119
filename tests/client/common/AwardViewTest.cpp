/*
 * Checks the dialog that shows received rewards: how it rewrites records, places blocks, prints
 * names and counts, loads icons, times its sound and answers its buttons. The opener's list is
 * changed in place to `icon` and `num`, and the blocks are built from that form. One or two blocks
 * stand on the panel itself; from three on they move into a scrolling row that keeps just the
 * blocks in view. Confirm runs its callback, asks for the player's details and closes, while close
 * does nothing but close.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DialogTest.h"
#include "app/views/common/AwardView.h"
#include "stage/FileUtils.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/Text.h"

using dialogtest::DialogTest;

namespace {

class AwardViewTest : public DialogTest {
protected:
    std::shared_ptr<AwardView> open(JsonPtr data) {
        return UIHelp::getInstance()->showLayer<AwardView>(ViewArgs::withData(std::move(data)),
                                                           LayerZIndex::Dialog);
    }
    // Numbering starts at 1 and the value equals the number, so a block's count tells which record
    // it shows: the third block reads "3" and is named "物品3".
    static Json items(int n) {
        Json out = Json::array();
        for (int i = 1; i <= n; ++i)
            out.push_back({{"code", "icon_" + std::to_string(i) + ".png"},
                           {"value", i},
                           {"name", "物品" + std::to_string(i)}});
        return out;
    }
    std::size_t rewardSounds() const {
        std::size_t n = 0;
        // Taps add click sounds to the same record, so just the reward sound is counted.
        for (const auto& s : soundsPlayed()) n += s == "sound/3.mp3";
        return n;
    }
};

TEST_F(AwardViewTest, RewritesTheOpenersOwnItems) {
    // The records cover each path of the rewrite: plain `code` and `value`, a count sent as text,
    // a record already in shown form, old `icon` and `num` beside new keys, and null keys.
    auto data = list(Json::array({
        {{"code", "icon_jinbi.png"}, {"value", 5}, {"name", "金币"}},
        {{"code", "icon_food.png"}, {"value", "12"}},
        {{"icon", "icon_jinbi.png"}, {"num", 300}},
        {{"code", "icon_new.png"}, {"icon", "icon_old.png"}, {"value", 7}, {"num", 1}, {"name", "材料"}},
        {{"code", nullptr}, {"value", nullptr}, {"icon", "kept.png"}, {"num", 2}},
    }));
    // The array's elements keep their address as long as the array is not rebuilt, so comparing
    // this pointer later tells a change in place from a replaced list.
    const Json* first = &(*data)[0];
    open(data);
    // `code` and `value` win over an existing `icon` and `num`, so 7 replaces 1. Null ones are
    // skipped and "kept.png" with 2 stays. The text "12" stays text, and no name is invented where
    // none was sent.
    const Json expected = Json::array({
        {{"code", "icon_jinbi.png"}, {"value", 5}, {"name", "金币"}, {"icon", "icon_jinbi.png"}, {"num", 5}},
        {{"code", "icon_food.png"}, {"value", "12"}, {"icon", "icon_food.png"}, {"num", "12"}},
        {{"icon", "icon_jinbi.png"}, {"num", 300}},
        {{"code", "icon_new.png"}, {"icon", "icon_new.png"}, {"value", 7}, {"num", 7}, {"name", "材料"}},
        {{"code", nullptr}, {"value", nullptr}, {"icon", "kept.png"}, {"num", 2}},
    });
    EXPECT_EQ(*data, expected);
    EXPECT_EQ(&(*data)[0], first);  // the same records, not a copy
}

TEST_F(AwardViewTest, BlocksStandByTheNumberOfItems) {
    struct Case {
        int n;
        bool scrolls;
        // Expected centres, local to the node that holds the blocks. In the row they lie 100 apart
        // starting at 50.
        std::vector<float> xs;
        // The row's inner width grows by 105 per item: 3 give 315 and 10 give 1050. Zero marks the
        // cases without a row.
        float contentWidth;
    };
    const Case cases[] = {
        {0, false, {}, 0},
        {1, false, {150}, 0},
        {2, false, {90, 210}, 0},
        {3, true, {50, 150, 250}, 315},
        {10, true, {50, 150, 250, 350, 450, 550, 650, 750, 850, 950}, 1050},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        auto v = open(list(items(c.n)));
        EXPECT_EQ(v->scrollView->isVisible(), c.scrolls);
        auto& blocks = v->itemBlocks();
        // A scrolling row holds the blocks that meet its 260 points (blocks are 80 wide).
        auto inView = static_cast<std::size_t>(
            std::count_if(c.xs.begin(), c.xs.end(), [&](float x) { return !c.scrolls || x - 40 < 260; }));
        // With 10 items the left edges are 10, 110, 210, 310 and so on; the first three lie below
        // 260, so three blocks exist and not ten.
        ASSERT_EQ(blocks.size(), inView);
        // Blocks change parent with the layout: the inner container moves them along when
        // scrolling, the panel holds them still.
        stage::Node* home =
            c.scrolls ? static_cast<stage::Node*>(v->scrollView->getInnerContainer().get()) : v->bg.get();
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i]->getParent(), home);
            EXPECT_TRUE(blocks[i]->isVisible());
            EXPECT_FLOAT_EQ(blocks[i]->getPositionX(), c.xs[i]);
            // Heights are local too: 65 is the middle of the 130-high row, 115 the middle of the
            // 230-high panel.
            EXPECT_FLOAT_EQ(blocks[i]->getPositionY(), c.scrolls ? 65 : 115);
            EXPECT_EQ(textOf(blocks[i]->findPath("content/num")), std::to_string(i + 1));
        }
        if (c.scrolls) {
            EXPECT_EQ(v->scrollView->getInnerContainerSize(), (stage::Size{c.contentWidth, 130}));
            EXPECT_FALSE(v->scrollView->isScrollBarEnabled());
            // Scrolled to its end, the row shows its last blocks and none of the first.
            v->scrollView->jumpToRight();
            // The blocks are asked for again after the jump, because scrolling changes which
            // records have one.
            ASSERT_FALSE(v->itemBlocks().empty());
            auto last = v->itemBlocks().back();
            EXPECT_FLOAT_EQ(last->getPositionX(), c.xs.back());
            EXPECT_EQ(textOf(last->findPath("content/num")), std::to_string(c.n));
            // Three items make a row of 315, so the end is just 55 points on and the first block,
            // reaching to 90, is still partly in view. A longer row must have dropped it.
            if (c.n > 5) {
                EXPECT_GT(v->itemBlocks().front()->getPositionX(), c.xs[0]);
            }
        }
        EXPECT_FALSE(v->itemDemo->isVisible());  // the template stays hidden
        // Each case opens a new dialog, so the old one has to go before the next.
        v->removeFromParent();
    }
}

TEST_F(AwardViewTest, NameLineAndCountsShowAsSent) {
    struct Case {
        const char* what;
        Json item;
        // Depends on whether the record has a `name`, not on its length: an empty name still takes
        // up the line.
        bool nameShown;
        std::string name;
        // Height of the content inside its block: 60 above a name line, 50 without one.
        float blockY;
        std::string num;
    };
    // Counts must be printed as they were sent. 9007199254740993 is 2^53 + 1, which a double would
    // round to ...992, so whole numbers may not pass through floating point. Text such as "1.5万"
    // is shown unchanged, and 2.5 keeps its fraction.
    const Case cases[] = {
        {"named item", {{"code", "a.png"}, {"value", 5}, {"name", "金币"}}, true, "金币", 60, "5"},
        {"no name: the block sits lower", {{"icon", "icon_jinbi.png"}, {"num", 120}}, false, "", 50, "120"},
        {"empty name keeps the line", {{"code", "a.png"}, {"value", 1}, {"name", ""}}, true, "", 60, "1"},
        {"a count sent as text",
         {{"code", "a.png"}, {"value", "1.5万"}, {"name", "经验"}},
         true,
         "经验",
         60,
         "1.5万"},
        {"a fractional count", {{"code", "a.png"}, {"value", 2.5}, {"name", "x"}}, true, "x", 60, "2.5"},
        {"a count past a double's exact range",
         {{"code", "a.png"}, {"value", std::uint64_t{9007199254740993ULL}}, {"name", "x"}},
         true,
         "x",
         60,
         "9007199254740993"},
        {"a large count",
         {{"code", "a.png"}, {"value", std::int64_t{123456789012345678LL}}, {"name", "x"}},
         true,
         "x",
         60,
         "123456789012345678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = open(list(Json::array({c.item})));
        ASSERT_EQ(v->itemBlocks().size(), 1u);
        auto block = v->itemBlocks()[0];
        auto name = block->getChildByName("name");
        EXPECT_EQ(name->isVisible(), c.nameShown);
        // A hidden name line may hold any text, so it is compared just when it shows.
        if (c.nameShown) {
            EXPECT_EQ(textOf(name), c.name);
        }
        EXPECT_FLOAT_EQ(block->getChildByName("content")->getPositionY(), c.blockY);
        EXPECT_EQ(textOf(block->findPath("content/num")), c.num);
        v->removeFromParent();
    }
}

TEST_F(AwardViewTest, IconsComeFromTheIconFolderAndMissingOnesAreLogged) {
    // One icon that exists, in a folder of its own at the front of the search paths.
    auto extra = tempDir / "res";
    std::filesystem::create_directories(extra / "icon");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // dialog looks for it. Its content does not matter here, as the checks ask for existence, name
    // and size.
    std::ofstream(extra / "icon" / "icon_jinbi.png") << "not really a picture";
    auto& files = stage::FileUtils::instance();
    // The paths are saved, cleared and added again behind the new folder. That puts the folder
    // first while the old ones keep their order and the layout can still be found.
    auto saved = files.searchPaths();
    files.clearSearchPaths();
    files.addSearchPath(extra.string() + "/");
    for (const auto& p : saved) files.addSearchPath(p);

    auto v = open(list(Json::array({{{"code", "icon_jinbi.png"}, {"value", 1}},
                                    {{"code", "icon_missing.png"}, {"value", 2}},
                                    {{"code", "../secret.png"}, {"value", 3}}})));
    // Record and block share an index here, because three blocks all meet the visible part of the
    // row.
    auto img = [&](int i) {
        return std::dynamic_pointer_cast<stage::ui::ImageView>(v->itemBlocks()[i]->findPath("content/img"));
    };
    EXPECT_FALSE(logContains("缺少资源icon_jinbi.png"));
    EXPECT_EQ(img(0)->getPictureName(), "icon/icon_jinbi.png");
    EXPECT_EQ(logCount("缺少资源icon_missing.png"), 1u);
    EXPECT_EQ(img(1)->getPictureName(), "icon/icon_missing.png");  // set all the same: drawn as its box
    // A name that would leave the folder is never looked up.
    EXPECT_EQ(logCount("缺少资源../secret.png"), 1u);
    EXPECT_EQ(img(2)->getPictureName(), "");
    // The image keeps the layout's 46 by 46 box whatever the file holds, so an odd picture cannot
    // upset the block.
    EXPECT_EQ(img(0)->getContentSize(), (stage::Size{46, 46}));
}

TEST_F(AwardViewTest, RewardSoundHalfASecondAfterOpening) {
    // Opening later than the clock's start makes sure that the delay is measured from the opening.
    advance(0.2);
    double opened = director().getTime();
    open(list(items(1)));
    // 0.45 s is just short of the half second, and the next 0.1 s goes past it.
    advance(0.45);
    EXPECT_EQ(rewardSounds(), 0u);
    advance(0.1);
    ASSERT_EQ(rewardSounds(), 1u);
    // The sound starts on a frame, so it may be off by one frame of 1/60 s plus rounding.
    EXPECT_NEAR(recorder->played().back().time - opened, 0.5, 1.0 / 60 + 1e-6);
    // Two more seconds show that the sound is played once and not repeated.
    advance(2);
    EXPECT_EQ(rewardSounds(), 1u);
}

TEST_F(AwardViewTest, ClosedWithinHalfASecondItStaysSilent) {
    auto v = open(list(items(2)));
    advance(0.3);
    ASSERT_TRUE(tapNode(v->btn_close));
    // Runs to 1.3 s after opening, well past the half second, so a sound still pending after the
    // close would be heard.
    advance(1);
    EXPECT_EQ(rewardSounds(), 0u);
}

// The blocks are placed on a panel 300 wide, which is also what fits a screen 320 wide.
TEST_F(AwardViewTest, ThePanelFitsTheScreen) {
    auto v = open(list(items(2)));
    // The bounding box includes the scale. At the opening scale of 0.7 the panel would measure
    // just 210 wide and fit too easily, so the pop has to finish first.
    advance(0.55);
    EXPECT_EQ(v->bg->getContentSize(), (stage::Size{300, 230}));
    auto box = v->bg->getBoundingBox();
    EXPECT_GE(box.minX(), 0);
    EXPECT_LE(box.maxX(), 320);
}

TEST_F(AwardViewTest, PopsItsPanelOpen) {
    auto v = open(list(items(1)));
    EXPECT_FLOAT_EQ(v->bg->getScale(), 0.7f);
    // Just the panel is scaled; the root stays at full size throughout.
    EXPECT_FLOAT_EQ(v->getRootNode()->getScale(), 1);
    advance(0.55);
    EXPECT_FLOAT_EQ(v->bg->getScale(), 1);
}

TEST_F(AwardViewTest, ConfirmRunsTheCallbackThenFetchesTheDetailsAndCloses) {
    auto data = list(items(2));
    auto v = open(data);
    std::vector<std::string> seen;
    // The callback notes whether the wait sign is already up, which turns the order of callback
    // and request into something that can be compared.
    v->setConfirmCallBack(
        [&] { seen.push_back(popWaitShowing() ? "detail already asked" : "callback first"); });
    ASSERT_TRUE(tapNode(v->btn_confirm));
    EXPECT_EQ(seen, std::vector<std::string>{"callback first"});
    EXPECT_EQ(v->getParent(), nullptr);  // gone before the reply
    // The wait sign does not belong to the dialog: it stays up after the closing until the reply
    // is in.
    EXPECT_TRUE(popWaitShowing());
    ASSERT_TRUE(settle());
    auto details = server->requestsTo(path(kDetailPath));
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].method, "GET");
    EXPECT_EQ(details[0].param("playerId"), "42");
    // The reply has been stored in the shared player details by now, even though the dialog that
    // asked was closed.
    EXPECT_EQ(GlobalUserItem::instance().userDetail.value("coin", 0), 880);
    EXPECT_FALSE(popWaitShowing());
}

TEST_F(AwardViewTest, CloseRunsNothingAndSendsNothing) {
    auto v = open(list(items(1)));
    bool called = false;
    v->setConfirmCallBack([&] { called = true; });
    ASSERT_TRUE(tapNode(v->btn_close));
    EXPECT_EQ(v->getParent(), nullptr);
    // Traffic is given time to finish before counting, so a request sent late would show up too.
    ASSERT_TRUE(settle());
    EXPECT_FALSE(called);
    EXPECT_EQ(detailRequests(), 0u);
    // The cancel button of the layout is never offered.
    auto cancel = v->bg->getChildByName("btn_cancel");
    ASSERT_TRUE(cancel);
    EXPECT_FALSE(cancel->isVisible());
}

TEST_F(AwardViewTest, AnEmptyOrMissingListStillWorks) {
    struct Case {
        const char* what;
        JsonPtr data;
    };
    // A lone record is not taken for a list of one, and elements that are no records get no block.
    const Case cases[] = {
        {"empty list", list(Json::array())},
        {"no list at all", nullptr},
        {"a record instead of a list", list(Json::object({{"code", "a.png"}}))},
        {"elements that are no records", list(Json::array({1, "x", nullptr}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->clearRequests();
        // The sound count below is per case, so the sounds of the case before are dropped.
        recorder->clear();
        nextSecond();
        auto v = open(c.data);
        bool called = false;
        v->setConfirmCallBack([&] { called = true; });
        EXPECT_TRUE(v->itemBlocks().empty());
        EXPECT_FALSE(v->scrollView->isVisible());
        EXPECT_TRUE(textsUnder(v).empty());
        advance(0.6);
        // The sound belongs to the opening and not to the items, so it plays for an empty dialog
        // as well.
        EXPECT_EQ(rewardSounds(), 1u);
        ASSERT_TRUE(tapNode(v->btn_confirm));
        EXPECT_TRUE(called);
        ASSERT_TRUE(settle());
        EXPECT_EQ(detailRequests(), 1u);
    }
}

TEST_F(AwardViewTest, ShowAwardOpensAboveEveryScreenOnTheStack) {
    auto data = list(items(1));
    UIHelp::getInstance()->showAward(data);
    auto later =
        UIHelp::getInstance()->showLayer<dialogtest::OpenerView>();  // a full screen opened afterwards
    auto shown = UIHelp::getInstance()->shownViews();
    // shownViews() follows the order of opening, so the award comes first although it is drawn
    // above the later screen. The sorted children give the drawing order.
    ASSERT_EQ(shown.size(), 2u);
    auto award = std::dynamic_pointer_cast<AwardView>(shown[0]);
    ASSERT_TRUE(award);
    EXPECT_EQ(award->getLocalZOrder(), LayerZIndex::Dialog);
    EXPECT_EQ(UIHelp::getInstance()->getRootNode()->getSortedChildren().back(), award);
    EXPECT_EQ((*data)[0].value("icon", ""), "icon_1.png");

    // A second award opened at the same z-order lies above the first and takes the tap.
    UIHelp::getInstance()->showAward(list(items(2)));
    auto second = std::dynamic_pointer_cast<AwardView>(UIHelp::getInstance()->shownViews().back());
    ASSERT_TRUE(second);
    // Taps a place on the screen, not a chosen node, so that the z-order decides which dialog gets
    // it.
    tapAt(middleOf(award->btn_close));  // both close buttons lie at the same place
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_TRUE(award->isRunning());
    tapNode(award->btn_close);
    EXPECT_EQ(UIHelp::getInstance()->shownViews(), std::vector<std::shared_ptr<ViewBase>>{later});
}

TEST_F(AwardViewTest, Screenshots) {
    struct Shot {
        const char* file;
        Json items;
        std::vector<std::string> shows;
    };
    // Both record forms appear in the second shot; its second item has no name, so "3" stands
    // alone.
    const Shot shots[] = {
        {"award_one.png",
         Json::array({{{"code", "icon_jinbi.png"}, {"value", 500}, {"name", "金币"}}}),
         {"500", "金币"}},
        {"award_two.png",
         Json::array({{{"code", "icon_jinbi.png"}, {"value", 500}, {"name", "金币"}},
                      {{"icon", "icon_food.png"}, {"num", 3}}}),
         {"500", "金币", "3"}},
        // Three in view; the fourth lies past the list's edge.
        {"award_many.png", items(4), {"1", "物品1", "2", "物品2", "3", "物品3"}},
    };
    for (const auto& s : shots) {
        auto v = open(list(s.items));
        // The pop is over by 0.55 s, so sizes and positions are final in the picture.
        advance(0.6);
        screenshot(s.file);
        // Compared as a whole and in order: with four items the fourth block starts at 310, past
        // the row's 260, and its texts must not be listed.
        EXPECT_EQ(visibleTexts(), s.shows) << s.file;
        EXPECT_TRUE(onScreen(v->btn_confirm)) << s.file;
        v->removeFromParent();
    }
}

}  // namespace
