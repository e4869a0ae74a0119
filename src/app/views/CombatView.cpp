/*
 * Runs one question battle as a chain of callbacks. onCreate builds the screen and sends the enter
 * request of the battle's kind; its reply fills both sides and, after a delay, asks for a
 * question. The answer sends a bout request, whose reply becomes a list of hits that a timer
 * replays one per tick. When the hits run out, the stored result either starts the next question
 * or removes the screen. The request failures handled here lead to closeAfterFailure, and onExit
 * hands the outcome to the opener. The replay position, timer handle and stored reward fields are
 * shared between these steps.
 */
#include "app/views/CombatView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/common/AwardSeam.h"
#include "app/views/common/ChallengeFailView.h"
#include "app/views/common/TopicView.h"
#include "extensions/UIImageViewEx.h"
#include "stage/Action.h"
#include "stage/Log.h"
#include "stage/SpriteFrame.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/Text.h"

namespace {
constexpr const char* kBookSheet = "spine/book/book.plist";
// What a score badge holds after "学识", and a hit text after its "+".
constexpr std::size_t kScoreChars = 6;
constexpr std::size_t kHitChars = 10;

// Reward fields of a final bout reply and the names they carry in the outcome.
constexpr std::pair<const char*, const char*> kRewardFields[] = {
    {"awardMenuList", "combatGoods"}, {"rankResult", "combatRank"}, {"stars", "combatStars"},
    {"dbzResult", "combatLevel"},     {"drops", "drops"},           {"showDrops", "showDrops"},
};

// A number that is missing from the record reads as 0, so a hit without `bloodLimit` later shows
// its harm but leaves the bar alone.
CombatView::Hit readHit(const Json& record, bool isWatch) {
    CombatView::Hit h;
    h.startBlood = appdf::getUserDataValue(record, "startBlood").value_or(0);
    h.endBlood = appdf::getUserDataValue(record, "endBlood").value_or(0);
    h.bloodLimit = appdf::getUserDataValue(record, "bloodLimit").value_or(0);
    h.isWatch = isWatch;
    return h;
}
}  // namespace

// The state is reset and loadUI has run before a request goes out, because initFight uses both
// bars without a null check.
void CombatView::onCreate(const ViewArgs& args) {
    const Json* page = args.value("fromPage");
    std::int64_t kind = page ? appdf::toInt64(appdf::getUserDataValue(page).value_or(0)) : 0;
    fromPage.reset();
    // The number is matched against the known kinds instead of being cast, so 0 or 7 leaves
    // `fromPage` empty and the screen closes without sending a request.
    for (FightType t : {FIGHT_TYPE_TRAVEL, FIGHT_TYPE_TOWER, FIGHT_TYPE_MATCH})
        if (kind == static_cast<int>(t)) fromPage = t;
    callback = args.callback("cb");
    combatResult = CombatResult::None;
    ended = false;
    stored = std::make_shared<Json>(Json::object());
    groupId = std::make_shared<Json>();
    loadUI();
    if (!fromPage) {
        stage::log("CombatView: unknown fromPage " + std::to_string(kind));
        closeAfterFailure();
        return;
    }
    switch (*fromPage) {
        case FightType::Travel:
            enterFightWithTrave();
            break;
        case FightType::Tower:
            enterFightWithTower();
            break;
        case FightType::Match:
            enterFightWithMatch();
            break;
    }
}

// Finds the nodes of both sides and creates both bars. A missing layout node is tolerated, but the
// two bars are created in any case, since later steps rely on them.
void CombatView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    auto top = child("top");
    my.model = child("my_model");
    fight.model = child("fight_model");
    for (Side* side : {&my, &fight}) {
        if (!side->model) continue;
        side->badge = side->model->findByName("score");
        side->hitText = side->model->findByName(side == &my ? "tv_blood1" : "tv_blood2");
        if (side->hitText) side->hitText->setVisible(true);
        setText(side->hitText, "");
        // The text stays visible but fully transparent between hits; bloodMoveAnimator shows it by
        // fading the opacity in and out.
        if (side->hitText) side->hitText->setOpacity(0);
        // Each hit moves the text upwards, so its layout position is kept here to put it back.
        if (side->hitText) side->hitTextHome = side->hitText->getPosition();
    }
    // The layout's bar places only mark where the bars go.
    for (bool mine : {true, false}) {
        auto place = top ? top->findByName(mine ? "blood1" : "blood2") : nullptr;
        auto sprite =
            stage::Sprite::createWithSpriteFrameName(mine ? "ui_fight_bar1.png" : "ui_fight_bar2.png");
        auto bar = stage::ProgressTimer::create(sprite);
        bar->setName(mine ? "bar_my" : "bar_fight");
        bar->setType(stage::ProgressTimer::Type::Bar);
        // The two midpoints mirror each other, x 0 for the player and x 1 for the opponent, while
        // the change rate below is the same for both.
        bar->setMidpoint(mine ? stage::Vec2{0, 0.5f} : stage::Vec2{1, 0.5f});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(0);
        if (place) {
            place->setVisible(false);
            bar->setContentSize(place->getContentSize());
            sprite->setContentSize(place->getContentSize());
            bar->setAnchorPoint(place->getAnchorPoint());
            bar->setPosition(place->getPosition());
        }
        // Without `top` the bar is not shown, yet the side still holds it, so setting its
        // percentage stays valid.
        if (top) top->addChild(bar, 5);
        (mine ? my : fight).bar = bar;
    }
    auto& frames = stage::SpriteFrameCache::instance();
    // The sheet is loaded at most once. A failure is only logged, since playBook can do without
    // the frames.
    if (!frames.isSheetLoaded(kBookSheet)) {
        try {
            frames.addSpriteFramesWithFile(kBookSheet);
        } catch (const std::exception& e) {
            stage::log(std::string("缺少资源") + kBookSheet);
        }
    }
}

void CombatView::closeAfterFailure() {
    // Deferred so that the failure's own toast is up first; the player is never left on a battle
    // that can go no further and has no close button.
    std::weak_ptr<stage::Node> weak = weak_from_this();
    // The action holds a weak pointer, so a screen that is gone by the time it runs is left alone.
    // Removal before a final bout reply hands nothing to the opener, because `ended` is still
    // false.
    runAction(stage::CallFunc::create([weak] {
        if (auto self = weak.lock()) self->removeFromParent();
    }));
}

// The three kinds of battle differ only in their enter request; from here on they share one path
// until doFight chooses the bout request.
void CombatView::onEnterReply(Json& reply) {
    initFight(replyData(reply));
}

void CombatView::enterFightWithTrave() {
    Json params = {{"playerId", playerId()}};
    if (const Json* id = appdf::field(_data.get(), "eventId")) params["eventId"] = *id;
    onPostRequest(
        "/player/section/enterEvent", params, true, [this](Json& r) { onEnterReply(r); },
        [this](Json&) { closeAfterFailure(); });
}

void CombatView::enterFightWithTower() {
    onGetRequest(
        "/player/tower/api/enterTower", {{"playerId", playerId()}}, false,
        [this](Json& r) { onEnterReply(r); }, [this](Json&) { closeAfterFailure(); });
}

void CombatView::enterFightWithMatch() {
    onGetRequest(
        "/app/rank/enterRank", {{"playerId", playerId()}}, true, [this](Json& r) { onEnterReply(r); },
        [this](Json&) { closeAfterFailure(); });
}

// Writes only the badge's text and leaves `side.score` as it is, so a raised score can be shown
// and the plain one restored later.
void CombatView::showScore(Side& side, double score) {
    if (side.badge) setText(side.badge->findByName("txt"), "学识" + appdf::boundedNumber(score, kScoreChars));
}

// Without an icon or a model the side gets no figure. onFightStart then skips that side's hits,
// while the replay still ticks through them.
void CombatView::makeFigure(Side& side, const Json* role) {
    auto icon = appdf::getUserDataString(role, "icon");
    if (!icon || !side.model) return;
    auto figure = stage::ui::ImageView::create();
    figure->setName("figure");
    // Sized without a picture: a missing file leaves the figure empty, and it still moves in a hit.
    figure->setContentSize({90, 90});
    // The fallback is the middle of the model at height 95. With a badge the figure goes 75 above
    // it: a badge at (60, 20) gives (60, 95).
    stage::Vec2 at{side.model->getContentSize().width / 2, 95};
    if (side.badge) at = {side.badge->getPositionX(), side.badge->getPositionY() + 75};
    figure->setPosition(at);
    side.model->addChild(figure, 1);
    UIImageViewEx::loadTextureEx(figure, *icon, "npc");
    side.figure = figure;
}

void CombatView::initFight(const Json& data) {
    const Json* biz = appdf::getUserDataTable(data, "bizData");
    const Json* watchRole = appdf::getUserDataTable(biz, "watchRole");
    const Json* fightRole = appdf::getUserDataTable(biz, "fightRole");
    my.score = appdf::getUserDataValue(watchRole, "score").value_or(0);
    fight.score = appdf::getUserDataValue(fightRole, "score").value_or(0);
    // The bars show blood lost, not blood left (see barPercent), so 0 stands for a side that is
    // still unhurt.
    my.bar->setPercentage(0);
    fight.bar->setPercentage(0);
    showScore(my, my.score);
    showScore(fight, fight.score);
    makeFigure(my, watchRole);
    makeFigure(fight, fightRole);
    toast("开始答题比拼", 2);
    // The question waits the same 2 seconds that the toast above is given.
    startTopic(2);
}

// Used with 2 seconds after entering and with 0.5 between turns; the request goes out only when
// the delay is over.
void CombatView::startTopic(float delayTime) {
    runAction(stage::Sequence::create(
        {stage::DelayTime::create(delayTime), stage::CallFunc::create([this] { GetQuestion(); })}));
}

// Fetches one question group, keeps its id in `groupId` and opens the answer screen. The turn goes
// on only from that screen's callback.
void CombatView::GetQuestion() {
    onGetRequest(
        "/question/getOneQuestion", {{"num", 1}, {"playerId", playerId()}}, false,
        [this](Json& reply) {
            const Json& group = replyData(reply);
            const Json* id = appdf::field(group, "id");
            *groupId = id ? *id : Json();
            const Json* questions = appdf::field(group, "questions");
            ViewArgs args;
            args.data = std::make_shared<Json>(questions ? *questions : Json());
            std::weak_ptr<stage::Node> weak = weak_from_this();
            // The answer may arrive after the battle has gone, hence the weak pointer and the
            // isRunning test. Once locked, `self` keeps the battle alive through both calls below.
            args.callbacks["cb"] = [weak](const Json& right) {
                auto self = std::static_pointer_cast<CombatView>(weak.lock());
                if (!self || !self->isRunning()) return;
                // Only a value above 0 counts as a right answer; a reply without a number counts
                // as wrong.
                self->doFight(appdf::getUserDataValue(right).value_or(0) > 0);
                self->saveQuestion(*self->groupId);
            };
            UIHelp::getInstance()->showLayer<TopicView>(std::move(args));
        },
        [this](Json&) { closeAfterFailure(); });
}

// Reports the answer to the server, a right one as `watchFirst` true, and passes the reply to
// parseFight. The path depends on the kind, and only Travel adds ids from the opener's data,
// leaving out those it lacks.
void CombatView::doFight(bool isWatch) {
    std::string path;
    Json params = {{"playerId", playerId()}, {"watchFirst", isWatch}};
    if (!fromPage) return;
    switch (*fromPage) {
        case FightType::Travel:
            path = "/player/section/boutEvent";
            for (const char* key : {"playerCustomsId", "eventId"})
                if (const Json* v = appdf::field(_data.get(), key)) params[key] = *v;
            break;
        case FightType::Tower:
            path = "/player/tower/api/boutTower";
            break;
        case FightType::Match:
            path = "/app/rank/boutChallenge";
            break;
    }
    // `isWatch` is captured because parseFight needs it for the toast and the raised score,
    // whatever the reply says.
    onPostRequest(
        path, params, true, [this, isWatch](Json& reply) { parseFight(isWatch, replyData(reply)); },
        [this](Json&) { closeAfterFailure(); });
}

void CombatView::saveQuestion(const Json& id) {
    HttpHelp::saveQuestion(id);
}

// Flattens each session's bouts into one run of hits. With `watchFirst` true, a bout with both
// sides followed by one with only `watch` gives watch, fight, watch; with false it gives fight,
// watch, watch.
std::vector<std::vector<CombatView::Hit>> CombatView::buildHitList(const Json& sessions) {
    std::vector<std::vector<Hit>> list;
    if (!sessions.is_array()) return list;
    for (const auto& entry : sessions) {
        std::vector<Hit> entryHits;
        const Json* flag = appdf::field(entry, "watchFirst");
        // A nil flag or the boolean false means the opponent strikes first; other values count as
        // true.
        bool watchFirst = !appdf::isnil(flag) && !(flag->is_boolean() && !flag->get<bool>());
        const Json* bouts = appdf::field(entry, "bouts");
        if (bouts && bouts->is_array()) {
            for (const auto& bout : *bouts) {
                const Json* watch = appdf::field(bout, "watch");
                const Json* other = appdf::field(bout, "fight");
                std::optional<Hit> w, f;
                // A side that is no object adds no hit, so a bout can yield two, one or none.
                if (watch && watch->is_object()) w = readHit(*watch, true);
                if (other && other->is_object()) f = readHit(*other, false);
                for (auto* h : watchFirst ? std::array{&w, &f} : std::array{&f, &w})
                    if (*h) entryHits.push_back(**h);
            }
        }
        list.push_back(std::move(entryHits));
    }
    return list;
}

// The number must match exactly: 1 gives Won, while 2.5, or a missing field read as 0, gives None.
CombatView::CombatResult CombatView::combatResultOf(const Json& boutResult) {
    double v = appdf::getUserDataValue(boutResult, "combatResult").value_or(0);
    for (CombatResult r : {CombatResult::Won, CombatResult::Lost, CombatResult::GoesOn})
        if (v == static_cast<int>(r)) return r;
    return CombatResult::None;
}

// Takes in one bout reply and starts its replay. The result is stored at once but acted on only in
// endFight, after the last hit has been shown.
void CombatView::parseFight(bool isWatch, const Json& data) {
    combatResult = combatResultOf(data);
    const Json* bout = appdf::field(data, "boutNum");
    boutNum = bout ? std::make_shared<Json>(*bout) : nullptr;
    if (combatResult == CombatResult::Won || combatResult == CombatResult::Lost) {
        *stored = Json::object();
        // Fields are stored under their outcome names, so `stars` from the reply is kept as
        // `combatStars`; those the reply lacks are left out.
        for (const auto& [from, to] : kRewardFields)
            if (const Json* v = appdf::getUserDataTable(data, from)) (*stored)[to] = *v;
        if (combatResult == CombatResult::Lost)
            if (const Json* s = appdf::field(data, "suggest")) (*stored)["suggest"] = *s;
        // Set before the replay starts, so a screen that leaves halfway through the hits still
        // hands over its outcome.
        ended = true;
    }
    // A reply without a list of sessions replays nothing rather than the turn before.
    const Json* sessions = appdf::field(data, "sessions");
    hits = buildHitList(sessions ? *sessions : Json());
    entryIndex = 1;
    hitIndex = 0;
    currentHit.reset();
    toast(isWatch ? "答题正确学识+20%" : "答题错误", 2);
    // Only the badge is raised: a score of 101 shows as 121, from 121.2 rounded down. `my.score`
    // keeps 101, which endFight shows again when the battle goes on.
    if (isWatch) showScore(my, std::floor(my.score * 6 / 5));
    startRound();
}

// A nonzero handle means the timer is running, so a second call cannot start another one and
// double the pace.
void CombatView::startRound() {
    if (roundTimer) return;
    roundTimer = schedule([this](float) { onFightRound(); }, kRoundSeconds);
}

void CombatView::stopRound() {
    if (!roundTimer) return;
    unschedule(roundTimer);
    // Clearing the handle is what lets startRound schedule again for the next turn.
    roundTimer = 0;
}

// Moves on by one hit per tick, with both indices counted from 1. For entries of two hits and one
// hit, the first two ticks take the first entry, the third moves to entry 2, hit 1, and the fourth
// finds nothing left and ends the replay.
void CombatView::onFightRound() {
    ++hitIndex;
    const Hit* next = nullptr;
    if (entryIndex <= hits.size()) {
        const auto& entry = hits[entryIndex - 1];
        if (hitIndex <= entry.size()) {
            next = &entry[hitIndex - 1];
        } else {
            ++entryIndex;
            hitIndex = 1;
            if (entryIndex <= hits.size() && !hits[entryIndex - 1].empty()) next = &hits[entryIndex - 1][0];
        }
    }
    if (!next) {
        // The timer stops before endFight, which may remove the screen or begin a turn that needs
        // startRound to find no timer.
        stopRound();
        endFight();
        return;
    }
    // A copy is kept because the show starts half a second later. The whole show takes about 2.4
    // seconds (0.5 here, 1 for the figure, 0.7 for the text, 0.2 for the bar), so it fits within
    // the 3.5 seconds of a tick.
    currentHit = *next;
    runAction(stage::Sequence::create(
        {stage::DelayTime::create(0.5), stage::CallFunc::create([this] { onFightStart(); })}));
}

namespace {
// The bar's share of the full blood: finite and within 0..100 whatever the server sent (a double
// that does not fit a float must not reach one).
float barPercent(double blood, double limit) {
    // This is the share lost: 70 blood left of 100 gives 30. Callers must pass a limit above 0.
    // NaN is tested separately because clamping cannot bring it into range.
    double p = (limit - blood) / limit * 100;
    return std::isnan(p) ? 0.0f : static_cast<float>(std::clamp(p, 0.0, 100.0));
}
}  // namespace

// Blood going from 100 to 70 with a limit of 200 gives a harm of 30 and a bar moving from 50 to
// 65.
CombatView::HitShow CombatView::showOf(const Hit& hit) {
    HitShow s;
    s.harm = appdf::toInt64(hit.startBlood - hit.endBlood);
    // Without a full blood there is no share to show: the bar stays.
    if (hit.bloodLimit > 0) {
        s.from = barPercent(hit.startBlood, hit.bloodLimit);
        s.to = barPercent(hit.endBlood, hit.bloodLimit);
    }
    return s;
}

// The figure, the text and the bar of a hit all belong to the same side, chosen by the hit's
// `isWatch`.
void CombatView::onFightStart() {
    if (!currentHit) return;
    const Side& side = currentHit->isWatch ? my : fight;
    if (!side.figure) return;
    HitShow s = showOf(*currentHit);
    if (currentHit->isWatch)
        myMoveAnimator(s.harm, s.from, s.to);
    else
        fightMoveAnimator(s.harm, s.from, s.to);
}

namespace {
// Six frames of the book over the striking figure, then it goes.
void playBook(const stage::NodePtr& figure) {
    // The book is added beside the figure, under the same parent, so a figure outside the tree
    // gets none.
    auto parent = figure->getParentPtr();
    if (!parent) return;
    auto book = stage::Sprite::create();
    book->setName("book");
    std::vector<stage::SpriteFramePtr> frames;
    auto& cache = stage::SpriteFrameCache::instance();
    for (int i = 1; i <= 6; ++i)
        if (auto f = cache.getSpriteFrameByName("book0" + std::to_string(i) + ".png")) frames.push_back(f);
    book->setSpriteFrame("book01.png");
    book->setContentSize({70, 70});
    book->setAnchorPoint({0.5f, 0.5f});
    book->setPosition(figure->getPosition());
    parent->addChild(book, CombatView::kFrontZ + 1);
    stage::ActionPtr show;
    // The animation plays only with all six frames. Otherwise the book stands still for 0.6
    // seconds, as long as six frames of 0.1 would take.
    if (frames.size() == 6) {
        stage::Animation anim;
        anim.frames = std::move(frames);
        anim.delayPerUnit = 0.1;
        show = stage::Animate::create(std::move(anim));
    } else {
        show = stage::DelayTime::create(0.6);
    }
    // Nothing else keeps track of the book, so its own sequence has to remove it.
    book->runAction(stage::Sequence::create({show, stage::RemoveSelf::create()}));
}
}  // namespace

void CombatView::myMoveAnimator(std::int64_t harm, std::optional<float> startProgress,
                                std::optional<float> endProgress) {
    if (!my.figure) return;
    playBook(my.figure);
    // The figure waits 0.5 seconds while the book plays, then hops three times on the spot; only
    // after that do the text and the bar react.
    my.figure->setLocalZOrder(kFrontZ);
    my.figure->runAction(
        stage::Sequence::create({stage::DelayTime::create(0.5), stage::JumpBy::create(0.5, {0, 0}, 50, 3),
                                 stage::CallFunc::create([this, harm, startProgress, endProgress] {
                                     bloodMoveAnimator(true, harm, startProgress, endProgress);
                                 })}));
}

void CombatView::fightMoveAnimator(std::int64_t harm, std::optional<float> startProgress,
                                   std::optional<float> endProgress) {
    if (!fight.figure) return;
    playBook(fight.figure);
    fight.figure->setLocalZOrder(kFrontZ);
    // Same steps and timing as the player's side, ending with `isMe` false.
    fight.figure->runAction(
        stage::Sequence::create({stage::DelayTime::create(0.5), stage::JumpBy::create(0.5, {0, 0}, 50, 3),
                                 stage::CallFunc::create([this, harm, startProgress, endProgress] {
                                     bloodMoveAnimator(false, harm, startProgress, endProgress);
                                 })}));
}

// Shows the harm text first and moves the bar once the text has faded. Absent levels leave the bar
// where it is, while the text still plays.
void CombatView::bloodMoveAnimator(bool isMe, std::int64_t harm, std::optional<float> startProgress,
                                   std::optional<float> endProgress) {
    Side& side = isMe ? my : fight;
    auto bar = side.bar;
    if (bar && startProgress) bar->setPercentage(*startProgress);
    if (!side.hitText) return;
    auto text = side.hitText;
    // A run cut short would leave the text somewhere on its way up, so it is stopped and put back
    // home before the new one starts.
    text->stopAllActions();
    text->setPosition(side.hitTextHome);
    setText(text, "+" + appdf::boundedNumber(static_cast<double>(harm), kHitChars));
    text->setOpacity(0);
    std::weak_ptr<stage::ProgressTimer> weakBar = bar;
    text->runAction(stage::Sequence::create(
        {stage::FadeIn::create(0.1), stage::MoveBy::create(0.5, {0, 50}), stage::FadeOut::create(0.1),
         stage::CallFunc::create([weakBar, startProgress, endProgress] {
             auto b = weakBar.lock();
             // The bar moves only when both levels are known; the weak pointer covers a bar that
             // has gone in the meantime.
             if (b && startProgress && endProgress)
                 b->runAction(stage::ProgressFromTo::create(0.2, *startProgress, *endProgress));
         }),
         stage::Place::create(side.hitTextHome)}));
}

// Runs once the replay has no hit left. Going on restores the plain score and asks the next
// question; otherwise a follow-up screen may open before this one is removed.
void CombatView::endFight() {
    if (combatResult == CombatResult::GoesOn) {
        showScore(my, my.score);
        startTopic(0.5);
        return;
    }
    // A lost Travel battle opens no screen here; its advice reaches the opener through the
    // outcome.
    if (combatResult == CombatResult::Lost &&
        (fromPage == FIGHT_TYPE_TOWER || fromPage == FIGHT_TYPE_MATCH)) {
        ViewArgs args;
        if (stored->contains("suggest")) args.data = std::make_shared<Json>((*stored)["suggest"]);
        UIHelp::getInstance()->showLayer<ChallengeFailView>(std::move(args));
    } else if (combatResult == CombatResult::Won && fromPage == FIGHT_TYPE_TOWER &&
               stored->contains("drops")) {
        // The list is copied, so the stored one still goes into the outcome unchanged.
        openAwardList(std::make_shared<Json>((*stored)["drops"]));
    }
    // A win, a loss, or a result the client does not know: the battle can go no further.
    removeFromParent();
}

// The timer is stopped and the outcome handed over before the base class does its own leaving.
void CombatView::onExit() {
    stopRound();
    postLeave();
    ViewBase::onExit();
}

// Does nothing unless a bout reply brought a win or a loss, and `handedOver` keeps the callback
// from running twice.
void CombatView::postLeave() {
    if (!ended || handedOver) return;
    handedOver = true;
    Json outcome = *stored;
    outcome.erase("suggest");
    // The outcome carries a boolean here, not the server's number, and CombatOutcome::read relies
    // on that.
    outcome["combatResult"] = combatResult == CombatResult::Won;
    // Only a battle of a known kind gets as far as an end.
    if (fromPage) outcome["from"] = static_cast<int>(*fromPage);
    if (boutNum) outcome["boutNum"] = *boutNum;
    if (combatResult == CombatResult::Lost && stored->contains("suggest"))
        outcome["suggest"] = (*stored)["suggest"];
    if (callback) callback(outcome);
}

// The pointers refer into `outcome` itself, so the map must outlive the result; reading from a
// temporary would leave them dangling.
CombatOutcome CombatOutcome::read(const Json& outcome) {
    CombatOutcome o;
    const Json* won = appdf::field(outcome, "combatResult");
    // Only the JSON boolean true counts as a win; the number 1 does not compare equal to it.
    o.won = won && *won == true;
    o.suggest = appdf::field(outcome, "suggest");
    o.showDrops = appdf::field(outcome, "showDrops");
    return o;
}
