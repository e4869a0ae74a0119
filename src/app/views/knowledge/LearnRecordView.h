#pragma once
#include <string>

#include "packages/mvc/ViewBase.h"

class RowBinder;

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
    void GetReward(const Json& progressId);

    JsonPtr taskData;  // the last milestones received
    double progress = 0;

private:
    // `index` from 1.
    void fillRow(stage::Node& row, const Json& milestone, std::size_t index);

    stage::NodePtr txtNum;
    std::shared_ptr<RowBinder> rows;
};
