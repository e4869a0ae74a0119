/*
 * Plays battles in CombatView against scripted replies and checks the requests, the figures, bars
 * and texts on screen, and the outcome given to the opener. The helpers run in a fixed order:
 * script sets the replies, open shows the screen, toQuestion runs to the question dialog, and
 * answerTurn answers it and takes in the bout reply, which starts the replay clock. Times after
 * that are counted in rounds, one hit per tick, with the end step on the tick after the last hit.
 * Result 3 leads to another question; 1 and 2 close the battle and add one record to outcomes. The
 * last test reads records alone and needs no screen.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "app/views/CombatView.h"
#include "app/views/common/ChallengeFailView.h"
#include "stage/FileUtils.h"
#include "stage/Sprite.h"
#include "stage/ui/ImageView.h"
#include "support/LoggedInTest.h"

using namespace testsupport;
using nlohmann::json;

namespace {

// Seconds between two replay ticks. The first tick comes one round after the bout reply, so a
// replay of N hits ends at N + 1 rounds: two hits end at three rounds, none at one.
constexpr double kRound = CombatView::kRoundSeconds;

using FightType = CombatView::FightType;

struct Kind {
    FightType type;
    const char* enterMethod;
    const char* enterPath;
    // Whether the wait indicator is up while the enter request is unanswered.
    bool enterWait;
    const char* boutPath;
};
// The order must follow the FightType values, because kind() indexes by value minus one: the tower
// type is 2 and sits at index 1.
const Kind kKinds[] = {
    {CombatView::FIGHT_TYPE_TRAVEL, "POST", "/player/section/enterEvent", true, "/player/section/boutEvent"},
    {CombatView::FIGHT_TYPE_TOWER, "GET", "/player/tower/api/enterTower", false,
     "/player/tower/api/boutTower"},
    {CombatView::FIGHT_TYPE_MATCH, "GET", "/app/rank/enterRank", true, "/app/rank/boutChallenge"},
};
// Expects a type from 1 to 3; the index is not range-checked.
const Kind& kind(FightType type) {
    return kKinds[static_cast<int>(type) - 1];
}

// The harm shown is startBlood minus endBlood, and the striker's bar moves between the shares of
// blood lost. hit(50, 20) with limit 100 shows +30 and moves the bar from 50 to 80.
json hit(double s, double e, double l = 100) {
    return {{"startBlood", s}, {"endBlood", e}, {"bloodLimit", l}};
}

// A session entry: each bout is {watch harm, fight harm} with 0 for no hit; harms are also the hit's
// identity, so the replay order can be read back from the hit texts.
json entry(std::vector<std::pair<int, int>> bouts, json watchFirst = true) {
    json list = json::array();
    for (auto [w, f] : bouts) {
        json b = json::object();
        // Each hit starts from 100 again, so harm 30 is written as 100 to 70. A harm of 0 leaves
        // the key out, and the bout then has no hit of that side.
        if (w) b["watch"] = hit(100, 100 - w);
        if (f) b["fight"] = hit(100, 100 - f);
        list.push_back(b);
    }
    json e = {{"bouts", list}};
    // A null argument leaves the key out of the entry, which is how the absent case is built.
    if (!watchFirst.is_null()) e["watchFirst"] = watchFirst;
    return e;
}

class CombatViewTest : public LoggedInTest {
protected:
    // The scores 100 and 80 are what the badges show. Without icons the sides get no figure node,
    // which the test of sides without figures relies on.
    json roles(bool icons = true) {
        json watch = {{"score", 100}}, fight = {{"score", 80}};
        // The comma operator keeps both assignments under the one if.
        if (icons) watch["icon"] = "hero.png", fight["icon"] = "https://127.0.0.1:1/foe.png";
        return ok({{"bizData", {{"watchRole", watch}, {"fightRole", fight}}}});
    }
    // Scripts enter, question and save replies, and the bout replies in turn (the last one repeats).
    void script(FightType type, std::vector<json> bouts, bool icons = true) {
        const Kind& k = kind(type);
        on(k.enterMethod, k.enterPath, roles(icons));
        on("GET", "/question/getOneQuestion",
           ok({{"id", 901}, {"questions", json::array({question("1+1=?", 2, {2, 3})})}}));
        on("POST", "/question/saveQuestion", ok(nullptr));
        // The replies and the counter live in shared pointers because the handler outlives this
        // call, and copies of the handler must go on counting together.
        auto turns = std::make_shared<std::vector<json>>(std::move(bouts));
        auto n = std::make_shared<std::size_t>(0);
        server->on("POST", path(k.boutPath), [turns, n](const testsupport::RecordedRequest&) {
            // Two replies are served at indices 0, 1, 1 and so on. The list must hold at least one
            // reply, since size() - 1 wraps around on an empty one.
            std::size_t i = std::min(*n, turns->size() - 1);
            ++*n;
            return Reply::json((*turns)[i]);
        });
    }
    std::shared_ptr<CombatView> open(FightType type) {
        ViewArgs args;
        args.values = std::make_shared<json>(json{{"fromPage", type}});
        // The ids 31 and 52 are distinct so that the travel requests, which send them back, can be
        // checked field by field.
        args.data = std::make_shared<json>(json{{"eventId", 31}, {"playerCustomsId", 52}});
        // The callback writes into the fixture, so tests that open several battles clear outcomes
        // between them.
        args.callbacks["cb"] = [this](const Json& outcome) { outcomes.push_back(outcome); };
        battle = UIHelp::getInstance()->showLayer<CombatView>(std::move(args));
        return battle;
    }
    // From opening to the question dialog of the first turn.
    void toQuestion() {
        // The first settle takes in the enter reply, the advance runs through the pause before the
        // question is requested, and the second settle takes in the question.
        settle();
        advance(2.05);
        settle();
    }
    // Answers the turn's question and delivers the bout reply: the replay's clock starts here.
    void answerTurn(bool right) {
        // Option 0 carries code 2, the right answer to 1+1, and option 1 carries code 3. A failed
        // ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(answer(right ? 0 : 1));
        advance(1.55);
        settle();
    }
    // Works after the view has left the screen because the fixture still holds a reference; it
    // must not be called once battle is reset.
    bool closed() const { return !battle->getParent(); }
    stage::NodePtr node(const std::string& p) { return battle->getRootNode()->findPath(p); }
    std::string badge(bool mine) {
        return textOf(node(mine ? "my_model/score/txt" : "fight_model/score/txt"));
    }
    // A missing bar gives -1, so it cannot pass for an empty bar at 0.
    float bar(bool mine) {
        auto b = std::dynamic_pointer_cast<stage::ProgressTimer>(node(mine ? "top/bar_my" : "top/bar_fight"));
        return b ? b->getPercentage() : -1;
    }
    std::string hitText(bool mine) {
        return textOf(node(mine ? "my_model/tv_blood1" : "fight_model/tv_blood2"));
    }

    // Keeps the view alive after it closes, so its nodes and state can still be read.
    std::shared_ptr<CombatView> battle;
    std::vector<json> outcomes;
};

// Fields in extra replace the defaults, as update overwrites equal keys: {"boutNum", "last"} takes
// the place of 4.
json bout(int result, json sessions = json::array(), json extra = json::object()) {
    json d = {{"combatResult", result}, {"boutNum", 4}, {"sessions", sessions}};
    d.update(extra);
    return ok(d);
}

TEST_F(CombatViewTest, RequestsOfEachKind) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.enterPath);
        server->clearRequests();
        logLines.clear();
        // Result 3 followed by 1 lets one battle cover two questions, the first answered right and
        // the second wrong.
        script(k.type, {bout(3), bout(1)});
        open(k.type);
        // Read before any settle, while the enter request is still open.
        EXPECT_EQ(popWaitShowing(), k.enterWait);
        toQuestion();
        auto enter = last(k.enterPath);
        EXPECT_EQ(enter.method, k.enterMethod);
        // Travel sends its ids as a JSON body with numbers; the other two kinds send playerId
        // alone as a query text.
        json expectEnter = {{"playerId", kPlayer}};
        if (k.type == CombatView::FIGHT_TYPE_TRAVEL) {
            expectEnter["eventId"] = 31;
            EXPECT_EQ(enter.json, expectEnter);
        } else {
            EXPECT_EQ(enter.param("playerId"), "7");
            EXPECT_EQ(enter.query.size(), 1u);
        }
        auto q = last("/question/getOneQuestion");
        EXPECT_EQ(q.param("num"), "1");
        EXPECT_EQ(q.param("playerId"), "7");
        ASSERT_TRUE(top<TopicView>());

        // a right answer, then a wrong one: watchFirst is the JSON boolean of each
        for (bool right : {true, false}) {
            SCOPED_TRACE(right);
            answerTurn(right);
            json expectBout = {{"playerId", kPlayer}, {"watchFirst", right}};
            if (k.type == CombatView::FIGHT_TYPE_TRAVEL)
                expectBout.update({{"playerCustomsId", 52}, {"eventId", 31}});
            EXPECT_EQ(last(k.boutPath).json, expectBout);
            EXPECT_EQ(last("/question/saveQuestion").json,
                      json::array({{{"playerId", kPlayer}, {"groupId", 901}}}));
            EXPECT_EQ(toasts().back(), right ? "答题正确学识+20%" : "答题错误");
            // The 20% bonus turns 100 into 120 on the player's side and leaves the opponent's 80
            // alone.
            EXPECT_EQ(badge(true), right ? "学识120" : "学识100");
            EXPECT_EQ(badge(false), "学识80");
            if (right) {
                advance(kRound + 0.05);  // empty replay: the end step of result 3, then the next question
                // The bonus lasts one turn: the badge is back at 100 before the next question is
                // asked.
                EXPECT_EQ(badge(true), "学识100");
                advance(0.55);
                settle();
                ASSERT_TRUE(top<TopicView>());
            }
        }
        // the bout request goes out first, the save right after it
        std::vector<std::string> order;
        // rfind with position 0 tests for a prefix. The log holds requests of all routes in
        // sending order, so the last two show which went first.
        for (auto& l : logLines)
            if (l.rfind("request:", 0) == 0) order.push_back(l);
        ASSERT_GE(order.size(), 2u);
        EXPECT_NE(order[order.size() - 2].find(k.boutPath), std::string::npos);
        EXPECT_NE(order.back().find("/question/saveQuestion"), std::string::npos);
        // The second reply has result 1 and no hits, so the battle closes one round after it.
        advance(4);
        EXPECT_TRUE(closed());
        ASSERT_EQ(outcomes.size(), 1u);
        outcomes.clear();
    }
}

TEST_F(CombatViewTest, EndStepOfEachResultAndKind) {
    // Holds well-formed fields next to two of the wrong type: dbzResult is a text and showDrops a
    // number, and neither may reach the outcome.
    json rewards = {{"awardMenuList", json::array({1})},
                    {"stars", {{"n", 2}}},
                    {"rankResult", json::array()},
                    {"dbzResult", "no record"},
                    {"drops", json::array({{{"code", "a.png"}, {"value", 3}}})},
                    {"showDrops", 5},
                    {"suggest", "多读书"}};
    constexpr FightType kTravel = CombatView::FIGHT_TYPE_TRAVEL, kTower = CombatView::FIGHT_TYPE_TOWER,
                        kMatch = CombatView::FIGHT_TYPE_MATCH;
    // A tower win opens the award list, a loss in tower or match opens the fail dialog, and travel
    // opens neither.
    struct Case {
        FightType type;
        int result;
        bool failDialog, awardList;
    } cases[] = {
        {kTravel, 1, false, false}, {kTower, 1, false, true}, {kMatch, 1, false, false},
        {kTravel, 2, false, false}, {kTower, 2, true, false}, {kMatch, 2, true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + "/" + std::to_string(c.result));
        outcomes.clear();
        logLines.clear();
        script(c.type, {bout(c.result, json::array(), rewards)});
        open(c.type);
        toQuestion();
        answerTurn(false);
        // The two advances bracket the end tick: nothing may have happened 0.1 s before it, and
        // all of it must have happened 0.1 s after.
        advance(kRound - 0.1);
        EXPECT_FALSE(closed());
        EXPECT_TRUE(outcomes.empty());
        advance(0.2);
        EXPECT_TRUE(closed());
        auto fail = top<ChallengeFailView>();
        EXPECT_EQ(fail != nullptr, c.failDialog);
        if (fail) {
            auto texts = visibleTexts();
            EXPECT_TRUE(has(texts, "建议:多读书"));
            // Left open, this dialog would be found by top in the next case.
            fail->removeFromParent();
        }
        EXPECT_EQ(logContains("award list: [{\"code\":\"a.png\",\"value\":3}]"), c.awardList);
        EXPECT_EQ(closeAwardLists(), c.awardList ? kAwardDialog : 0u);
        ASSERT_EQ(outcomes.size(), 1u);
        // The outcome renames reply fields: awardMenuList becomes combatGoods, stars combatStars
        // and rankResult combatRank. An empty rankResult list is kept, since an empty list is
        // still a list.
        json expect = {{"combatResult", c.result == 1},
                       {"boutNum", 4},
                       {"from", c.type},
                       {"combatGoods", json::array({1})},
                       {"combatStars", {{"n", 2}}},
                       {"combatRank", json::array()},
                       {"drops", rewards["drops"]}};
        if (c.result == 2) expect["suggest"] = "多读书";
        EXPECT_EQ(outcomes[0], expect);
        // A long wait shows that the callback does not come a second time.
        advance(10);
        EXPECT_EQ(outcomes.size(), 1u);
    }
}

TEST_F(CombatViewTest, ContinueThenWinAfterARightAnswer) {
    // reward fields that come with a result 3 are not kept
    script(CombatView::FIGHT_TYPE_TOWER,
           {bout(3, json::array({entry({{10, 5}})}), {{"drops", json::array({1})}, {"suggest", "x"}}),
            bout(1, json::array(), {{"boutNum", "last"}, {"drops", {{"code", "a.png"}}}})});
    open(CombatView::FIGHT_TYPE_TOWER);
    toQuestion();
    answerTurn(true);
    EXPECT_EQ(badge(true), "学识120");
    // The hits 10 and 5 take ticks 1 and 2, so the end step falls on tick 3. The bonus goes on
    // that tick, while the next question is requested half a second later, which is why the count
    // is still 1 at 0.1 s past it and 2 at 0.6 s.
    advance(kRound * 3 - 0.1);  // two hits and the end tick
    EXPECT_EQ(sent("/question/getOneQuestion"), 1u);
    EXPECT_EQ(badge(true), "学识120");
    advance(0.2);
    EXPECT_EQ(badge(true), "学识100");
    EXPECT_EQ(sent("/question/getOneQuestion"), 1u);
    advance(0.5);
    settle();
    EXPECT_EQ(sent("/question/getOneQuestion"), 2u);
    answerTurn(true);
    advance(kRound + 0.1);
    ASSERT_EQ(outcomes.size(), 1u);
    // boutNum passes through as the text it was, and drops as a record. The first reply's suggest
    // does not show up here.
    EXPECT_EQ(
        outcomes[0],
        (json{{"combatResult", true}, {"boutNum", "last"}, {"from", 2}, {"drops", {{"code", "a.png"}}}}));
    EXPECT_FALSE(logContains("award list:"));  // drops that are no list open no award list
}

TEST_F(CombatViewTest, CursorPlaysOneHitPerTickAndEndsOnTheTickAfter) {
    struct Case {
        const char* what;
        json sessions;
        // The harms within a case must differ, because shownAt is keyed by them.
        std::vector<int> order;  // harms in replay order
    };
    std::vector<Case> cases = {
        {"3 and 2 hits", json::array({entry({{1, 2}, {3, 0}}), entry({{4, 5}})}), {1, 2, 3, 4, 5}},
        {"fight first where the entry says so",
         json::array({entry({{1, 2}, {3, 4}}, false), entry({{5, 6}}, true)}),
         {2, 1, 4, 3, 5, 6}},
        {"absent watchFirst counts as false", json::array({entry({{1, 2}}, nullptr)}), {2, 1}},
        {"empty first entry passed over", json::array({entry({}), entry({{1, 0}, {2, 0}})}), {1, 2}},
        {"empty later entry ends the replay",
         json::array({entry({{1, 0}}), entry({}), entry({{2, 0}})}),
         {1}},
        {"entry without bouts list", json::array({{{"bouts", "none"}}, entry({{1, 0}})}), {1}},
        {"empty sessions", json::array(), {}},
        {"sessions that is no list", json::object(), {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        outcomes.clear();
        script(CombatView::FIGHT_TYPE_TRAVEL, {bout(1, c.sessions)});
        open(CombatView::FIGHT_TYPE_TRAVEL);
        toQuestion();
        answerTurn(false);
        // the first time each hit text shows, and when the battle ends
        std::map<int, double> shownAt;
        double t = 0, endedAt = -1;
        std::string seen[2] = {"", ""};
        // The 40 s limit ends the loop if the battle never closes. Time moves in steps of 0.05, so
        // a moment is seen up to one step late, which the 0.08 tolerance below allows for.
        while (t < 40 && endedAt < 0) {
            advance(0.05);
            t += 0.05;
            if (closed()) {
                endedAt = t;
                break;
            }
            for (int side = 0; side < 2; ++side) {
                std::string s = hitText(side == 0);
                // Only a changed text counts, as a hit's text stays in its node after the show.
                // substr(1) drops the plus sign, and emplace keeps the first time seen for a harm.
                if (s != seen[side] && !s.empty()) shownAt.emplace(std::stoi(s.substr(1)), t);
                seen[side] = s;
            }
        }
        // Stops here on a wrong count, since the lookups below would otherwise insert missing
        // harms with time 0.
        ASSERT_EQ(shownAt.size(), c.order.size());
        for (std::size_t k = 0; k < c.order.size(); ++k) {
            // tick k+1 a round after tick k; its show begins 0.5 s later and its text 1 s after that
            EXPECT_NEAR(shownAt[c.order[k]], kRound * (k + 1) + 1.5, 0.08) << "hit " << c.order[k];
        }
        // Five hits end at round 6 and an empty replay at round 1; an entry without bouts that is
        // passed over adds no tick.
        EXPECT_NEAR(endedAt, kRound * (c.order.size() + 1), 0.08);
        EXPECT_EQ(outcomes.size(), 1u);
        EXPECT_FALSE(battle->isRoundRunning());
    }
}

TEST_F(CombatViewTest, HitShowMovesTheStrikersBarAndText) {
    // The harm comes from the two blood values alone, so hits without a usable bloodLimit still
    // show +20 while the bar stays at 80.
    json hits = json::array({
        {{"watch", hit(100, 70)}},                           // +30, bar 0 -> 30
        {{"watch", hit(50, 20)}},                            // jumps to 50 first, then 80
        {{"fight", hit(80, 80, 80)}},                        // +0, opponent's bar 0 -> 0
        {{"watch", {{"startBlood", 20}, {"endBlood", 0}}}},  // no full blood: no bar change
        {{"watch", hit(20, 0, 0)}},                          // full blood 0: no bar change
        {{"fight", hit(200, 50, 200)}},                      // +150, 0 -> 75
    });
    // barAtText is the bar when the text appears, already moved to the hit's starting share;
    // barAfter is where it ends. The second step thus begins at 50, although the first ended at
    // 30.
    struct Step {
        bool mine;
        std::string text;
        float barAtText, barAfter;
    } steps[] = {
        {true, "+30", 0, 30},  {true, "+30", 50, 80}, {false, "+0", 0, 0},
        {true, "+20", 80, 80}, {true, "+20", 80, 80}, {false, "+150", 0, 75},
    };
    script(CombatView::FIGHT_TYPE_MATCH, {bout(3, json::array({{{"watchFirst", true}, {"bouts", hits}}}))});
    open(CombatView::FIGHT_TYPE_MATCH);
    toQuestion();
    EXPECT_EQ(bar(true), 0);
    EXPECT_EQ(bar(false), 0);
    answerTurn(true);
    auto figure = node("my_model/figure");
    ASSERT_TRUE(figure);
    // The player's resting height is used for both figures, so the two sides must stand equally
    // high.
    float home = figure->getPositionY();
    double t = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        auto& s = steps[i];
        // t counts seconds since the bout reply. Advancing by the target minus t lands on tick +
        // 0.55 in each step, followed by checks at 1.2, 1.55 and 2.55 s after the tick.
        double tick = kRound * static_cast<double>(i + 1);
        auto side = node(s.mine ? "my_model" : "fight_model");
        advance(tick + 0.55 - t);  // the show has begun: the book over the striker
        t = tick + 0.55;
        EXPECT_TRUE(side->findByName("book"));
        advance(0.65);  // mid-jump
        t += 0.65;
        auto striker = side->findByName("figure");
        EXPECT_GT(striker->getPositionY(), home);
        // The striker is raised in front for the jump.
        EXPECT_EQ(striker->getLocalZOrder(), CombatView::kFrontZ);
        advance(0.35);  // jumps over, the bar at "from", the text shown
        t += 0.35;
        EXPECT_FLOAT_EQ(striker->getPositionY(), home);
        EXPECT_FALSE(side->findByName("book"));
        EXPECT_EQ(hitText(s.mine), s.text);
        EXPECT_NEAR(bar(s.mine), s.barAtText, 0.01);
        advance(1.0);  // rise, fade, bar move over
        t += 1.0;
        EXPECT_NEAR(bar(s.mine), s.barAfter, 0.01);
        // The text fades by opacity and keeps its string, so hitText alone cannot tell that it is
        // gone.
        EXPECT_EQ(side->findByName(s.mine ? "tv_blood1" : "tv_blood2")->getOpacity(), 0);
    }
}

// A figure whose picture file is missing stays empty rather than showing a stand-in picture.
TEST_F(CombatViewTest, AFiguresPictureIsItsNpcFileOrNothing) {
    auto res = tempDir / "res";
    std::filesystem::create_directories(res / "npc");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(s, (res / "npc" / "owl.png").c_str());
    SDL_FreeSurface(s);
    // The search path must be in place before the battle opens, as the figure looks up its file
    // when the enter reply arrives.
    stage::FileUtils::instance().addSearchPath(res.string());
    struct Case {
        const char* icon;
        std::string picture;
    } cases[] = {{"owl.png", "npc/owl.png"}, {"hero.png", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        const Kind& k = kind(CombatView::FIGHT_TYPE_MATCH);
        on(k.enterMethod, k.enterPath,
           ok({{"bizData",
                {{"watchRole", {{"score", 1}, {"icon", c.icon}}}, {"fightRole", {{"score", 1}}}}}}));
        // The enter reply is enough to build the figures, so no question or bout is scripted, and
        // the battle is removed before it gets that far.
        open(CombatView::FIGHT_TYPE_MATCH);
        settle();
        auto figure = std::dynamic_pointer_cast<stage::ui::ImageView>(node("my_model/figure"));
        ASSERT_TRUE(figure);
        EXPECT_EQ(figure->getPictureName(), c.picture);
        battle->removeFromParent();
    }
    EXPECT_TRUE(logContains("缺少资源hero.png"));
}

// Blood numbers a hostile server may send: the hit text is the whole difference, bounded, never
// wrapped at 32 bits; the bar's share stays finite and within 0..100.
TEST_F(CombatViewTest, HostileBloodNumbersShowBoundedTextsAndFiniteBars) {
    // 3e9 is past 32 bits but shown whole, while larger differences are cut to nine nines with a
    // trailing plus. For hit(1e300, -1e300, 1) the lost share runs from far below 0 to far above
    // 100, so the bar goes from 0 to 100.
    struct Step {
        bool mine;
        json record;
        std::string text;
        float barAtText, barAfter;
    } steps[] = {
        {true, hit(3e9, 0, 3e9), "+3000000000", 0, 100},
        {true, hit(-1e300, 0, 1), "+-999999999", 100, 100},  // was NaN
        {false, hit(1e300, -1e300, 1), "+999999999+", 0, 100},
        {false, hit(1.7e308, -1.7e308, 1.7e308), "+999999999+", 0, 100},  // a difference past double
        {true, hit(50, 0, -1e300), "+50", 100, 100},                      // no full blood: the bar stays
    };
    json hits = json::array();
    // The key names the striker: watch moves the player's bar, fight the opponent's.
    for (const auto& st : steps) hits.push_back({{st.mine ? "watch" : "fight", st.record}});
    script(CombatView::FIGHT_TYPE_MATCH, {bout(3, json::array({{{"watchFirst", true}, {"bouts", hits}}}))});
    open(CombatView::FIGHT_TYPE_MATCH);
    toQuestion();
    answerTurn(true);
    double t = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const auto& st = steps[i];
        // The round length is written out here, so it has to match kRound if that constant
        // changes.
        double tick = 3.5 * static_cast<double>(i + 1);
        advance(tick + 1.55 - t);  // the text shown, the bar at "from"
        t = tick + 1.55;
        EXPECT_EQ(hitText(st.mine), st.text);
        EXPECT_NEAR(bar(st.mine), st.barAtText, 0.01);
        advance(1.0);
        t += 1.0;
        EXPECT_NEAR(bar(st.mine), st.barAfter, 0.01);
    }
}

TEST_F(CombatViewTest, SidesWithoutFiguresTakeTheirTicksAndChangeNothing) {
    script(CombatView::FIGHT_TYPE_TRAVEL, {bout(1, json::array({entry({{30, 40}})}))}, false);
    open(CombatView::FIGHT_TYPE_TRAVEL);
    toQuestion();
    EXPECT_FALSE(node("my_model/figure"));
    answerTurn(true);
    // This is the moment the second hit's text would appear, so empty texts here mean that neither
    // show ran.
    advance(kRound * 2 + 1.5);
    EXPECT_EQ(hitText(true), "");
    EXPECT_EQ(hitText(false), "");
    EXPECT_EQ(bar(true), 0);
    EXPECT_FALSE(closed());
    advance(kRound * 3 + 0.1 - (kRound * 2 + 1.5));  // past the end tick after the two hits
    EXPECT_TRUE(closed());
}

TEST_F(CombatViewTest, RemovedMidReplayOrMidQuestionNothingFiresAfterwards) {
    for (bool midQuestion : {false, true}) {
        SCOPED_TRACE(midQuestion);
        outcomes.clear();
        server->clearRequests();
        script(CombatView::FIGHT_TYPE_TOWER, {bout(3, json::array({entry({{10, 20}, {30, 40}})}))});
        open(CombatView::FIGHT_TYPE_TOWER);
        toQuestion();
        if (midQuestion) {
            // Removed while the dialog is still up, so no bout was ever requested and there is no
            // result to give back.
            battle->removeFromParent();
            answerTurn(true);  // the dialog still ends, its callback finds no battle
            EXPECT_EQ(sent("/player/tower/api/boutTower"), 0u);
            EXPECT_EQ(sent("/question/saveQuestion"), 0u);
        } else {
            answerTurn(true);
            // 1.2 s after the first tick the striker is in the air, with moves and timers still
            // pending.
            advance(kRound + 1.2);  // the first hit is mid-jump
            ASSERT_TRUE(battle->isRoundRunning());
            battle->removeFromParent();
            EXPECT_FALSE(battle->isRoundRunning());
        }
        // Counted before the wait, so requests made by leftover timers would show as a difference.
        std::size_t requests = server->requestCount();
        // Drops the fixture's own reference, so callbacks that fire later cannot rely on the test
        // keeping the view alive.
        battle.reset();
        advance(30);
        settle();
        EXPECT_EQ(server->requestCount(), requests);
        EXPECT_TRUE(outcomes.empty());
    }
    // removed mid-replay after the final reply: the outcome goes back once, as the screen leaves
    script(CombatView::FIGHT_TYPE_TOWER,
           {bout(1, json::array({entry({{10, 20}})}), {{"drops", json::array()}})});
    open(CombatView::FIGHT_TYPE_TOWER);
    toQuestion();
    answerTurn(true);
    advance(kRound + 1.2);
    battle->removeFromParent();
    // Checked before any time passes: the outcome comes from the removal itself, not from the end
    // tick. Results of 3 gave none above because the battle was undecided.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0]["combatResult"], true);
    advance(30);
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(logContains("award list:"));
}

TEST_F(CombatViewTest, AFailedStepClosesTheBattleAfterItsToast) {
    struct Case {
        const char* what;
        // The words enter and bout stand for the paths of the current kind, which differ from kind
        // to kind.
        const char* failPath;  // empty: the bout reply has an unknown result
    } cases[] = {
        {"enter", "enter"},
        {"question", "/question/getOneQuestion"},
        {"bout", "bout"},
        {"unknown result", ""},
    };
    for (const Kind& k : kKinds) {
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(k.enterPath) + " " + c.what);
            outcomes.clear();
            script(k.type, {bout(7, json::array({entry({{5, 0}})}))});
            std::string p = c.failPath;
            // These replies replace the ones just set by script, so they have to come after it.
            if (p == "enter") on(k.enterMethod, k.enterPath, failed("进入失败"));
            if (p == "bout") on("POST", k.boutPath, failed("对战失败"));
            if (p == "/question/getOneQuestion") on("GET", p, failed("题目失败"));
            open(k.type);
            settle();
            if (p != "enter") {
                advance(2.05);
                settle();
                if (p != "/question/getOneQuestion") answerTurn(true);
            }
            // An unknown result is acted on at the end step, not on arrival: its one hit is played
            // first and the battle closes at round 2. A failed request closes it at once.
            if (p.empty()) {
                advance(kRound * 2 - 0.1);
                EXPECT_FALSE(closed());
                advance(0.2);
            } else {
                advance(0.05);
            }
            EXPECT_TRUE(closed());
            if (!p.empty()) {
                auto t = toasts();
                ASSERT_FALSE(t.empty());
                EXPECT_EQ(t.back(), p == "enter" ? "进入失败" : p == "bout" ? "对战失败" : "题目失败");
            }
            // A battle that broke off is neither won nor lost, so its opener gets no outcome.
            EXPECT_TRUE(outcomes.empty());
            EXPECT_FALSE(top<CombatView>());
            advance(5);
            settle();
            // the default handling still closed the wait indicator
            EXPECT_FALSE(popWaitShowing());
        }
    }
}

TEST_F(CombatViewTest, EnterReplyWithoutRolesStillPlays) {
    script(CombatView::FIGHT_TYPE_MATCH, {bout(2)});
    // Replaces the roles from script with null, so it must follow that call. The badge then shows
    // 0 and no figure is made.
    on("GET", "/app/rank/enterRank", ok(nullptr));
    open(CombatView::FIGHT_TYPE_MATCH);
    toQuestion();
    EXPECT_EQ(badge(true), "学识0");
    EXPECT_FALSE(node("my_model/figure"));
    answerTurn(false);
    advance(kRound + 0.1);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0]["combatResult"], false);
    // The advice in the dialog is the screen's own default text; the outcome does not carry it.
    EXPECT_FALSE(outcomes[0].contains("suggest"));
    auto fail = top<ChallengeFailView>();
    ASSERT_TRUE(fail);
    auto texts = visibleTexts();
    EXPECT_TRUE(has(texts, "建议:培养宠物"));
}

TEST_F(CombatViewTest, ScreenshotMidHit) {
    script(CombatView::FIGHT_TYPE_TOWER,
           {bout(3, json::array({{{"watchFirst", true},
                                  {"bouts",
                                   json::array({{{"watch", hit(100, 70)}}, {{"fight", hit(100, 55)}}})}}}))});
    open(CombatView::FIGHT_TYPE_TOWER);
    toQuestion();
    answerTurn(true);
    // The second text appears 1.5 s after its tick, so 0.25 s later it is still rising. It reads
    // +45, from 100 down to 55.
    advance(kRound * 2 + 1.75);  // the second hit's text rising, the first hit's bar at 30
    screenshot("battle_mid_hit.png");
    EXPECT_EQ(bar(true), 30);
    EXPECT_EQ(badge(true), "学识120");
    EXPECT_EQ(badge(false), "学识80");
    EXPECT_TRUE(has(visibleTexts(), "+45"));
}

// The bout reply's number is read once: only exactly 1, 2 and 3 are results; the outcome's boolean is
// what its openers read.
TEST(CombatRecords, ResultsAndOutcomesReadOnce) {
    using R = CombatView::CombatResult;
    // 1.5 must not be rounded or cut to a win, and an absent number gives None like an unknown
    // one.
    const std::pair<json, R> results[] = {
        {{{"combatResult", 1}}, R::Won},    {{{"combatResult", 2}}, R::Lost},
        {{{"combatResult", 3}}, R::GoesOn}, {{{"combatResult", 0}}, R::None},
        {{{"combatResult", 7}}, R::None},   {{{"combatResult", 1.5}}, R::None},
        {json::object(), R::None},
    };
    for (auto& [reply, want] : results) EXPECT_EQ(CombatView::combatResultOf(reply), want) << reply.dump();

    const json outcomes[] = {{{"combatResult", true}, {"showDrops", json::array()}},
                             {{"combatResult", false}, {"suggest", "多读书"}},
                             {{"combatResult", 1}},
                             json::object()};
    // The number 1 is a win in a bout reply but not in an outcome, where just the boolean true
    // counts.
    const bool won[] = {true, false, false, false};
    for (std::size_t i = 0; i < std::size(outcomes); ++i) {
        SCOPED_TRACE(outcomes[i].dump());
        auto o = CombatOutcome::read(outcomes[i]);
        EXPECT_EQ(o.won, won[i]);
        // The pointer is null exactly where the record lacks the key, so a reader has to test it
        // before use.
        EXPECT_EQ(o.suggest != nullptr, outcomes[i].contains("suggest"));
        EXPECT_EQ(o.showDrops != nullptr, outcomes[i].contains("showDrops"));
    }
}

}  // namespace
