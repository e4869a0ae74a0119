#pragma once
#include <memory>
#include <string>

#include "Json.h"
#include "packages/mvc/ViewBase.h"

class RowBinder;

namespace stage::ui {
class TableView;
}

// Every collectible of one family as a grid, three to a row: owned or not, the level, the red dots.
// A tap opens the item's detail; closing the detail asks for the list again.
class AtlasView : public ViewBase {
public:
    static std::shared_ptr<AtlasView> create(ViewArgs args = {}) { return build<AtlasView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.knowledge.AtlasLayer"; }

    static constexpr int kPerRow = 3;
    // A cell tap: released less than this from the press.
    static constexpr float kCellTapDistance = 5;

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void refresh();
    void loadRecord();
    void clickItemCell(int index);
    void onClicked(stage::Node* ref, int tag) override;

    JsonPtr specie;     // the `Species` asked for, as given
    JsonPtr tableData;  // the records of the last reply
    double score = 0;
    std::shared_ptr<stage::ui::TableView> tableView;

private:
    void fillRow(stage::Node& row, std::size_t rowIndex);
    void fillCell(const stage::NodePtr& cell, int index);

    std::shared_ptr<RowBinder> rows;
    stage::NodePtr btn_close;
};
