#include <cstdio>
#include <memory>
#include <string>

#include "stage/ui/PageView.h"
#include "tour/Areas.h"
#include "tour/TopScreen.h"

namespace tour {
namespace {

// The first place that is held (its pet shows) or free (no pet), 1 to 3, or 0.
int workPlace(Walker& w, bool held) {
    for (int i = 1; i <= 3; ++i) {
        auto place = "bg/btn" + std::to_string(i);
        if (!shownInTop(w, place)) continue;
        if (shownInTop(w, place + "/icon") == held) return i;
    }
    return 0;
}

// Whether the work list shows, on the same frame, a free place's recruit tag between its blinks and
// a held place's pay wholly faded in (it rises, fades out and starts again).
bool payAndTagShown(Walker& w) {
    bool tag = false, pay = false;
    for (int i = 1; i <= 3; ++i) {
        auto place = "bg/btn" + std::to_string(i);
        if (!shownInTop(w, place)) continue;
        tag = tag || shownInTop(w, place + "/tag");
        auto coin = inTop(w, place + "/txt_coin");
        pay = pay || (coin && coin->isVisibleInTree() && coin->getOpacity() == 255);
    }
    return tag && pay;
}

bool walkWork(Walker& w) {
    if (!openBy(w, "ScrollView/btn_work", "WorkView")) return false;
    if (!w.shotTop()) return false;
    if (workPlace(w, true) && workPlace(w, false)) {
        if (!w.until([&] { return payAndTagShown(w); }))
            return w.fail("could not reach WorkView with both its pay and its recruit tag shown");
        if (!w.shot("WorkView", "paying")) return false;
    }

    if (int held = workPlace(w, true)) {
        if (!openBy(w, "bg/btn" + std::to_string(held), "WorkDetailView")) return false;
        if (!w.shotTop()) return false;
        if (!commonDialog(w, "bg/btn_about", "work")) return false;
        if (shownInTop(w, "bg/btn_quick")) {
            if (!tapTop(w, "bg/btn_quick", "WorkDetailView") || !w.settle(2.5)) return false;
        }
        if (!openBy(w, "bg/place/Panel_4/btn_collect", "AwardThreeView")) return false;
        if (!w.shotTop("work")) return false;
        if (!tapTop(w, "bg/btn_one", "AwardView") || !takeAward(w, "work", "WorkDetailView")) return false;
        if (!w.shotTop("collected")) return false;
        // The pet comes home from work, to be sent again below.
        if (!closeBy(w, "bg/place/btn_take_end", "WorkDetailView")) return false;
    }

    int free = workPlace(w, false);
    if (!free) return w.fail("could not reach WorkDetailView: no free place on WorkView");
    if (!openBy(w, "bg/btn" + std::to_string(free), "WorkDetailView")) return false;
    if (!w.shotTop("free")) return false;
    if (!openBy(w, "bg/btn_add", "TakePetView")) return false;
    if (!w.shotTop("work")) return false;
    if (pickFreePet(w)) {
        if (!tapTop(w, "bottom_work/btn_confirm", "WorkDetailView") || !w.expect("WorkDetailView"))
            return false;
        if (!w.shotTop("sent")) return false;
    } else {
        // Every pet is busy (travelling or working): the picker says so and is closed.
        std::printf("tour: no pet is free to work\n");
        w.pass(2);
        if (!closeBy(w, "bg/btn_close", "TakePetView")) return false;
    }
    if (!closeBy(w, "bg/btn_close", "WorkDetailView")) return false;
    return closeBy(w, "bg/btn_close", "WorkView");
}

std::shared_ptr<stage::ui::PageView> furnishingPages(Walker& w) {
    return std::dynamic_pointer_cast<stage::ui::PageView>(inTop(w, "bg/panel/pageView"));
}

// The page of the furnishing list now shown, or null.
stage::NodePtr shownPage(Walker& w) {
    auto pages = furnishingPages(w);
    if (!pages) return nullptr;
    int k = pages->getCurrentPageIndex();
    return k < 0 ? nullptr : pages->getItem(static_cast<std::size_t>(k));
}

// Turns the furnishing pages until one whose action reads `label` shows; false when none does.
bool turnTo(Walker& w, const std::string& label) {
    auto pages = furnishingPages(w);
    if (!pages) return false;
    for (std::size_t turns = 0; turns <= pages->getItemCount(); ++turns) {
        auto page = shownPage(w);
        if (page && textIn(page->findPath("btn_opeation/txt")) == label) return true;
        if (!dragTop(w, "bg/panel/pageView", {-150, 0}, "FamilyDetailView") || !w.settle(0.5)) return false;
    }
    return false;
}

bool tapOnPage(Walker& w, const std::string& path, const std::string& screen) {
    auto page = shownPage(w);
    auto n = page ? page->findPath(path) : nullptr;
    if (!n) return w.fail("could not reach " + screen + ": no " + path + " on the furnishing page");
    return w.tapNode(n, path);
}

bool walkFurnishings(Walker& w) {
    if (!openBy(w, "panel/btn1", "FamilyDetailView")) return false;
    if (!w.settle(1) || !w.shotTop()) return false;

    // An owned piece: its details, upgraded.
    if (!turnTo(w, "使用") && !turnTo(w, "已使用"))
        return w.fail("could not reach EquipDetailView: no owned furnishing on FamilyDetailView");
    if (!w.shotTop("owned")) return false;
    if (!tapOnPage(w, "top/img", "EquipDetailView") || !w.expect("EquipDetailView")) return false;
    if (!w.shotTop()) return false;
    auto action = textIn(inTop(w, "bg/panel/bottom/btn_opeation/txt"));
    if (shownInTop(w, "bg/panel/bottom/btn_opeation") && (action == "升级" || action == "强化")) {
        // The upgrade's notice says what it brought.
        if (!tapTop(w, "bg/panel/bottom/btn_opeation", "EquipDetailView") || !w.settle(0)) return false;
        if (!w.shot("EquipDetailView", "upgraded")) return false;
        // The next upgrade lacks its materials: the question where to get them, declined.
        w.pass(2);
        if (!commonDialog(w, "bg/panel/bottom/btn_opeation", "equipment", "bg/btn_cancel")) return false;
    }
    if (!closeBy(w, "bg/btn_close", "EquipDetailView") || !w.expect("FamilyDetailView")) return false;

    // Fitted on the home.
    if (turnTo(w, "使用")) {
        if (!tapOnPage(w, "btn_opeation", "FamilyDetailView") || !w.settle(0)) return false;
        if (!w.shot("FamilyDetailView", "fitted")) return false;
    }

    // A piece not owned yet: its preview, then unlocked here.
    if (!turnTo(w, "获取"))
        return w.fail("could not reach AnimationView: no furnishing to get on FamilyDetailView");
    if (!w.shotTop("unowned")) return false;
    if (!tapOnPage(w, "top/img", "AnimationView") || !w.expect("AnimationView")) return false;
    if (!w.shotTop()) return false;
    if (!closeBy(w, "bg/btn_close", "AnimationView") || !w.expect("FamilyDetailView")) return false;
    if (!tapOnPage(w, "btn_opeation", "FamilyDetailView") || !w.settle(0.5)) return false;
    if (!w.shotTop("unlocked")) return false;
    return closeBy(w, "bg/btn_close", "FamilyDetailView");
}

}  // namespace

bool tourHouse(Walker& w) {
    if (!openFromHome(w, "btn_travel", "TravelView")) return false;
    if (!walkWork(w) || !w.expect("TravelView")) return false;
    if (!closeBy(w, "bg/btn_close", "TravelView")) return false;

    // The family home is a page of the knowledge menu.
    if (!openFromHome(w, "btn_knowledge", "KnowledgeView")) return false;
    if (!openBy(w, "scrollView/btn_home", "FamilyView")) return false;
    if (!w.shotTop()) return false;
    if (!walkFurnishings(w) || !w.expect("FamilyView")) return false;
    if (!closeBy(w, "panel/btn_close", "FamilyView")) return false;
    return closeBy(w, "btn_close", "KnowledgeView");
}

}  // namespace tour
