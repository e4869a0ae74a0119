#pragma once
#include <string>

#include "packages/mvc/ViewBase.h"

class RowBinder;

// The blind-box draw: the prize pool, the free opens left and the two prices. One open is free while
// the server still grants free opens, otherwise paid in coins; ten opens are always paid.
class DrawView : public ViewBase {
public:
    static std::shared_ptr<DrawView> create(ViewArgs args = {}) { return build<DrawView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.activity.DrawLayer"; }

    enum class OpenType { One = 1, Ten = 2 };

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void onExit() override;
    void onListenEvent(const std::string& msg, const Json& data) override;
    void onClicked(stage::Node* ref, int tag) override;
    void refresh();
    void refreshView();
    void updateListView();
    void reward(const Json& lotteryId, const Json& groupId, OpenType type);

    // The `data` of the last read (LotteryDial), whatever its kind; null before the first.
    const JsonPtr& record() const { return _data; }

private:
    bool hasRecord() const;
    void openOne();
    void openTen();
    void openAbout();
    void fillCell(const stage::NodePtr& cell, const Json* prize);

    stage::NodePtr btn_close, btn_about, btn1, btn2;
    std::shared_ptr<RowBinder> rows;
};
