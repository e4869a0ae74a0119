#include <string>

#include "stage/ui/TableView.h"
#include "tour/Areas.h"
#include "tour/TopSteps.h"

namespace tour {
namespace {

using steps::closeTop;
using steps::dragOnTop;
using steps::innerDialog;
using steps::onTop;
using steps::reach;
using steps::reachFromHome;
using steps::reachInScroll;
using steps::tapInDialog;
using steps::tapOnTop;

// The pet screen from the pet shown on the home: the first pet fed; the second, due to evolve,
// evolved and put on show on the home; the third, not owned yet, looked at. Then the first is put
// back on show.
bool petScreen(Walker& w) {
    if (!reachFromHome(w, "pet_tap", "PetView") || !w.shotTop()) return false;
    if (!tapOnTop(w, "panel/btn_feed") || !w.settle(0.2) || !w.shot("PetView", "fed")) return false;
    // A swipe to the next pet.
    if (!dragOnTop(w, "panel/pageView", {-100, 0}) || !w.settle() || !w.shot("PetView", "second"))
        return false;
    if (!reach(w, "panel/btn_evolution", "PetEvolutionView") || !w.shotTop()) return false;
    if (!closeTop(w, "PetEvolutionView", "panel/btn_close") || !w.expect("PetView")) return false;
    if (!tapOnTop(w, "panel/btn_show") || !w.settle()) return false;
    if (!dragOnTop(w, "panel/pageView", {-100, 0}) || !w.settle() || !w.shot("PetView", "unowned"))
        return false;
    // The home shows the second pet now (outlines alike without the art); the first goes back.
    if (!closeTop(w, "PetView", "panel/btn_close") || !w.settle()) return false;

    if (!reachFromHome(w, "pet_tap", "PetView")) return false;
    if (!tapOnTop(w, "panel/btn_show") || !w.settle()) return false;
    return closeTop(w, "PetView", "panel/btn_close") && w.settle();
}

// Taps the atlas cell of entry `index` (from 1): three to a row of the table.
bool tapAtlasCell(Walker& w, int index) {
    constexpr int kPerRow = 3;
    auto table = std::dynamic_pointer_cast<stage::ui::TableView>(onTop(w, "panel/tableView"));
    auto row = table ? table->cellAtIndex((index - 1) / kPerRow) : nullptr;
    auto button = row ? row->findPath("item" + std::to_string((index - 1) % kPerRow + 1) + "/btn") : nullptr;
    if (!button)
        return w.fail("could not reach AtlasDetailView: entry " + std::to_string(index) + " is not shown");
    return w.tapNode(button, "entry " + std::to_string(index) + " of AtlasView");
}

// Entry `index` of the atlas opened, photographed as `state`, closed again.
bool openEntry(Walker& w, int index, const std::string& state) {
    return tapAtlasCell(w, index) && w.expect("AtlasDetailView") && w.shotTop(state);
}

bool closeEntry(Walker& w) {
    return closeTop(w, "AtlasDetailView", "btn_close") && w.expect("AtlasView");
}

// The detail's button when the materials are short: the question whether to go and get them.
bool materialsQuestion(Walker& w) {
    if (!tapOnTop(w, "btn_opeation")) return false;
    auto dialog = innerDialog(w);
    if (!dialog || Walker::className(*dialog) != "CommonDialog")
        return w.fail("could not reach CommonDialog from AtlasDetailView's short materials");
    return w.settle();
}

// The atlas of the first family: an owned record with its introduction and short materials, one to
// activate, and one whose materials are fetched where the detail links to.
bool atlas(Walker& w) {
    if (!reachFromHome(w, "btn_knowledge", "KnowledgeView")) return false;
    if (!reachInScroll(w, "scrollView", "btn_tu1", "AtlasView") || !w.shotTop()) return false;

    if (!openEntry(w, 1, "")) return false;
    if (!reach(w, "btn_intro", "IntroView") || !w.shotTop()) return false;
    if (!closeTop(w, "IntroView", "btn_close") || !w.expect("AtlasDetailView")) return false;
    if (!materialsQuestion(w) || !w.shot("CommonDialog", "materials")) return false;
    if (!tapInDialog(w, "bg/btn_cancel") || innerDialog(w))
        return w.fail("the materials question did not close");
    if (!closeEntry(w)) return false;

    // Due to be strengthened, with enough materials.
    if (!tapAtlasCell(w, 2) || !w.expect("AtlasDetailView")) return false;
    if (!tapOnTop(w, "btn_opeation") || !w.settle(0.2) || !w.shot("AtlasDetailView", "strengthened"))
        return false;
    if (!closeEntry(w)) return false;

    // Enough pieces to activate it.
    if (!openEntry(w, 3, "locked")) return false;
    if (!tapOnTop(w, "btn_opeation") || !w.settle(0.2) || !w.shot("AtlasDetailView", "activated"))
        return false;
    if (!closeEntry(w)) return false;

    // Too few pieces: the question leads to the screen that gives them, over the atlas.
    if (!tapAtlasCell(w, 4) || !w.expect("AtlasDetailView") || !materialsQuestion(w)) return false;
    if (!tapInDialog(w, "bg/btn_confirm") || !w.expect("TowerView")) return false;
    if (!closeTop(w, "TowerView") || !w.expect("AtlasDetailView") || !closeEntry(w)) return false;

    if (!closeTop(w, "AtlasView", "btn_close")) return false;
    // The local specialties lie below the menu's fold.
    if (!reachInScroll(w, "scrollView", "btn_tu3", "AtlasView") || !w.shotTop("specialties")) return false;
    return closeTop(w, "AtlasView", "btn_close") && closeTop(w, "KnowledgeView", "btn_close");
}

}  // namespace

bool tourPets(Walker& w) {
    return petScreen(w) && atlas(w) && w.settle();
}

}  // namespace tour
