#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "app/common/RequestGate.h"
#include "packages/mvc/ViewBase.h"
#include "stage/Types.h"

// The wishing pool: the player stakes a fixed number of coins, the server decides what comes back,
// and the coins won roll up on five digit reels before the award pop-up shows them.
class WishView : public ViewBase {
public:
    static std::shared_ptr<WishView> create(ViewArgs args = {}) { return build<WishView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.activity.WishLayer"; }

    // The glyph strip: 13 glyphs 69 points high ("?", "0" to "9", a second "0", "k"); a reel at
    // position 69 * (i + 1) shows glyph i.
    static constexpr double kGlyph = 69;
    static constexpr double kLoopStart = 2 * kGlyph;  // the first "0"
    static constexpr double kLoopEnd = 12 * kGlyph;   // the second "0", the same picture
    static constexpr double kSpeed = 552;             // points per second, 8 glyphs
    static constexpr double kLoopSeconds = 1.5;
    // "k" rests 0.04 of a glyph above the grid.
    static constexpr double kKGlyph = 11.04;
    static constexpr double kSpinStep = 0.3;   // reel k starts at 0.3 k s
    static constexpr double kSettleAfter = 3;  // and settles at 3 + 0.3 k s
    static constexpr double kHandOver = 6;     // the panel hides and the award pop-up opens
    static constexpr int kReels = 5;

    // The resting place of a reel's character ("0" to "9" or "k").
    static double restingPlace(const std::string& glyph);
    // The coins won as the reels take them: a whole number from 0 up; anything else counts as 0.
    static std::int64_t wishValue(const Json& result);
    // The coins won as the award pop-up shows them: a whole JSON number with every digit, anything
    // else as the number reader reads it.
    static JsonPtr shownValue(const Json& result);

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void refreshView();
    void onClicked(stage::Node* ref, int tag) override;
    void wishPut();
    void initWishAnim(std::int64_t value, JsonPtr shown);
    void refresh();

    bool spinning() const { return ride_.running; }

private:
    struct Reel {
        stage::NodePtr strip;
        double from = kGlyph;  // where the ride found it
        double target = kLoopStart;
    };
    struct Ride {
        bool running = false;
        double startedAt = 0;
        JsonPtr shown;  // the number the award pop-up shows
        stage::ScheduleHandle timer = 0;
    };
    // Where reel k (from 1) stands `t` seconds into the ride.
    double reelPosition(int k, double t) const;
    void labelStrips();
    void step();
    void handOver();
    bool hasRecord() const;

    stage::NodePtr bg, btn_close, btn1, wishPanel, txtCoin, stakeCoin, countdown;
    std::array<Reel, kReels> reels;
    Ride ride_;
    RequestGate wishing;
};
