#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "packages/mvc/ViewBase.h"
#include "stage/Sprite.h"

// The question battle between the player's side ("watch") and an opponent ("fight"): each turn one
// question, then the server's bout replayed hit by hit, until a bout reply ends the battle. The
// outcome goes back to the opener only when the screen leaves after a win or a loss.
class CombatView : public ViewBase {
public:
    // The kind of battle, as the opener gives it in `fromPage` (and the outcome's `from`).
    enum class FightType : int { Travel = 1, Tower = 2, Match = 3 };
    static constexpr FightType FIGHT_TYPE_TRAVEL = FightType::Travel;
    static constexpr FightType FIGHT_TYPE_TOWER = FightType::Tower;
    static constexpr FightType FIGHT_TYPE_MATCH = FightType::Match;
    // `combatResult` of a bout reply. None before the first bout reply, and for a number that is none
    // of the three: such a reply ends nothing and hands nothing back.
    enum class CombatResult { None = 0, Won = 1, Lost = 2, GoesOn = 3 };
    static CombatResult combatResultOf(const Json& boutResult);
    // Between two ticks of the replay.
    static constexpr float kRoundSeconds = 3.5f;
    // The striking figure's z-order, in front of its side; the book over it one higher.
    static constexpr int kFrontZ = 10;

    static std::shared_ptr<CombatView> create(ViewArgs args = {}) {
        return build<CombatView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.CombatLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onExit() override;
    void postLeave();
    void enterFightWithTower();
    void enterFightWithTrave();
    void enterFightWithMatch();
    void doFight(bool isWatch);
    void initFight(const Json& data);
    void startTopic(float delayTime);
    void parseFight(bool isWatch, const Json& data);
    void stopRound();
    void startRound();
    void onFightRound();
    void onFightStart();
    void endFight();
    void myMoveAnimator(std::int64_t harm, std::optional<float> startProgress,
                        std::optional<float> endProgress);
    void fightMoveAnimator(std::int64_t harm, std::optional<float> startProgress,
                           std::optional<float> endProgress);
    void bloodMoveAnimator(bool isMe, std::int64_t harm, std::optional<float> startProgress,
                           std::optional<float> endProgress);
    void GetQuestion();
    void saveQuestion(const Json& groupId);

    struct Hit {
        double startBlood = 0, endBlood = 0, bloodLimit = 0;
        bool isWatch = false;
    };
    // What the show of a hit puts on screen: the text and, when the full blood is known, the bar levels.
    struct HitShow {
        std::int64_t harm = 0;
        std::optional<float> from, to;
    };
    static HitShow showOf(const Hit& hit);
    // The hits of each entry of `sessions`, in replay order.
    static std::vector<std::vector<Hit>> buildHitList(const Json& sessions);

    bool isRoundRunning() const { return roundTimer != 0; }
    // None for a `fromPage` that names no kind.
    std::optional<FightType> getFromPage() const { return fromPage; }

private:
    struct Side {
        stage::NodePtr model, badge, hitText;
        std::shared_ptr<stage::ProgressTimer> bar;
        stage::NodePtr figure;
        stage::Vec2 hitTextHome;
        double score = 0;
    };
    void showScore(Side& side, double score);
    void closeAfterFailure();
    void makeFigure(Side& side, const Json* role);
    void onEnterReply(Json& reply);

    std::optional<FightType> fromPage;
    std::function<void(const Json&)> callback;
    Side my, fight;
    CombatResult combatResult = CombatResult::None;
    JsonPtr boutNum;  // absent when the last bout reply had none
    bool ended = false;
    bool handedOver = false;
    JsonPtr stored;  // the reward fields of the final reply, by outcome name
    JsonPtr groupId;

    std::vector<std::vector<Hit>> hits;
    std::size_t entryIndex = 1;  // from 1
    std::size_t hitIndex = 0;    // from 1; 0 before the first tick
    std::optional<Hit> currentHit;
    stage::ScheduleHandle roundTimer = 0;
};

// What an opener reads of the `CombatOutcome` map that the battle hands to its callback.
struct CombatOutcome {
    bool won = false;                 // `combatResult` is true
    const Json* suggest = nullptr;    // the advice after a loss, when the server sent one
    const Json* showDrops = nullptr;  // the award list to show after a won contest match, when sent

    static CombatOutcome read(const Json& outcome);
};
