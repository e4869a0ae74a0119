#pragma once
#include <memory>
#include <string>

#include "Json.h"
#include "packages/mvc/ViewBase.h"

// One job place: assign a pet to a free place; on an occupied one follow the job's progress with the
// pet walking along the bar, speed it up, collect what it earned one-fold or three-fold, or take the
// pet away. The screen never changes its record itself: each action fetches the list of places, whose
// message brings the new record.
class WorkDetailView : public ViewBase {
public:
    static std::shared_ptr<WorkDetailView> create(ViewArgs args = {}) {
        return build<WorkDetailView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.work.WorkDetailLayer"; }

    // The walk: one tag, so that it is never started twice.
    static constexpr int kWalkTag = 123;
    static constexpr float kWalkLeg = 3, kWalkEnd = 268, kWalkY = 26;
    // The coin over the pet: a slow rise for ever, a fast burst after a speed-up.
    static constexpr float kCoinX = 26, kCoinLow = 51, kCoinHigh = 93, kCoinBurstHigh = 103;
    static constexpr float kCoinFade = 0.1f, kCoinRise = 0.5f, kCoinBurstRise = 0.1f;
    static constexpr int kBurstTimes = 10;
    static constexpr float kBurstSeconds = 3;
    static constexpr const char* kCoinIcon = "icon_jinbi.png";
    static constexpr const char* kAboutText =
        "打工每1分钟产生1金币加速一次30分钟,VIP每天加速20次,普通用户10次";

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void updateWithStatus();
    void petRunning();
    void petCoin();
    void petSpeedCoin();
    void onClicked(stage::Node* ref, int tag) override;
    void onMessageEvent(const std::string& msg, const Json& data) override;
    void doWork(const Json& holdId, const Json& playerPetId);
    void speedQuick(const Json& playerHoldId);
    void award(const Json& playerHoldId, double coinNumber, int takeNumber);
    void doLeave(const Json& playerHoldId);

    int index = 0;

private:
    void collect();
    void openAbout();

    stage::NodePtr btn_close, btn_add, btn_quick, btn_tomorrow, btn_about, btn_take_end, btn_collect;
    stage::NodePtr bar, panel, icon, coin;
};
