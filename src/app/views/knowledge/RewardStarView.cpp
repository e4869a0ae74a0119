#include "app/views/knowledge/RewardStarView.h"

#include <nlohmann/json.hpp>

#include "FunExternal.h"
#include "stage/Action.h"

void RewardStarView::onCreate(const ViewArgs& args) {
    callback = args.callback("cb");
    loadUI();
}

void RewardStarView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    addClickListener(child("panel/btn_close"), [this] {
        // The contest's next steps may open screens above this one: the card stays alive until it
        // has handed over.
        auto keep = shared_from_this();
        auto cb = std::exchange(callback, nullptr);
        if (cb) cb(Json());
        removeFromParent();
    });
    if (auto star = child("panel/img_star")) {
        star->setScale(kStarScale);
        star->runAction(stage::Sequence::create({stage::DelayTime::create(kPopWait),
                                                 stage::ScaleTo::create(kPopUp, 2 * kStarScale),
                                                 stage::ScaleTo::create(kPopDown, kStarScale)}));
    }
}
