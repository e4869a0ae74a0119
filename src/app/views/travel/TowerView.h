#pragma once
#include "packages/mvc/ViewBase.h"

// The knowledge tower: four floors around the floor to fight next, the daily reward of the floors
// passed with its claim button, and the challenge of the next floor. The server keeps the whole tower;
// the screen re-reads it on entering, after a claim and after every battle that reached a result.
class TowerView : public ViewBase {
public:
    static constexpr int kFloorSlots = 4;
    // `awordStatus` of a day whose reward was taken.
    static constexpr int kAwordClaimed = 2;

    static std::shared_ptr<TowerView> create(ViewArgs args = {}) { return build<TowerView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.travel.TowerLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void refresh();
    void updateView();
    void award(int takeNumber);

    // What the claim button shows for a detail.
    enum class ClaimButton { Hidden, Claim, Tomorrow };
    static ClaimButton claimButtonFor(const Json& detail);
    // Wide enough for every floor drawn around any level the server can send: a JSON integer goes up
    // to 2^64 - 1, and the highest slot is two floors above it.
    using Floor = __int128;
    // The floor the next challenge fights, 1 at least: a JSON integer exactly, anything else as the
    // lenient reading gives it.
    static Floor levelOf(const Json& detail);
    static std::string floorText(Floor floor);
    // `dayDrops` when it is a list with an item, else null.
    static const Json* dayDropsOf(const Json& detail);

private:
    void openClaim();
    void openChallenge();
    void openAbout();

    JsonPtr detail;  // the last TowerDetail, replaced whole; null before the first
    bool claimable = false;
};
