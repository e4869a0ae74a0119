#pragma once
#include <string>

#include "packages/mvc/ViewBase.h"
#include "stage/ui/TableView.h"

class RowBinder;

// The learning tasks: a table of the player's tasks; each is a five-question quiz whose share of
// right answers the server turns into a reward.
class LearnTestView : public ViewBase {
public:
    static std::shared_ptr<LearnTestView> create(ViewArgs args = {}) {
        return build<LearnTestView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.knowledge.LearnTestLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void refresh();
    void loadRecord();
    void clickItemCell(int index, stage::ui::TableViewCell* cell);
    void GetQuestion(const Json& id);
    void finishedTask(double ratio, const Json& id, const Json& groupId);
    // Works whether or not a screen is still open.
    static void saveQuestion(const Json& groupId);

    // The task is open to the player: not member-only, or the player is a member.
    static bool isOpenTo(const Json& task, bool vip);

    JsonPtr taskData;  // the last list received
    std::shared_ptr<stage::ui::TableView> tableView;

private:
    static void fillRow(stage::Node& item, const Json& task);

    std::shared_ptr<RowBinder> rows;
};
