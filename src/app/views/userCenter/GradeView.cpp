/*
 * Lets the player pick a school grade: loadUI tags the buttons it finds, onClicked turns a tag
 * back into a grade, and saveGrade posts it. The user record changes in the reply callback, before
 * the opener redraws from it.
 */
#include "app/views/userCenter/GradeView.h"

#include <nlohmann/json.hpp>

#include "FunExternal.h"
#include "app/manager/GlobalUserItem.h"
#include "app/views/userCenter/Profile.h"

void GradeView::onCreate(const ViewArgs&) {
    loadUI();
}

void GradeView::loadUI() {
    setName("GradeView");
    FunExternal::playOpenLayerAnimation(_rootNode);
    btn_close = child("bg/btn_close");
    addClickListener(btn_close);
    auto panel = child("bg/ScrollView/Panel_1");
    for (int n = SchoolGrade::First; n <= SchoolGrade::Last; ++n) {
        auto button = panel ? panel->findByName("btn_grade" + std::to_string(n)) : nullptr;
        if (!button) continue;
        // Grade 0 gets tag 101 and grade 7 gets tag 108; onClicked subtracts GRADE_TAG to get the
        // grade back.
        button->setTag(GRADE_TAG + n);
        addClickListener(button);
    }
}

void GradeView::onClicked(stage::Node* ref, int tag) {
    if (ref == btn_close.get()) {
        removeFromParent();
    } else if (tag >= GRADE_TAG + SchoolGrade::First && tag <= GRADE_TAG + SchoolGrade::Last) {
        saveGrade(tag - GRADE_TAG);
    }
}

void GradeView::saveGrade(int grade) {
    Json body = {{"playerId", playerId()}, {"grade", grade}};
    onPostRequest("/player/saveGrade", body, false, [this, grade](Json&) {
        GlobalUserItem::instance().userInfo.grade = grade;
        toast("年级设置成功", 2);
        // Keeps the view alive to the end of the callback, past its removal from the parent.
        auto keep = shared_from_this();
        if (auto* centre = dynamic_cast<ProfileOpener*>(getOpener().get())) centre->refreshView();
        removeFromParent();
    });
}
