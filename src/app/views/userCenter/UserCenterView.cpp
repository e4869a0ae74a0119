/*
 * Shows the profile and opens the screens reached from it. Labels are drawn from the global user
 * record by refreshView; getPlayerCenterInfo updates the grade in that record and then calls
 * refreshView again. The account dialog and the grade picker receive this view as their opener, so
 * they can ask for the same redraw after a change.
 */
#include "app/views/userCenter/UserCenterView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/common/PolicyDetailView.h"
#include "app/views/userCenter/AccountDialog.h"
#include "app/views/userCenter/GradeView.h"

void UserCenterView::onCreate(const ViewArgs&) {
    loadUI();
    // Draws what the record already holds, so the labels are filled before the reply to the
    // request below.
    refreshView();
    getPlayerCenterInfo();
}

void UserCenterView::loadUI() {
    setName("UserCenterView");
    FunExternal::playOpenLayerAnimation(_rootNode);
    btn_close = child("bg/btn_close");
    btn_1 = child("bg/btn_1");
    btn_3 = child("bg/btn_3");
    btn_ys = child("bg/btn_ys");
    btn_user = child("bg/btn_user");
    tv_account = child("bg/tv_account");
    tv_nickname = child("bg/tv_nickname");
    tv_grade = child("bg/tv_grade");
    for (auto& button : {btn_close, btn_1, btn_3, btn_ys, btn_user}) addClickListener(button);
}

void UserCenterView::onClicked(stage::Node* ref, int) {
    // Passed as args.scene, this is the pointer through which the opened screens reach the
    // ProfileOpener methods.
    auto self = std::static_pointer_cast<ViewBase>(shared_from_this());
    if (ref == btn_close.get()) {
        removeFromParent();
    } else if (ref == btn_1.get()) {
        ViewArgs args;
        args.scene = self;
        UIHelp::getInstance()->showLayer<AccountDialog>(std::move(args));
    } else if (ref == btn_3.get()) {
        ViewArgs args;
        args.scene = self;
        UIHelp::getInstance()->showLayer<GradeView>(std::move(args));
    } else if (ref == btn_ys.get()) {
        openPolicy("ys");
    } else if (ref == btn_user.get()) {
        openPolicy("user");
    }
}

void UserCenterView::openPolicy(const char* type) {
    ViewArgs args;
    args.values = std::make_shared<Json>(Json{{"type", type}});
    UIHelp::getInstance()->showLayer<PolicyDetailView>(std::move(args));
}

void UserCenterView::refreshView() {
    const auto& user = GlobalUserItem::instance().userInfo;
    setText(tv_account, user.playerId.text());
    // A missing nickname gives an empty label, while a missing grade gives the text for an unset
    // one.
    setText(tv_nickname, user.nickname.value_or(""));
    setText(tv_grade, std::string(SchoolGrade::text(user.grade)));
}

void UserCenterView::getPlayerCenterInfo() {
    onGetRequest("/player/getPlayerCenterInfo", {{"playerId", playerId()}}, false, [this](Json& reply) {
        // The grade is nested: in {"grade": {"grade": 3}} the outer field is a record and the
        // inner one the code. An inner value outside 0 to 7 clears the stored grade, so the label
        // then reads as not set.
        const Json* record = appdf::getUserDataTable(replyData(reply), "grade");
        // A centre record without a grade record leaves the grade the run last learnt.
        if (record && record->is_object())
            GlobalUserItem::instance().userInfo.grade = SchoolGrade::read(appdf::field(*record, "grade"));
        refreshView();
    });
}
