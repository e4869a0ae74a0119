/*
 * Shows the contest's ranks as pages and takes the player from the match button to a battle and
 * back. Each fetch replaces `pagedata`, redraws the pages and, a moment later, brings the start
 * page forward; refreshPage then sets the controls for the page in `curPageIndex`. A battle's
 * result comes back through a callback that leads to a new fetch, at once after a loss and after
 * the star card following a win. `pagedata` is the last reply, while `drawn` can be longer,
 * because pages are not taken away.
 */
#include "app/views/travel/MatchView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "app/common/RowBinder.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/CombatView.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/knowledge/RewardStarView.h"
#include "app/views/travel/MatchPages.h"
#include "app/views/travel/TitleRewardView.h"
#include "stage/ui/Widget.h"

namespace {
constexpr const char* kList = "/app/rank/list";

// Compared as the number sent: a status that only wraps round to 2 in 32 bits is no 2.
bool hasStatus(const Json& entry, int status) {
    // An entry without a status yields an empty optional, which equals no number, so it matches
    // neither kFinished nor kCurrent.
    return appdf::getUserDataValue(entry, "status") == static_cast<double>(status);
}
}  // namespace

void MatchView::onCreate(const ViewArgs&) {
    loadUI();
}

void MatchView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    addClickListener(child("bg/btn_close"), [this] { removeFromParent(); });
    addClickListener(child("bg/btn_about"), [this] { openAbout(); });
    addClickListener(child("bg/btn_reward"), [] { UIHelp::getInstance()->showLayer<TitleRewardView>(); });
    addClickListener(child("bg/btn_match"), [this] { startMatch(); });
    // Come back tomorrow: a sign, not a button.
    if (auto tomorrow = child<stage::ui::Widget>("bg/btn_tomorrow")) tomorrow->setTouchEnabled(false);
    // Hidden until a reply tells which of them the chosen page needs; refreshPage turns them on.
    show(child("bg/btn_match"), false);
    show(child("bg/btn_tomorrow"), false);
    show(child("bg/img_ok"), false);
    setText(child("bg/txt_free"), "");
    auto view = child<stage::ui::PageView>("bg/PageView");
    if (view) matchpages::followTurns(*view, *this);
    pages = RowBinder::create(view, child("bg/page_demo"),
                              [](stage::Node& page, const Json& entry, std::size_t i) {
                                  // The binder counts entries from 0, tags and cards count from 1.
                                  page.setTag(static_cast<int>(i) + 1);
                                  // With a currentStar of 3, star1 to star3 are lit and the rest
                                  // are hidden. Each star is set either way, since a page is drawn
                                  // again after every fetch.
                                  auto stars = appdf::getUserDataValue(entry, "currentStar").value_or(0);
                                  for (int j = 1; j <= kStars; ++j)
                                      show(page.findPath("star" + std::to_string(j) + "/img"), stars >= j);
                                  if (auto icon = appdf::getUserDataString(entry, "icon"))
                                      setPicture(page.findByName("title"), *icon, "icon");
                                  matchpages::setCard(page.findByName("img_cardbg"), i + 1);
                              });
    // No page is chosen yet: refreshPage returns on a negative index, and a turn to page 0 still
    // counts as a change.
    curPageIndex = -1;
}

void MatchView::onEnter() {
    ViewBase::onEnter();
    GeRanktList();
}

void MatchView::GeRanktList() {
    onGetRequest(kList, {{"playerId", playerId()}}, true, [this](Json& reply) {
        pagedata = std::make_shared<const Json>(std::move(replyData(reply)));
        UpdatePages();
    });
}

// Finds the first current rank among pages 1 to 4. Statuses 1, 1, 2 give page 3; a current rank on
// page 6 still gives 5, because only a page below the default replaces it.
int MatchView::startPage(const Json& list) {
    int count = list.is_array() ? static_cast<int>(list.size()) : 0;
    int start = kDefaultStartPage;
    for (int i = 1; i <= count; ++i)
        if (hasStatus(list[static_cast<std::size_t>(i - 1)], kCurrent) && i < start) start = i;
    // Past the last page the page view stays where it is and refreshPage finds no entry.
    return start;
}

void MatchView::UpdatePages() {
    if (!pagedata) return;
    if (!child<stage::ui::PageView>("bg/PageView") || !child("bg/page_demo")) return;
    // Pages are never removed: those past the end of a shorter list keep what they showed.
    std::size_t count = pagedata->is_array() ? pagedata->size() : 0;
    std::size_t before = drawn && drawn->is_array() ? drawn->size() : 0;
    if (count < before) {
        // For example, after 6 drawn entries a reply with 4 gives those 4 followed by the old
        // fifth and sixth. An empty or non-list reply starts from an empty array, since push_back
        // needs one.
        auto kept = std::make_shared<Json>(count ? *pagedata : Json::array());
        for (std::size_t i = count; i < before; ++i) kept->push_back((*drawn)[i]);
        drawn = std::move(kept);
    } else {
        drawn = pagedata;
    }
    pages->bind(drawn);
    int start = startPage(*pagedata);
    // curPageIndex is set by hand and the controls refreshed right here, because followTurns
    // ignores an event for the page that is already chosen. Pages count from 0 in the view, so
    // start page 5 becomes index 4.
    scheduleOnce(
        [this, start](float) {
            if (auto pages = child<stage::ui::PageView>("bg/PageView")) pages->scrollToPage(start - 1);
            curPageIndex = start - 1;
            refreshPage();
        },
        kFrontDelay);
}

void MatchView::refreshPage() {
    if (!pagedata || curPageIndex < 0) return;
    // Looks in the last reply and not in `drawn`: a page kept from a longer list has no entry
    // here, and the controls stay as they are.
    const Json* entry = appdf::element(*pagedata, static_cast<std::size_t>(curPageIndex));
    if (!entry) return;
    show(child("bg/btn_match"), false);
    show(child("bg/btn_tomorrow"), false);
    show(child("bg/img_ok"), false);
    setText(child("bg/txt_free"), "");
    if (hasStatus(*entry, kFinished)) show(child("bg/img_ok"), true);
    if (hasStatus(*entry, kCurrent)) {
        // A missing or unreadable count is 0 or less and so shows the sign for tomorrow instead of
        // the match button.
        auto time = appdf::toInt64(appdf::getUserDataValue(*entry, "time").value_or(0));
        setText(child("bg/txt_free"), "剩余挑战次数:" + std::to_string(time));
        show(child(time <= 0 ? "bg/btn_tomorrow" : "bg/btn_match"), true);
    }
}

void MatchView::startMatch() {
    // Further taps during the matching delay are dropped, so one battle opens per matching. The
    // flag is cleared before enterRank, which leaves the button usable after the battle.
    if (click_match) return;
    click_match = true;
    toast("正在匹配用户...", 2);
    scheduleOnce(
        [this](float) {
            click_match = false;
            enterRank();
        },
        kMatchingDelay);
}

void MatchView::enterRank() {
    toast("匹配成功，开始比赛", 2);
    ViewArgs args;
    args.values = std::make_shared<Json>(Json{{"fromPage", CombatView::FIGHT_TYPE_MATCH}});
    // The battle layer may outlive this screen, so its callback holds a weak pointer and drops the
    // result when the screen is gone or not running.
    std::weak_ptr<ViewBase> weak = std::static_pointer_cast<ViewBase>(shared_from_this());
    args.callbacks["cb"] = [weak](const Json& result) {
        auto self = std::static_pointer_cast<MatchView>(weak.lock());
        if (self && self->isRunning()) self->onFightResult(result);
    };
    UIHelp::getInstance()->showLayer<CombatView>(std::move(args));
}

void MatchView::onFightResult(const Json& result) {
    CombatOutcome outcome = CombatOutcome::read(result);
    if (!outcome.won) {
        // The stars and challenges left changed with the loss too.
        GeRanktList();
        return;
    }
    const Json* drops = outcome.showDrops;
    // The drops are copied, because they are needed when the star card calls back, after `result`
    // may have ended.
    auto award = drops && drops->is_array() ? std::make_shared<Json>(*drops) : nullptr;
    ViewArgs args;
    std::weak_ptr<ViewBase> weak = std::static_pointer_cast<ViewBase>(shared_from_this());
    // The award is shown even if this screen has closed meanwhile; the new fetch needs the screen
    // to be running.
    args.callbacks["cb"] = [weak, award](const Json&) {
        if (award) UIHelp::getInstance()->showAward(award);
        auto self = std::static_pointer_cast<MatchView>(weak.lock());
        if (self && self->isRunning()) self->GeRanktList();
    };
    UIHelp::getInstance()->showLayer<RewardStarView>(std::move(args));
}

void MatchView::openAbout() {
    auto dialog = buildWithOpener<CommonDialog>(this);
    // Fixed wording: the challenges really left come from the `time` field that refreshPage reads.
    dialog->setScrollText("萌宠大赛", "大赛一周举行一次，每周一重置，每天挑战次数5次，尊贵的VIP额外增加5次");
    addChild(dialog, 1, std::string("about_dialog"));
}
