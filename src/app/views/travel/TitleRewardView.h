#pragma once
#include "packages/mvc/ViewBase.h"

class RowBinder;

// The contest's title rewards: one page per title (the list's first entry has none), the items the
// shown title brings, and its claim button or claimed stamp. Every fetch rebuilds the pages and brings
// the first to the front.
class TitleRewardView : public ViewBase {
public:
    static constexpr int kClaimable = 2;
    static constexpr int kClaimed = 3;
    // From a fetch's drawing to the first page coming to the front.
    static constexpr float kFrontDelay = 0.2f;
    // Page k shows entry k + kFirstShown of the list, both from 0.
    static constexpr int kFirstShown = 1;

    static std::shared_ptr<TitleRewardView> create(ViewArgs args = {}) {
        return build<TitleRewardView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.travel.TitleRewardLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void GeRanktViewList();
    void GeRanktaward(const Json& rank);
    void UpdatePages();
    void refreshPage();

    // The row's width for `count` items.
    static float rowWidth(std::size_t count);
    // The entry of page `page`, or null.
    const Json* entryOfPage(int page) const;

    int curPageIndex = -1;

private:
    void claim();

    std::shared_ptr<const Json> pagedata;
    std::shared_ptr<RowBinder> items;
};
