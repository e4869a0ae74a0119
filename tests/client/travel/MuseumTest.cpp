/*
 * Tests the museum's board game: the arithmetic of its track, the drawing of the board and the
 * pets' row, and a roll from the press of the die to the award. open() sets the board's reply and
 * shows the layer; a test then sets the walk's reply, presses the die and moves the simulated
 * clock by the layer's own constants to the moment it checks. A roll flickers for kRollSettles,
 * stays readable for kWalkAfterRoll, and then takes kJumpSeconds for each square. Expected places
 * come from the layer's static functions, which the first test ties to literal numbers.
 */
#include <set>

#include "TravelFixture.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/travel/MuseumView.h"
#include "app/views/travel/TravelView.h"
#include "stage/ui/ScrollView.h"
#include "stage/ui/Widget.h"

using namespace traveltest;
using testsupport::has;

namespace {

const char* kDetail = "/chess/api/detail";
const char* kWalk = "/chess/api/walk";
// Above 2 to the power 53 a double holds even numbers only, so this odd id would come back changed
// if the layer passed it through one.
const json kBigPetId = json::parse("9007199254740997");

// Entry k shows the picture gk.png with the count k % 3, so the counts run 1, 2, 0 and start over:
// entry 2 has a count of 2, entry 3 a count of 0.
json grids(int n) {
    json list = json::array();
    for (int k = 1; k <= n; ++k)
        list.push_back(
            {{"prizes", json::array({{{"code", "g" + std::to_string(k) + ".png"}, {"value", k % 3}}})}});
    return list;
}
// One pet of the board's reply. Status 1 may roll, 2 is locked and 3 has rolled, with score as its
// roll. The ids and the status are json so that strings, fractions and large numbers can be sent.
// Kind and form together choose the marker's picture: kind 2 in form 1 asks for cat1.png.
json pet(int kind, json playerPetId, json status, json score = 0, int form = 1) {
    return {{"petId", kind},
            {"playerPetId", playerPetId},
            {"status", status},
            {"score", score},
            {"evolutionType", form}};
}
// Eighteen entries, one more than the seventeen squares that show a prize. Level is the marker's
// position on the track.
json board(json level, json pets) {
    return {{"chessGrids", grids(18)}, {"pets", std::move(pets)}, {"level", std::move(level)}};
}

class MuseumTest : public TravelFixture {
protected:
    // Sets the reply first, because showing the layer fetches the board. The walk's reply is left
    // to the test, which must set it before it presses the die.
    std::shared_ptr<MuseumView> open(const json& d) {
        on("GET", kDetail, ok(d));
        museum = UIHelp::getInstance()->showLayer<MuseumView>();
        settle();
        return museum;
    }
    stage::NodePtr node(const std::string& p) { return museum->getRootNode()->findPath(p); }
    stage::NodePtr marker() { return node("bg/scrollView/panel/panel_pet/icon"); }
    stage::Vec2 markerAt() { return marker()->getPosition(); }
    // Goes from a track position to its cell and on to the cell's middle: position 9 is row 4,
    // column 7, whose centre is (325, 25).
    static stage::Vec2 centre(int position) { return MuseumView::centreOf(MuseumView::cellOf(position)); }
    std::string roll() { return textOf(node("layout_anim/txt_anim")); }
    // False as well when the node is missing or is no widget, so a true answer proves that the die
    // is there.
    bool dieTakesTouches() {
        auto die = std::dynamic_pointer_cast<stage::ui::Widget>(node("bg/btn_dice"));
        return die && die->isTouchEnabled();
    }
    // The goods layer's node nearest to a point.
    std::vector<stage::NodePtr> goodsAt(stage::Vec2 p) {
        // Gathers each node within half a unit of the point, so a square drawn twice gives two and
        // a bare one none.
        std::vector<stage::NodePtr> out;
        for (auto& n : node("bg/scrollView/panel/panel_goods")->getChildren())
            if (n->getPosition().distance(p) < 0.5f) out.push_back(n);
        return out;
    }

    std::shared_ptr<MuseumView> museum;
};

TEST_F(MuseumTest, TheTrackRunsClockwiseRoundTheBorderAndHoldsToItsEnds) {
    // The track starts at the top left, turns at positions 6, 9 and 15, and ends at 17, just below
    // the start. That makes 18 border squares on a board of 4 rows by 7 columns. Positions outside
    // it are held to the nearer end: -1 gives the start and 18 gives 17.
    struct Case {
        int position, row, column;
    } cases[] = {{0, 1, 1},  {1, 1, 2},  {6, 1, 7},  {7, 2, 7},  {8, 3, 7},  {9, 4, 7},
                 {12, 4, 4}, {15, 4, 1}, {16, 3, 1}, {17, 2, 1}, {-1, 1, 1}, {18, 2, 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(MuseumView::cellOf(c.position), (MuseumView::Cell{c.row, c.column}));
    }
    // Cells are 50 wide, rows count from the top and y grows upwards. Row 1 therefore lies at 3 *
    // 50 + 25 = 175, and column 7 at 6 * 50 + 25 = 325.
    EXPECT_EQ(MuseumView::centreOf({1, 1}), (stage::Vec2{25, 175}));
    EXPECT_EQ(MuseumView::centreOf({4, 7}), (stage::Vec2{325, 25}));

    // A level may come as a number or as a string of digits. Fractions are cut, so 2.7 gives 2; a
    // level past the end gives 17; a negative one, or a value that is no number, gives the start.
    struct Level {
        json level;
        int position;
    } levels[] = {{0, 0},     {5, 5},   {"9", 9}, {nullptr, 0}, {-1, 0}, {true, 0}, {json::object(), 0},
                  {"abc", 0}, {17, 17}, {40, 17}, {2.7, 2}};
    for (auto& l : levels) {
        SCOPED_TRACE(l.level.dump());
        EXPECT_EQ(MuseumView::positionOf(&l.level), l.position);
    }
    // The moves are the step, but no more than the squares left before 17. A 6 rolled at 14 moves
    // 3, and a 5 rolled at 17 moves 0. A negative or unreadable step also moves 0.
    struct Step {
        json step;
        int from, moves;
    } steps[] = {{4, 2, 4}, {6, 14, 3}, {-2, 5, 0}, {"3", 0, 3}, {"x", 0, 0}, {nullptr, 3, 0}, {5, 17, 0}};
    for (auto& s : steps) {
        SCOPED_TRACE(s.step.dump());
        EXPECT_EQ(MuseumView::movesOf(s.step, s.from), s.moves);
    }
}

TEST_F(MuseumTest, TheBoardDrawsEachSquaresFirstPrizeAndTheMarker) {
    open(board(0, json::array({pet(1, 5001, 1)})));
    // Twenty-eight cells, the ten inner ones of the other block.
    EXPECT_EQ(node("bg/scrollView/panel/panel_bg")->getChildren().size(), 28u);
    // Entry k of the reply belongs to track position k, so the first entry lies one square past
    // the start. The rows pick the corners and the squares next to them.
    struct Case {
        int entry, row, column;
    } cases[] = {{1, 1, 2}, {6, 1, 7}, {7, 2, 7}, {9, 4, 7}, {15, 4, 1}, {17, 2, 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.entry);
        auto here = goodsAt(MuseumView::centreOf({c.row, c.column}));
        ASSERT_EQ(here.size(), 1u);
        EXPECT_FLOAT_EQ(here[0]->getScale(), MuseumView::kIconScale);
        // A prize whose picture is missing still shows its box, at the cell's size.
        EXPECT_EQ(here[0]->getContentSize(), (stage::Size{MuseumView::kCellSize, MuseumView::kCellSize}));
        EXPECT_EQ(pictureOf(here[0]), "icon/g" + std::to_string(c.entry) + ".png");
        EXPECT_TRUE(logContains("缺少资源g" + std::to_string(c.entry) + ".png"));
    }
    // The start shows no prize and entry 18 is drawn nowhere.
    EXPECT_TRUE(goodsAt(centre(0)).empty());
    EXPECT_FALSE(logContains("缺少资源g18.png"));
    // Counts: value 2 shows "x2", value 1 none.
    std::vector<std::string> labels;
    // Nodes without a label read as "<no text>" and are left out, so labels holds the counts that
    // are really drawn.
    for (auto& n : node("bg/scrollView/panel/panel_goods")->getChildren())
        if (textOf(n) != "<no text>") labels.push_back(textOf(n));
    EXPECT_TRUE(has(labels, "x2"));
    EXPECT_FALSE(has(labels, "x1"));
    EXPECT_TRUE(shown(marker()));
    EXPECT_EQ(markerAt(), centre(0));
    museum->removeFromParent();

    open(board(9, json::array()));
    // At level 9 the marker stands kMarkerLift above the centre, unlike at the start, where it
    // sits on the centre itself. It is placed even though this board has no pets.
    EXPECT_EQ(markerAt(), (centre(9) + stage::Vec2{0, MuseumView::kMarkerLift}));
}

TEST_F(MuseumTest, ThePetsRowShowsEachPetsTurn) {
    open(board(
        0, json::array({pet(1, 5001, 3, 4), pet(2, 5002, 1, 0), pet(3, 5003, 2, 0), pet(7, 5004, 1, 2)})));
    // A pet that has rolled is grey with its score, one that may roll is in colour without a text,
    // and a locked one is grey with the lock sign.
    EXPECT_TRUE(node("bg/pet1")->isGrey());
    EXPECT_EQ(textOf(node("bg/pet1/txt")), "4");
    EXPECT_FALSE(node("bg/pet2")->isGrey());
    EXPECT_EQ(textOf(node("bg/pet2/txt")), "");
    EXPECT_TRUE(node("bg/pet3")->isGrey());
    EXPECT_EQ(textOf(node("bg/pet3/txt")), "锁");
    // The marker shows the pet that rolls next.
    EXPECT_TRUE(logContains("缺少资源cat1.png"));
    museum->removeFromParent();

    // A status is the number sent: one that is 1 or 2 only in its low 32 bits is rolled already.
    open(board(0, json::array({pet(1, 5001, json::parse("4294967297"), 3),
                               pet(2, 5002, json::parse("4294967298"), 6)})));
    EXPECT_TRUE(node("bg/pet1")->isGrey());
    EXPECT_EQ(textOf(node("bg/pet1/txt")), "3");
    EXPECT_TRUE(node("bg/pet2")->isGrey());
    EXPECT_EQ(textOf(node("bg/pet2/txt")), "6");
}

TEST_F(MuseumTest, ARollFlickersSettlesAndWalksSquareBySquareToTheAward) {
    // The marker starts at 2 and the roll will be 4, so the walk ends at 6. The first pet has
    // rolled, which makes the second the one to go; the third is there to take the marker over
    // afterwards.
    open(board(2, json::array({pet(1, 5001, 3, 5), pet(2, kBigPetId, 1), pet(3, 5003, 1, 0, 2)})));
    on("GET", kWalk, ok({{"step", 4}, {"prizes", json::array({{{"code", "g3.png"}, {"value", 2}}})}}));
    tapIn(museum, "bg/btn_dice");
    settle();
    auto walk = last(kWalk);
    EXPECT_EQ(walk.param("playerPetId"), "9007199254740997");
    EXPECT_EQ(walk.param("chessId"), "1");
    EXPECT_EQ(walk.param("playerId"), std::to_string(kPlayer));

    EXPECT_TRUE(shown(node("layout_anim")));
    EXPECT_TRUE(museum->isFlickering());
    // The die is shut from the reply until the walk has ended; the same check turns true below,
    // once the award is open.
    EXPECT_FALSE(dieTakesTouches());
    // A set keeps different faces only, so a size above 1 proves that the number really changes
    // during the flicker.
    std::set<std::string> faces;
    for (int i = 0; i < 30; ++i) {
        advance(MuseumView::kFlickerPeriod);
        faces.insert(roll());
    }
    for (auto& f : faces) EXPECT_TRUE(f.size() == 1 && f[0] >= '1' && f[0] <= '6') << f;
    EXPECT_GT(faces.size(), 1u);
    // Thirty flicker periods are already spent, so this is the rest of the time until the roll
    // settles, and a hundredth of a second more.
    advance(MuseumView::kRollSettles - 30 * MuseumView::kFlickerPeriod + 0.01);
    EXPECT_FALSE(museum->isFlickering());
    EXPECT_EQ(roll(), "4");
    // The settled number must stay readable: it is still there half a second later and hidden
    // after another half.
    advance(0.5);
    EXPECT_EQ(roll(), "4");
    EXPECT_TRUE(shown(node("layout_anim")));
    advance(0.5);
    EXPECT_FALSE(shown(node("layout_anim")));
    // The route index is set to the end of the walk, 2 + 4, before the marker has made its first
    // jump. The marker's own place is therefore checked separately below.
    EXPECT_EQ(museum->routeIndex(), 6);
    // One square every half second, landing on each square's centre.
    for (int p = 3; p <= 6; ++p) {
        SCOPED_TRACE(p);
        // Checked ahead of each jump, so an award that opened before the last landing would fail
        // here.
        EXPECT_FALSE(top<AwardView>());
        advance(MuseumView::kJumpSeconds);
        EXPECT_NEAR(markerAt().x, centre(p).x, 0.5);
        EXPECT_NEAR(markerAt().y, centre(p).y, 0.5);
    }
    settle();
    auto award = top<AwardView>();
    ASSERT_TRUE(award);
    EXPECT_EQ(award->getLocalZOrder(), LayerZIndex::Dialog);
    EXPECT_EQ(award->itemBlocks().size(), 1u);
    EXPECT_TRUE(dieTakesTouches());
    // Ends at the right end of the board.
    auto board = std::dynamic_pointer_cast<stage::ui::ScrollView>(node("bg/scrollView"));
    EXPECT_NEAR(board->getScrolledPercentHorizontal(), 100, 0.5);
    // The pet that rolled is grey with its roll; the marker shows the next pet.
    EXPECT_TRUE(node("bg/pet2")->isGrey());
    EXPECT_EQ(textOf(node("bg/pet2/txt")), "4");
    EXPECT_TRUE(logContains("缺少资源dragon2.png"));
    // One fetch, from the opening: the pet's new state and the next marker came from the walk's
    // reply without reading the board again.
    EXPECT_EQ(sent(kDetail), 1u);
}

TEST_F(MuseumTest, AWalkThatWouldPassTheEndStopsThereAndANegativeRollWalksNowhere) {
    // The text shows the step just as it was sent, while the walk uses what can be moved. At 15 a
    // 6 is shown but the marker stops at 17, two squares on; 2.5 is shown in full and walks 2;
    // "abc" is shown and walks nowhere.
    struct Case {
        json level, step;
        int end;
        const char* shownRoll;
    } cases[] = {{12, 3, 15, "3"},     {15, 6, 17, "6"},     {4, -2, 4, "-2"},  {4, "2", 6, "2"},
                 {4, "abc", 4, "abc"}, {4, true, 4, "true"}, {4, 2.5, 6, "2.5"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.step.dump());
        open(board(c.level, json::array({pet(1, 5001, 1)})));
        on("GET", kWalk, ok({{"step", c.step}}));
        tapIn(museum, "bg/btn_dice");
        settle();
        advance(MuseumView::kRollSettles + 0.01);
        EXPECT_EQ(roll(), c.shownRoll);
        // Seventeen jumps are the longest walk the track allows, so one wait serves all the rows.
        advance(MuseumView::kWalkAfterRoll + 17 * MuseumView::kJumpSeconds);
        settle();
        EXPECT_EQ(museum->routeIndex(), c.end);
        EXPECT_NEAR(markerAt().x, centre(c.end).x, 0.5);
        // The roll as the server sent it is the pet's score; prizes absent show an empty list.
        auto award = top<AwardView>();
        ASSERT_TRUE(award);
        EXPECT_TRUE(award->itemBlocks().empty());
        closeAll();
    }
}

TEST_F(MuseumTest, ARollOfZeroOpensTheAwardAsTheRollHides) {
    open(board(3, json::array({pet(1, 5001, 1)})));
    on("GET", kWalk, ok({{"step", 0}, {"prizes", nullptr}}));
    tapIn(museum, "bg/btn_dice");
    settle();
    // Stops 0.05 seconds before the roll hides. The tenth that follows takes the clock 0.05 past
    // that moment, and with no square to walk the award must open right then.
    advance(MuseumView::kRollSettles + MuseumView::kWalkAfterRoll - 0.05);
    EXPECT_FALSE(top<AwardView>());
    advance(0.1);
    EXPECT_TRUE(top<AwardView>());
    EXPECT_EQ(museum->routeIndex(), 3);
}

TEST_F(MuseumTest, WhoRollsNextAndWhenNoOneCan) {
    // The first pet in the list with status 1 rolls, whatever comes after it. In the first row
    // both 5002 and 5003 could go, and 5002 is sent.
    struct Case {
        json pets;
        json sent;  // the playerPetId sent; null for none
    } cases[] = {
        {json::array({pet(1, 5001, 3), pet(2, 5002, 1), pet(3, 5003, 1)}), 5002},
        {json::array({pet(1, 5001, 3), pet(2, 5002, 3), pet(3, 5003, 2)}), nullptr},
        {json::array({pet(1, 5001, 3), pet(2, 5002, 3), pet(3, 5003, 3)}), nullptr},
        {json::array({pet(1, 5001, 3), pet(2, "5002", 1)}), "5002"},
        // Statuses are the numbers sent: neither a 1 in the low 32 bits nor a fraction is a 1.
        {json::array({pet(1, 5001, 3), pet(2, 5002, json::parse("4294967297")), pet(3, 5003, 1)}), 5003},
        {json::array({pet(1, 5001, 3), pet(2, 5002, 1.5), pet(3, 5003, "1")}), "5003"},
        {json::array({pet(1, 5001, json::parse("4294967297"))}), nullptr},
        {json::array(), nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pets.dump());
        server->clearRequests();
        open(board(0, c.pets));
        on("GET", kWalk, ok({{"step", 1}}));
        tapIn(museum, "bg/btn_dice");
        settle();
        if (c.sent.is_null()) {
            EXPECT_EQ(sent(kWalk), 0u);
            EXPECT_TRUE(has(toasts(), "请明日再来"));
        } else {
            ASSERT_EQ(sent(kWalk), 1u);
            // A parameter is text. Dumping a json string would add quotation marks, so a string id
            // is unwrapped and a number is dumped.
            EXPECT_EQ(last(kWalk).param("playerPetId"),
                      c.sent.is_string() ? c.sent.get<std::string>() : c.sent.dump());
        }
        closeAll();
    }
    // The first pet that may roll has no id to send: nothing happens, and no other pet goes instead.
    for (json id : {json(0), json(-4), json("abc"), json(nullptr), json(true)}) {
        SCOPED_TRACE(id.dump());
        server->clearRequests();
        // The second pet could roll, so a request here would mean that the layer had passed over
        // the first.
        open(board(0, json::array({pet(1, id, 1), pet(2, 5002, 1)})));
        // Toasts from the rows above may still be listed, so the count is compared rather than the
        // list expected to be empty.
        std::size_t toastsBefore = toasts().size();
        tapIn(museum, "bg/btn_dice");
        settle();
        EXPECT_EQ(sent(kWalk), 0u);
        EXPECT_EQ(toasts().size(), toastsBefore);
        EXPECT_FALSE(shown(node("layout_anim")));
        closeAll();
    }
    // Without a board the die does nothing.
    on("GET", kDetail, failed("博物馆关门了"));
    // Shown directly, because open() would replace the failure with a good reply.
    museum = UIHelp::getInstance()->showLayer<MuseumView>();
    settle();
    EXPECT_TRUE(has(toasts(), "博物馆关门了"));
    EXPECT_FALSE(shown(marker()));
    tapIn(museum, "bg/btn_dice");
    settle();
    EXPECT_EQ(sent(kWalk), 0u);
}

TEST_F(MuseumTest, AWalkStillOutRefusesNoPressAndAFailureFreesTheDie) {
    open(board(0, json::array({pet(1, 5001, 1), pet(2, 5002, 1)})));
    // Both held walks get this failure once they are released. A good reply is set further down,
    // for the third press.
    on("GET", kWalk, failed("走不动了"));
    server->hold(path(kWalk));
    tapIn(museum, "bg/btn_dice");
    // Makes sure the walk has reached the server before the clock moves on.
    ASSERT_TRUE(server->waitForHeld(1, std::chrono::milliseconds(5000)));
    // The wait indicator lifts by itself with the walk still out; the next press sends again.
    advance(UIHelp::kPopWaitSeconds + 0.1);
    EXPECT_FALSE(popWaitShowing());
    tapIn(museum, "bg/btn_dice");
    ASSERT_TRUE(server->waitForHeld(2, std::chrono::milliseconds(5000)));
    server->release(path(kWalk));
    settle();
    EXPECT_EQ(sent(kWalk), 2u);
    EXPECT_TRUE(has(toasts(), "走不动了"));
    // A failed walk does not use up the pet's turn: it stays in colour, and the third press sends
    // the same id, 5001, again.
    EXPECT_FALSE(node("bg/pet1")->isGrey());
    on("GET", kWalk, ok({{"step", 1}}));
    tapIn(museum, "bg/btn_dice");
    settle();
    EXPECT_EQ(sent(kWalk), 3u);
    EXPECT_EQ(last(kWalk).param("playerPetId"), "5001");
}

TEST_F(MuseumTest, ClosingMidWalkEndsTheWalkAndReReadsTheDetails) {
    open(board(0, json::array({pet(1, 5001, 1)})));
    on("GET", kWalk, ok({{"step", 5}}));
    tapIn(museum, "bg/btn_dice");
    settle();
    // Closing while the roll flickers stops the flicker.
    advance(1);
    EXPECT_TRUE(museum->isFlickering());
    // One second of the roll has already passed, so it is taken off. The clock then stands two
    // jumps into a walk of five.
    advance(MuseumView::kRollSettles + MuseumView::kWalkAfterRoll - 1 + 2 * MuseumView::kJumpSeconds);
    // Taken just before the close, so that the check below sees only the request made by closing.
    std::size_t details = sent("/player/playerDetail");
    tapIn(museum, "bg/btn_close");
    settle();
    EXPECT_EQ(sent("/player/playerDetail"), details + 1);
    // Five jumps are more than the three that were left, so a walk that outlived the layer would
    // have opened its award by now.
    advance(5 * MuseumView::kJumpSeconds);
    settle();
    EXPECT_FALSE(top<AwardView>());
    EXPECT_FALSE(top<MuseumView>());

    // The second way out: the layer is removed without its close button while the number still
    // flickers. The walk's reply from above is still set.
    open(board(0, json::array({pet(1, 5001, 1)})));
    tapIn(museum, "bg/btn_dice");
    settle();
    advance(0.5);
    ASSERT_TRUE(museum->isFlickering());
    museum->removeFromParent();
    EXPECT_FALSE(museum->isFlickering());
}

TEST_F(MuseumTest, LinkSevenTheOutingsMenuAndTheAbout) {
    // Set once, and it serves both ways in: the link message and the row in the outings menu.
    on("GET", kDetail, ok(board(0, json::array())));
    UIHelp::getInstance()->postMessage("link_layer", {{"link", 7}});
    EXPECT_EQ(countShown<MuseumView>(), 1u);
    closeAll();
    on("GET", "/player/hold/list", ok(json::array()));
    auto menu = UIHelp::getInstance()->showLayer<TravelView>();
    settle();
    tapIn(menu, "ScrollView/btn_museum");
    settle();
    // The layer was opened from the menu and not by open(), so it is stored here for the helpers
    // and checks that use it.
    museum = top<MuseumView>();
    ASSERT_TRUE(museum);
    tapIn(museum, "bg/btn_about");
    auto about = std::dynamic_pointer_cast<CommonDialog>(museum->getChildByName("about_dialog"));
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isScrollMode());
}

TEST_F(MuseumTest, ScreenshotMidWalk) {
    GlobalUserItem::instance().setPlayerPets(json::array({pet(1, 5001, 1, 0, 2), pet(2, 5002, 1)}));
    open(board(3, json::array({pet(1, 5001, 3, 2), pet(2, 5002, 1), pet(3, 5003, 2)})));
    on("GET", kWalk, ok({{"step", 4}}));
    tapIn(museum, "bg/btn_dice");
    settle();
    // From square 3 two jumps reach square 5, and the quarter leaves the marker in the air towards
    // 6. The hundredth makes sure that the walk has begun.
    advance(MuseumView::kRollSettles + MuseumView::kWalkAfterRoll + 0.01 + 2.25 * MuseumView::kJumpSeconds);
    screenshot("travel_museum_walk.png");
    // A quarter of the way from the fifth square to the sixth.
    ASSERT_TRUE(onScreen(marker()));
    EXPECT_GT(markerAt().distance(centre(5)), 0.5f);
    // The distances are compared with each other because the marker is between two centres here
    // and has no fixed point to match.
    EXPECT_GT(markerAt().distance(centre(6)), markerAt().distance(centre(5)));
    EXPECT_FALSE(top<AwardView>());
}

}  // namespace
