#pragma once
#include <string>

#include "packages/mvc/ViewBase.h"

class RowBinder;

// The daily sign-in calendar: one column per day of the cycle, the day's ordinary prize above and
// the members' prize of the same rank below. The server decides what can be claimed.
class SignView : public ViewBase {
public:
    static std::shared_ptr<SignView> create(ViewArgs args = {}) { return build<SignView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.activity.SignInLayer"; }

    enum class SignInStatus { Locked = 1, Claimable = 2, Claimed = 3, Open = 4 };
    static bool claimable(const Json& prize);

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void updateListView();
    void refresh();
    void reward(const Json& prizeId);

private:
    // A column's entry holds the places in `prizes` of its two prizes ("lower" null when the members'
    // row is shorter), so the rows read the record itself.
    const Json* prizeAt(const Json& column, const char* which) const;
    void fillCell(const stage::NodePtr& cell, const Json& prize, bool members);
    void tapCell(const Json& column, bool members);

    std::shared_ptr<RowBinder> rows;
};
