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
    static constexpr int FIGHT_TYPE_TRAVEL = 1;
    static constexpr int FIGHT_TYPE_TOWER = 2;
    static constexpr int FIGHT_TYPE_MATCH = 3;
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
    int getFromPage() const { return fromPage; }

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

    int fromPage = 0;
    std::function<void(const Json&)> callback;
    Side my, fight;
    double combatResult = 0;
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
