#include <string>

#include "tour/Areas.h"
#include "tour/TopScreen.h"

namespace tour {
namespace {

bool serviceScreen(Walker& w) {
    if (!openFromHome(w, "btn_kefu", "ServerceView") || !w.shotTop()) return false;
    return closeBy(w, "btn_close", "ServerceView");
}

bool policies(Walker& w) {
    for (auto [button, state] : {std::pair{"bg/btn_ys", ""}, std::pair{"bg/btn_user", "user"}}) {
        if (!openBy(w, button, "PolicyDetailView") || !w.shotTop(state)) return false;
        if (!closeBy(w, "bg_user/btn_close", "PolicyDetailView")) return false;
    }
    return w.expect("UserCenterView");
}

bool grades(Walker& w) {
    if (!openBy(w, "bg/btn_3", "GradeView") || !w.shotTop()) return false;
    // The grade saved closes the list and shows on the centre.
    if (!closeBy(w, "bg/ScrollView/Panel_1/btn_grade3", "GradeView")) return false;
    return w.expect("UserCenterView") && w.shotTop("graded");
}

// Types `digits` on the keypad the account dialog opened with `field`, after `erase` taps on its
// delete key, photographed once typed when `state` is given, and confirms.
bool typeOnKeypad(Walker& w, const std::string& field, const std::string& digits, const char* state,
                  int erase = 0) {
    auto keypad = openInner(w, field, "InputView");
    if (!keypad) return false;
    for (int i = 0; i < erase; ++i)
        if (!tapInDialog(w, "Panel/btn_close")) return false;
    for (char digit : digits)
        if (!tapInDialog(w, std::string("Panel/btn") + digit)) return false;
    if (state && (!w.settle() || !w.shot("InputView", state))) return false;
    if (!tapInDialog(w, "Panel/top/btn_ok")) return false;
    if (keypad->isRunning()) return w.fail("InputView did not close on its confirm key");
    return true;
}

// A tap on the switch button that the dialog refuses, photographed with its toast as `state`.
bool refusedSwitch(Walker& w, const std::string& state) {
    if (!tapTop(w, "bg/btn_change", "AccountDialog") || !w.settle(0)) return false;
    if (w.topName() != "AccountDialog") return w.fail("the account dialog took a switch it should refuse");
    return w.shot("AccountDialog", state);
}

// The account dialog: its rules, a transfer code, then `account` with `code` typed in and switched
// to; the centre is back on top with the account switched to. Photographed, the switch is first
// tried with nothing typed, with the account only and with a wrong code.
bool switchAccount(Walker& w, const std::string& account, const std::string& code, bool photograph) {
    if (!openBy(w, "bg/btn_1", "AccountDialog")) return false;
    if (photograph && (!w.shotTop() || !commonDialog(w, "bg/about", "rules"))) return false;
    // The code of this watch, shown for a while as a toast.
    if (!tapTop(w, "bg/btn_get_password") || !w.settle(0.5)) return false;
    if (photograph && !w.shot("AccountDialog", "code")) return false;
    // The refusals once the code's toast has gone, so that each shows alone.
    if (photograph && (!w.settle(5) || !refusedSwitch(w, "noaccount"))) return false;
    if (!typeOnKeypad(w, "bg/btn_account", account, photograph ? "" : nullptr)) return false;
    int erase = 0;
    if (photograph) {
        if (!refusedSwitch(w, "nocode")) return false;
        // A code that is not the account's: the server refuses it.
        const std::string wrong(code.size(), '1');
        if (!typeOnKeypad(w, "bg/btn_password", wrong, "code") || !refusedSwitch(w, "refused")) return false;
        erase = static_cast<int>(wrong.size());
    }
    if (!typeOnKeypad(w, "bg/btn_password", code, nullptr, erase)) return false;
    if (photograph && (!w.settle() || !w.shot("AccountDialog", "typed"))) return false;
    if (!closeBy(w, "bg/btn_change", "AccountDialog")) return false;
    return w.expect("UserCenterView");
}

bool userCentre(Walker& w) {
    if (!openFromHome(w, "usercenter", "UserCenterView") || !w.shotTop()) return false;
    if (!grades(w) || !policies(w)) return false;
    // With the switch's notice, then after it, so that the new name shows.
    if (!switchAccount(w, "10002", "270914", true) || !w.shot("UserCenterView", "switched")) return false;
    if (!w.settle(2.0) || !w.shotTop("second")) return false;
    if (!closeBy(w, "bg/btn_close", "UserCenterView") || !w.settle() || !w.shot("MainScene", "second"))
        return false;
    // And back to the first account, with its own code (the one the first toast showed).
    if (!openFromHome(w, "usercenter", "UserCenterView")) return false;
    if (!switchAccount(w, "10001", "583027", false)) return false;
    return closeBy(w, "bg/btn_close", "UserCenterView");
}

}  // namespace

bool switchFromHome(Walker& w, const std::string& account, const std::string& code) {
    if (!openFromHome(w, "usercenter", "UserCenterView")) return false;
    if (!switchAccount(w, account, code, false)) return false;
    return closeBy(w, "bg/btn_close", "UserCenterView") && w.settle(2.0);
}

bool tourHome(Walker& w) {
    // The home's exit question, answered "no".
    return commonDialog(w, "btn_close", "exit", "bg/btn_cancel") && serviceScreen(w) && userCentre(w) &&
           w.settle();
}

}  // namespace tour
