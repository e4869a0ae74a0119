#pragma once
#include "packages/mvc/ViewBase.h"

class RowBinder;

// The weekly contest: one page per rank with its title and stars, and for the current rank the
// challenges left today with the button that starts a match. A won match shows the star card and the
// match's rewards; every match ends with the ranks fetched again and the current rank's page in front.
class MatchView : public ViewBase {
public:
    static constexpr int kStars = 5;
    static constexpr int kFinished = 1;
    static constexpr int kCurrent = 2;
    // The page shown when none of the first four ranks is current (from 1).
    static constexpr int kDefaultStartPage = 5;
    static constexpr float kFrontDelay = 0.05f;
    // The matching: from the tap to the battle.
    static constexpr float kMatchingDelay = 0.5f;

    static std::shared_ptr<MatchView> create(ViewArgs args = {}) { return build<MatchView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.travel.MatchLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void GeRanktList();
    void UpdatePages();
    void refreshPage();
    void enterRank();
    void onFightResult(const Json& result);

    // The page (from 1) that comes to the front after a fetch of `list`, which may lie past its end.
    static int startPage(const Json& list);

    int curPageIndex = -1;
    bool click_match = false;

private:
    void startMatch();
    void openAbout();

    std::shared_ptr<const Json> pagedata;
    // What the pages show: the last list, followed by the entries of earlier, longer ones.
    std::shared_ptr<const Json> drawn;
    std::shared_ptr<RowBinder> pages;
};
