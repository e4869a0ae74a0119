#pragma once
#include "app/views/userCenter/Profile.h"
#include "packages/mvc/ViewBase.h"

// The player's profile: ID, nickname and school grade from the user record, the grade refetched from
// the player-centre record on each opening; the way to the account switch, the grade picker and the
// two policy texts.
class UserCenterView : public ViewBase, public ProfileOpener {
public:
    static std::shared_ptr<UserCenterView> create(ViewArgs args = {}) {
        return build<UserCenterView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.userCenter.UserCenterLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onClicked(stage::Node* ref, int tag) override;
    void refreshView() override;
    void getPlayerCenterInfo() override;

private:
    void openPolicy(const char* type);

    stage::NodePtr btn_close, btn_1, btn_3, btn_ys, btn_user;
    stage::NodePtr tv_account, tv_nickname, tv_grade;
};
