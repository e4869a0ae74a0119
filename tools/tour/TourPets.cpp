#include <string>

#include "tour/Areas.h"
#include "tour/TopScreen.h"

namespace tour {
namespace {

// The pet screen from the pet shown on the home: the first pet fed; the second, due to evolve,
// evolved and put on show on the home; the third, not owned yet, looked at. Then the first is put
// back on show.
bool petScreen(Walker& w) {
    if (!openFromHome(w, "pet_tap", "PetView") || !w.shotTop()) return false;
    if (!tapTop(w, "panel/btn_feed") || !w.settle(0.2) || !w.shot("PetView", "fed")) return false;
    // A swipe to the next pet.
    if (!dragTop(w, "panel/pageView", {-100, 0}) || !w.settle() || !w.shot("PetView", "second")) return false;
    if (!openBy(w, "panel/btn_evolution", "PetEvolutionView") || !w.shotTop()) return false;
    if (!closeBy(w, "panel/btn_close", "PetEvolutionView") || !w.expect("PetView")) return false;
    if (!tapTop(w, "panel/btn_show") || !w.settle()) return false;
    if (!dragTop(w, "panel/pageView", {-100, 0}) || !w.settle() || !w.shot("PetView", "unowned"))
        return false;
    // The home shows the second pet now (outlines alike without the art); the first goes back.
    if (!closeBy(w, "panel/btn_close", "PetView") || !w.settle()) return false;

    if (!openFromHome(w, "pet_tap", "PetView")) return false;
    if (!tapTop(w, "panel/btn_show") || !w.settle()) return false;
    return closeBy(w, "panel/btn_close", "PetView") && w.settle();
}

// Taps the atlas cell of entry `index` (from 1): three to a row of the table.
bool tapAtlasCell(Walker& w, int index) {
    constexpr int kPerRow = 3;
    auto row = tableRow(w, "panel/tableView", (index - 1) / kPerRow);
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
    return closeBy(w, "btn_close", "AtlasDetailView") && w.expect("AtlasView");
}

// The atlas of the first family: an owned record with its introduction and short materials, one to
// activate, and one whose materials are fetched where the detail links to.
bool atlas(Walker& w) {
    if (!openFromHome(w, "btn_knowledge", "KnowledgeView")) return false;
    if (!openInScroll(w, "scrollView", "btn_tu1", "AtlasView") || !w.shotTop()) return false;

    if (!openEntry(w, 1, "")) return false;
    if (!openBy(w, "btn_intro", "IntroView") || !w.shotTop()) return false;
    if (!closeBy(w, "btn_close", "IntroView") || !w.expect("AtlasDetailView")) return false;
    // The detail's button when the materials are short: the question whether to go and get them.
    if (!commonDialog(w, "btn_opeation", "materials", "bg/btn_cancel")) return false;
    if (!closeEntry(w)) return false;

    // Due to be strengthened, with enough materials.
    if (!tapAtlasCell(w, 2) || !w.expect("AtlasDetailView")) return false;
    if (!tapTop(w, "btn_opeation") || !w.settle(0.2) || !w.shot("AtlasDetailView", "strengthened"))
        return false;
    if (!closeEntry(w)) return false;

    // Enough pieces to activate it.
    if (!openEntry(w, 3, "locked")) return false;
    if (!tapTop(w, "btn_opeation") || !w.settle(0.2) || !w.shot("AtlasDetailView", "activated")) return false;
    if (!closeEntry(w)) return false;

    // Too few pieces: the question leads to the screen that gives them, over the atlas.
    if (!tapAtlasCell(w, 4) || !w.expect("AtlasDetailView")) return false;
    if (!openInner(w, "btn_opeation", "CommonDialog") || !w.settle()) return false;
    if (!tapInDialog(w, "bg/btn_confirm") || !w.expect("TowerView")) return false;
    if (!closeBy(w, "bg/btn_close", "TowerView") || !w.expect("AtlasDetailView") || !closeEntry(w))
        return false;

    if (!closeBy(w, "btn_close", "AtlasView")) return false;
    // The local specialties lie below the menu's fold.
    if (!openInScroll(w, "scrollView", "btn_tu3", "AtlasView") || !w.shotTop("specialties")) return false;
    return closeBy(w, "btn_close", "AtlasView") && closeBy(w, "btn_close", "KnowledgeView");
}

}  // namespace

bool tourPets(Walker& w) {
    return petScreen(w) && atlas(w) && w.settle();
}

}  // namespace tour
