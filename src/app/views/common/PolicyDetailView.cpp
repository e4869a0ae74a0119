#include "app/views/common/PolicyDetailView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/views/common/PolicyDialog.h"

void PolicyDetailView::onCreate(const ViewArgs& args) {
    type = appdf::getUserDataString(args.value("type")).value_or("");
    loadUI();
}

void PolicyDetailView::loadUI() {
    setName("PolicyDetailView");
    // No node of this layout is named "bg", so the whole layout pops, mask included.
    FunExternal::playOpenDialogAnimation(_rootNode);
    auto panel = _rootNode->getChildByName("bg_user");
    btn_close = panel->findByName("btn_close");
    addClickListener(btn_close);
    showPolicyText(panel, type == "user");
}

void PolicyDetailView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) removeFromParent();
}
