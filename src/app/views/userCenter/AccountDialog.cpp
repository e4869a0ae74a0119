/*
 * Handles the account switch dialog. onClicked routes taps by comparing nodes; the keypad writes
 * into account and password, and loginWithCode sends those two strings as typed. The reply goes to
 * applySwitch, which checks the token and id before it changes anything, then switches the global
 * user, requests the play info, has a running opener redraw itself and closes the dialog. Asking
 * for a code is a separate path that leaves the typed fields alone.
 */
#include "app/views/userCenter/AccountDialog.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/common/InputView.h"
#include "app/views/userCenter/Profile.h"

namespace {

constexpr const char* kRulesTitle = "切换规则";
constexpr const char* kRules =
    "如需将手表A的账号转移到手表B上，请先在手表A上获取密码，然后在手表B上输入手表A的账号（ID）和该密码，"
    "即可完成切换。请牢记您的账号，以免丢失。如果手表丢失，可以关注Pallomir官方公众号，联系客服处理。";
constexpr float kCodeToastSeconds = 6;

// A player id as the server gave it, without going through a double: a whole JSON number or a text
// of decimal digits, inside the range of int64.
std::optional<std::int64_t> exactId(const Json* value) {
    if (!value) return std::nullopt;
    // The JSON library counts an unsigned number as an integer too, so it is excluded here and
    // left to the range check below.
    if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<std::int64_t>();
    if (value->is_number_unsigned()) {
        auto u = value->get<std::uint64_t>();
        // 9223372036854775807 passes; one more would not fit the signed type and is refused.
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (!value->is_string()) return std::nullopt;
    const std::string& text = value->get_ref<const std::string&>();
    // The largest int64 has 19 digits. Leading zeros count towards the length, so a padded text of
    // 20 digits is refused whatever its value.
    if (text.empty() || text.size() > 19) return std::nullopt;
    // from_chars alone would accept a leading minus, so "-5" has to be stopped here.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::int64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // Nineteen digits can still overflow: 9999999999999999999 passes the length test, and
    // from_chars then reports it as out of range.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

}  // namespace

void AccountDialog::onCreate(const ViewArgs&) {
    loadUI();
}

void AccountDialog::loadUI() {
    setName("AccountDialog");
    FunExternal::playOpenDialogAnimation(_rootNode);
    about = child("bg/about");
    btn_account = child("bg/btn_account");
    btn_password = child("bg/btn_password");
    btn_get_password = child("bg/btn_get_password");
    btn_change = child("bg/btn_change");
    btn_close = child("bg/btn_close");
    txt_account = btn_account ? btn_account->findByName("txt_account") : nullptr;
    txt_password = btn_password ? btn_password->findByName("txt_password") : nullptr;
    setText(txt_account, account);
    setText(txt_password, password);
    for (auto& button : {about, btn_account, btn_password, btn_get_password, btn_change, btn_close})
        addClickListener(button);
}

void AccountDialog::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) {
        removeFromParent();
    } else if (ref == about.get()) {
        openRules();
    } else if (ref == btn_account.get()) {
        openKeypad(true);
    } else if (ref == btn_password.get()) {
        openKeypad(false);
    } else if (ref == btn_get_password.get()) {
        getLoginCode();
    } else if (ref == btn_change.get()) {
        loginWithCode();
    }
}

void AccountDialog::openRules() {
    auto rules = CommonDialog::create();
    rules->setScrollText(kRulesTitle, kRules);
    addChild(rules, 10);
}

void AccountDialog::openKeypad(bool forAccount) {
    auto keypad = InputView::createWithText(forAccount ? account : password);
    std::weak_ptr<stage::Node> weak = weak_from_this();
    // The keypad becomes a child of this dialog, so its callback holds a weak pointer: a strong
    // one could keep the two alive through each other. A late call finds no dialog and does
    // nothing.
    keypad->setCallback([weak, forAccount](const std::string& text) {
        auto self = std::static_pointer_cast<AccountDialog>(weak.lock());
        if (!self) return;
        (forAccount ? self->account : self->password) = text;
        setText(forAccount ? self->txt_account : self->txt_password, text);
    });
    addChild(keypad, 10);
}

void AccountDialog::getLoginCode() {
    onGetRequest("/login/getCode", {{"playerId", playerId()}}, false, [this](Json& reply) {
        // Shown, never kept: the code moves the account to whoever types it.
        std::string code = appdf::plainText(appdf::field(replyData(reply), "authCode"));
        if (code.empty()) {
            toast("网络错误", 2);
            return;
        }
        toast("当前密码:" + code, kCodeToastSeconds);
    });
}

void AccountDialog::loginWithCode() {
    if (account.empty()) {
        toast("请输入账号", 2);
        return;
    }
    if (password.empty()) {
        toast("请输入密码", 2);
        return;
    }
    // playerId is the account now in use on this watch; authPlayerId is the typed one to switch
    // to.
    Json body = {{"playerId", playerId()}, {"authPlayerId", account}, {"authCode", password}};
    onPostRequest("/login/codeLogin", body, false, [this](Json& reply) { applySwitch(reply); });
}

void AccountDialog::applySwitch(const Json& reply) {
    const Json& record = replyData(reply);
    auto token = appdf::getUserDataString(record, "token");
    auto id = exactId(appdf::field(record, "id"));
    // exactId lets zero and negative JSON integers through, so the sign is tested here.
    if (!token || token->empty() || !id || *id <= 0) {
        // Nothing to switch to: the current account stays, and so does the dialog with what was typed.
        toast("网络错误", 2);
        return;
    }
    toast("账号切换成功", 2);
    // The switch comes before the opener is refreshed, because refreshView draws from the global
    // user record.
    GlobalUserItem::instance().switchAccount(record, *id);
    HttpHelp::getPlayInfo();
    // Holds a reference until the function returns, since removeFromParent may drop the last other
    // one.
    auto keep = shared_from_this();
    // The opener may have closed while the request was under way, and it need not be a
    // ProfileOpener; in either case only its refresh is skipped. refreshView redraws at once,
    // while getPlayerCenterInfo redraws again when its reply comes.
    if (auto shown = _scene.lock(); shown && shown->isRunning()) {
        if (auto* profile = dynamic_cast<ProfileOpener*>(shown.get())) {
            profile->refreshView();
            profile->getPlayerCenterInfo();
        }
    }
    removeFromParent();
}
