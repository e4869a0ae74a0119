/*
 * Draws one trip and works through its events, each step started by the end of the one before.
 * updateWithStatus draws a detail and calls GetEvent when an event is due; the dialog shown there
 * leads, directly or through openBattle, to completeTraveEvent, whose award or failure dialog
 * calls GetPlaceDetail, and that draws again. eventInHand spans this whole chain, so a drawing
 * that comes in between, such as the one after a speed-up, does not fetch the event twice. Dialog
 * callbacks hold the screen weakly and do nothing once it is gone.
 */
#include "app/views/travel/TravePlaceView.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/CombatView.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/ChallengeFailView.h"
#include "app/views/common/ChallengeView.h"
#include "app/views/travel/TravelStoryView.h"
#include "app/views/travel/TripRecords.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/LoadingBar.h"

namespace {
constexpr float kIconStart = 20;    // the pet's centre on the bar with no event done
constexpr float kIconTravel = 230;  // ... and how far it moves by the fifth
}  // namespace

void TravePlaceView::onCreate(const ViewArgs& args) {
    callback = args.callback("cb");
    const Json* given = args.value("detail");
    // This copy is kept for the life of the screen and is not replaced by later replies. Drawings
    // use the fresh record they are handed, while detail goes on supplying playerCustomsId for
    // speed-ups, events and battles.
    detail = std::make_shared<Json>(given ? *given : Json::object());
    // GetPlaceDetail dereferences _data unchecked, so an opener that gives no place gets an empty
    // record here and customsId is then sent as null.
    if (!_data) _data = std::make_shared<Json>(Json::object());
    loadUI();
    creating = true;
    updateWithStatus(*detail);
    creating = false;
}

void TravePlaceView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    addClickListener(child("bg/btn_close"), [this] { CloseView(); });
    addClickListener(child("btn_quick"), [this] {
        // The guard runs on time and not on the reply: a second tap within two seconds gets only
        // the toast, even if the first request has already been answered.
        if (speedGuard) {
            toast("操作频繁", 1);
            return;
        }
        speedGuard = true;
        scheduleOnce([this](float) { speedGuard = false; }, kSpeedGuardSeconds);
        AddSpeed();
    });
    // Come back tomorrow: a sign, no action.
    if (auto tomorrow = child<stage::ui::Widget>("btn_tomorrow")) tomorrow->setTouchEnabled(false);
}

// Both buttons are hidden first because each path below shows exactly one again: the speed-up
// button while speed-ups are left, the tomorrow sign when none are or the trip is complete.
void TravePlaceView::updateWithStatus(const Json& d) {
    show(child("btn_quick"), false);
    show(child("btn_tomorrow"), false);
    show(child("place/bar"), true);

    int percent = trip::CustomsDetail::progressPercent(d);
    if (auto fill = child<stage::ui::LoadingBar>("place/bar/progressBar"))
        fill->setPercent(static_cast<float>(percent));
    if (auto icon = child<stage::ui::ImageView>("place/bar/icon")) {
        // With 3 events finished percent is 60 and the centre lands at 20 + 230 x 60 / 100 = 158;
        // with all 5 it reaches 250.
        icon->setPositionX(kIconStart + kIconTravel * static_cast<float>(percent) / 100);
        auto name = appdf::getUserDataString(trip::petOf(d), "icon");
        // The name comes from the trip record, so it is joined to the npc folder through safeJoin;
        // without a name or a usable path the icon keeps its present picture.
        auto file = name ? stage::FileUtils::safeJoin("npc", *name) : std::nullopt;
        if (file) icon->loadTexture(*file);
    }
    if (trip::CustomsDetail::isComplete(d)) {
        show(child("btn_tomorrow"), true);
        // Never inside the opening: the screen would leave the tree before the layer stack lists it.
        if (creating)
            scheduleOnce([this](float) { CloseView(); }, 0);
        else
            CloseView();
        return;
    }
    int speeds = trip::CustomsDetail::speedTimes(d);
    if (speeds > 0) {
        show(child("btn_quick"), true);
        setText(child("btn_quick/txt_num"), "(" + std::to_string(speeds) + ")次");
    } else {
        show(child("btn_tomorrow"), true);
    }
    // Marks are only ever switched to the finished picture: with eventNum 2, event1 and event2
    // change and the others stay as they were.
    for (int k = 1; k <= trip::CustomsDetail::eventNum(d); ++k)
        if (auto mark = child<stage::ui::ImageView>("place/event" + std::to_string(k)))
            mark->loadTexture("ui_help2.png", stage::ui::TextureResType::Plist);

    if (trip::CustomsDetail::eventDue(d, stage::Director::instance().wallSeconds())) GetEvent();
}

void TravePlaceView::CloseView() {
    // Closing can be asked for more than once, by the button, a dialog's closecb or a drawing of a
    // complete trip. The flag lets the first call through, so the opener is told once.
    if (closed) return;
    closed = true;
    // The callback and the removal may each drop the last outside reference to this screen, so it
    // holds itself until the method returns.
    auto keep = shared_from_this();
    auto cb = std::exchange(callback, nullptr);
    if (cb) cb(Json());
    removeFromParent();
}

void TravePlaceView::GetPlaceDetail() {
    // The place is asked for by its customsId from _data, unlike the speed-up and event requests,
    // which name the trip by playerCustomsId.
    Json params = {{"customsId", trip::idOf(*_data, "customsId")}, {"playerId", playerId()}};
    onPostRequest(trip::kCustomsDetail, params, false, [this](Json& reply) {
        const Json& d = replyData(reply);
        // A reply without a record leaves the drawing as it was.
        if (d.is_object()) updateWithStatus(d);
    });
}

void TravePlaceView::AddSpeed() {
    // The reply to the speed-up is not read; its effect shows through the re-read, whose drawing
    // may find an event due.
    onGetRequest(trip::kSpeed, {{"playerCustomsId", trip::idOf(*detail, "playerCustomsId")}}, false,
                 [this](Json&) { GetPlaceDetail(); });
}

bool TravePlaceView::eventInHand() const {
    if (eventRequest.busy()) return true;
    // The dialog counts only while it is running. One that was removed but is still referenced
    // somewhere no longer blocks the next event.
    auto holder = eventHolder.lock();
    return holder && holder->isRunning();
}

void TravePlaceView::holdWhileShown(const std::shared_ptr<ViewBase>& node) {
    eventHolder = node;
}

void TravePlaceView::GetEvent() {
    if (eventInHand() || closed) return;
    // Despite its name this holds playerCustomsId. It is captured by value, so the finish request
    // names the same trip as the fetch.
    Json customsId = trip::idOf(*detail, "playerCustomsId");
    eventRequest.send(
        *this, "get", trip::kGetEvent, {{"playerCustomsId", customsId}}, false,
        [this, customsId](Json& reply) {
            auto event = std::make_shared<Json>(std::move(replyData(reply)));
            // A reply without an event shows no dialog and leaves nothing in hand, so the next
            // drawing that finds an event due asks again.
            if (!event->is_object()) return;
            Json eventId = trip::idOf(*event, "eventId");
            std::weak_ptr<ViewBase> weak = std::static_pointer_cast<ViewBase>(shared_from_this());
            auto self = [weak] { return std::static_pointer_cast<TravePlaceView>(weak.lock()); };
            // Closing the question or the pre-battle dialog leaves the whole trip screen. The
            // event is not reported finished and can be fetched again when the place is next
            // opened.
            auto closeTrip = [self](const Json&) {
                if (auto s = self()) s->CloseView();
            };
            switch (trip::TravelEvent::eventType(*event)) {
                case trip::EventType::Battle: {
                    ViewArgs args = ViewArgs::withData(event);
                    args.callbacks["cb"] = [self, eventId](const Json&) {
                        if (auto s = self()) s->openBattle(eventId);
                    };
                    args.callbacks["closecb"] = closeTrip;
                    holdWhileShown(UIHelp::getInstance()->showLayer<ChallengeView>(std::move(args)));
                    break;
                }
                case trip::EventType::Question: {
                    // TravelStoryView looks for the key "question" in its data, so the question is
                    // wrapped under that key again; without one it gets an empty record and still
                    // offers an answer.
                    auto question = std::make_shared<Json>(Json::object());
                    if (appdf::field(*event, "question"))
                        (*question)["question"] = std::move((*event)["question"]);
                    ViewArgs args = ViewArgs::withData(question);
                    args.callbacks["cb"] = [self, eventId, customsId](const Json&) {
                        if (auto s = self()) s->completeTraveEvent(eventId, customsId, std::nullopt);
                    };
                    args.callbacks["closecb"] = closeTrip;
                    holdWhileShown(UIHelp::getInstance()->showLayer<TravelStoryView>(std::move(args)));
                    break;
                }
                default:
                    // A story, or a kind this client does not know, has nothing to present: it stays
                    // unfinished until a later drawing finds it due and fetches it again.
                    break;
            }
        });
}

void TravePlaceView::openBattle(const Json& eventId) {
    Json customsId = trip::idOf(*detail, "playerCustomsId");
    ViewArgs args = ViewArgs::withData(
        std::make_shared<Json>(Json{{"eventId", eventId}, {"playerCustomsId", customsId}}));
    args.values = std::make_shared<Json>(Json{{"fromPage", CombatView::FIGHT_TYPE_TRAVEL}});
    std::weak_ptr<ViewBase> weak = std::static_pointer_cast<ViewBase>(shared_from_this());
    args.callbacks["cb"] = [weak, eventId, customsId](const Json& outcome) {
        auto s = std::static_pointer_cast<TravePlaceView>(weak.lock());
        // The outcome is reported only if the trip screen is still in the running tree; otherwise
        // no finish request goes out and no dialog appears over another screen.
        if (s && s->isRunning()) s->completeTraveEvent(eventId, customsId, outcome);
    };
    holdWhileShown(UIHelp::getInstance()->showLayer<CombatView>(std::move(args)));
}

// Reports the event finished, for a lost battle too. The request carries only the two ids; result
// stays here and chooses the dialog that follows the reply.
void TravePlaceView::completeTraveEvent(const Json& eventId, const Json& playerCustomsId,
                                        std::optional<Json> result) {
    eventRequest.send(
        *this, "get", trip::kFinishEvent, {{"eventId", eventId}, {"playerCustomsId", playerCustomsId}}, false,
        [this, result = std::move(result)](Json& reply) {
            auto outcome = result ? std::optional(CombatOutcome::read(*result)) : std::nullopt;
            // A question has no outcome and counts as won. won is therefore false only when an
            // outcome exists, which is what allows outcome to be dereferenced for the failure
            // dialog below.
            bool won = !outcome || outcome->won;
            std::weak_ptr<ViewBase> weak = std::static_pointer_cast<ViewBase>(shared_from_this());
            auto reread = [weak] {
                auto s = std::static_pointer_cast<TravePlaceView>(weak.lock());
                if (s && s->isRunning()) s->GetPlaceDetail();
            };
            if (won) {
                // Only the award's confirm re-reads, also when the reply holds no list: re-reading at
                // once would fetch the next event with no tap in between.
                Json& given = replyData(reply);
                auto list = std::make_shared<Json>(given.is_array() ? std::move(given) : Json::array());
                auto award = UIHelp::getInstance()->showLayer<AwardView>(ViewArgs::withData(list),
                                                                         LayerZIndex::Dialog);
                award->setConfirmCallBack(reread);
                holdWhileShown(award);
                return;
            }
            ViewArgs args;
            if (outcome->suggest) args.data = std::make_shared<Json>(*outcome->suggest);
            args.callbacks["cb"] = [reread](const Json&) { reread(); };
            holdWhileShown(UIHelp::getInstance()->showLayer<ChallengeFailView>(std::move(args)));
        });
}
