#pragma once
#include <memory>
#include <string>

#include "packages/mvc/ViewBase.h"

// Moves an account from one watch to another: on the watch that holds it the player asks for a
// transfer code (shown in a toast, never kept); on the other the player types that account's ID and
// the code on the keypad and switches. Opened from the user centre, which it relabels after a switch.
class AccountDialog : public ViewBase {
public:
    static std::shared_ptr<AccountDialog> create(ViewArgs args = {}) {
        return build<AccountDialog>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.userCenter.SwitchAccountDialog"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onClicked(stage::Node* ref, int tag) override;
    void getLoginCode();
    void loginWithCode();

    const std::string& typedAccount() const { return account; }
    const std::string& typedPassword() const { return password; }

private:
    void openKeypad(bool forAccount);
    void openRules();
    void applySwitch(const Json& reply);

    std::string account, password;
    stage::NodePtr about, btn_account, btn_password, btn_get_password, btn_change, btn_close;
    stage::NodePtr txt_account, txt_password;
};
