#pragma once
#include <set>
#include <string>

#include "packages/mvc/ViewBase.h"

// The learning milestones: the count of answered questions and the milestones as a zig-zag path,
// each reached one offering its reward.
class LearnRecordView : public ViewBase {
public:
    static std::shared_ptr<LearnRecordView> create(ViewArgs args = {}) {
        return build<LearnRecordView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.knowledge.LearnRecordLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void refresh();
    void loadRecord();
    void clickItemCell(const Json& data, int index);
    void onClicked(stage::Node* ref, int tag) override;
    void GetReward(const Json& progressId);

    // A release closer than this to where the press began is a tap; farther, a drag of the list.
    static constexpr float kTapDistance = 5;

    JsonPtr taskData;  // the last milestones received
    double progress = 0;

private:
    void wireClaim(const stage::NodePtr& button, const Json& milestone, int index);

    stage::NodePtr btnClose, txtNum, listview, itemDemo;
    // Milestones whose claim is under way.
    std::set<std::string> claiming;
};
