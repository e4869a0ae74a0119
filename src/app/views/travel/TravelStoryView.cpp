/*
 * Shows a trip question and tells the opener either that it was answered or that it was closed.
 * Both answer buttons run callback with an empty value, so the opener cannot tell which was
 * tapped; the close button runs closecb. Whichever comes first clears both, so only one of them is
 * ever run.
 */
#include "app/views/travel/TravelStoryView.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "Appdf.h"
#include "FunExternal.h"

void TravelStoryView::onCreate(const ViewArgs& args) {
    callback = args.callback("cb");
    closecb = args.callback("closecb");
    loadUI();
}

void TravelStoryView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    for (const char* button : {"center/btn1", "center/btn2"}) {
        addClickListener(child(button), [this] {
            // Taken first: the call may close the opener, and this screen with it.
            auto keep = shared_from_this();
            auto cb = std::exchange(callback, nullptr);
            closecb = nullptr;
            if (cb) cb(Json());
            removeFromParent();
        });
    }
    addClickListener(child("bg/btn_close"), [this] {
        auto keep = shared_from_this();
        auto cb = std::exchange(closecb, nullptr);
        callback = nullptr;
        if (cb) cb(Json());
        removeFromParent();
    });
    updateView(appdf::getUserDataTable(_data.get(), "question"));
}

// question may be null, as may options: the lookups then yield nothing and the texts become empty.
// With one option btn2 is hidden; with none btn1 stays, without text.
void TravelStoryView::updateView(const Json* question) {
    setText(child("center/Panel_1/txt"), appdf::getUserDataString(question, "topicText").value_or(""));
    const Json* options = appdf::getUserDataTable(question, "options");
    const Json* second = appdf::element(options, 1);
    setText(child("center/btn1/txt"), appdf::plainText(appdf::field(appdf::element(options, 0), "content")));
    setText(child("center/btn2/txt"), appdf::plainText(appdf::field(second, "content")));
    show(child("center/btn2"), second != nullptr);
}
