#pragma once
#include <string>

#include "packages/mvc/ViewBase.h"

namespace stage {
class ProgressTimer;
}

// The first screen the player sees: the one-time consent to the policies, a two-second progress bar,
// then the login button. A successful login closes it.
class LoginView : public ViewBase {
public:
    // How long the progress bar runs before the login button shows.
    static constexpr double kProgressSeconds = 2;

    static std::shared_ptr<LoginView> create(ViewArgs args = {}) { return build<LoginView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.LoginLayer"; }
    void onCreate(const ViewArgs& args) override;
    void showProgress();
    void onClicked(stage::Node* ref, int tag) override;

    // The device's account on Android when the host gives one, otherwise the default account.
    static std::string GetAccount();

    bool isLoggingIn() const { return loggingIn; }

private:
    void login();
    void openExitDialog();

    stage::NodePtr btn_login, btn_close, loadingbg;
    std::shared_ptr<stage::ProgressTimer> progress;
    // A login whose reply has not come back yet, for the wait indicator's time: taps meanwhile would
    // only send it again. Past that time the player may try again.
    bool loggingIn = false;
    stage::ScheduleHandle loginWait = 0;
};
