#pragma once
#include "packages/mvc/ViewBase.h"

// The grade picker: eight grade buttons, each saving its grade on the server; on success the grade
// goes into the user record, the opener (`scene`, the user centre) is relabelled and the picker
// closes.
class GradeView : public ViewBase {
public:
    static std::shared_ptr<GradeView> create(ViewArgs args = {}) { return build<GradeView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.userCenter.GradeLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onClicked(stage::Node* ref, int tag) override;
    void saveGrade(int grade);

    // The button of grade N carries the tag GRADE_TAG + N.
    static constexpr int GRADE_TAG = 101;

private:
    stage::NodePtr btn_close;
};
