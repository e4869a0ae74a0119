#include "app/views/travel/TravelView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/views/MainScene.h"
#include "stage/Action.h"
#include "stage/ui/ScrollView.h"

void TravelView::onCreate(const ViewArgs&) {
    loadUI();
}

void TravelView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    if (auto list = child<stage::ui::ScrollView>("ScrollView")) list->setScrollBarEnabled(false);
    addCloseButton(child("bg/btn_close"));
    // The areas' screens are found by class name, so each opens once its area registers it.
    for (auto [button, view] : {std::pair{"btn_travel", "TravelDetailView"},
                                std::pair{"btn_work", "WorkView"}, std::pair{"btn_museum", "MuseumView"},
                                std::pair{"btn_tower", "TowerView"}, std::pair{"btn_match", "MatchView"}}) {
        addClickListener(child(std::string("ScrollView/") + button),
                         [this, view = std::string_view(view)] { MainScene::openViewNamed(view, _app); });
    }
    show(child("ScrollView/btn_work/tip"), false);
}

void TravelView::onEnter() {
    HttpHelp::getPlayHoldList();
}

int TravelView::freePlaces(const Json& holds) {
    if (!holds.is_array()) return 0;
    int n = 0;
    for (const Json& hold : holds)
        if (appdf::getUserDataValue(hold, "status") == 0.0) ++n;
    return n;
}

void TravelView::onMessageEvent(const std::string& msg, const Json& data) {
    if (msg != "player_hold_list") return;
    auto tip = child("ScrollView/btn_work/tip");
    if (!tip) return;
    // Stopped first, so that blinks never stack.
    tip->stopActionByTag(kBlinkTag);
    if (freePlaces(data) != kRecruitFreePlaces) {
        tip->setVisible(false);
        return;
    }
    tip->setVisible(true);
    auto blink = stage::RepeatForever::create(
        stage::Sequence::create({stage::Hide::create(), stage::DelayTime::create(kBlinkHalf),
                                 stage::Show::create(), stage::DelayTime::create(kBlinkHalf)}));
    blink->setTag(kBlinkTag);
    tip->runAction(blink);
}
