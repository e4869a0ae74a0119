/*
 * Finds nodes inside the topmost screen and taps, drags and waits on them for the tour's walks.
 * Lookups start at inTop; tapTop and dragTop refuse a missing or hidden node before they pass it
 * to the Walker. The helpers that open and close screens add a wait for the outcome, and the
 * longer walks through dialogs, topics and battles are built from these. A step that fails answers
 * false, null or an empty string, so that chained steps stop there.
 */
#include "tour/TopScreen.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include "app/manager/UIHelp.h"
#include "stage/ui/Button.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/TableView.h"
#include "stage/ui/Text.h"

namespace tour {
namespace {

// Goes down depth first, a node before its children. A hidden node is skipped with everything
// below it, and a match is still searched for further matches inside it. The starting node itself
// is not compared with the name.
void collect(const stage::NodePtr& node, std::string_view name, std::vector<stage::NodePtr>& out) {
    for (const auto& c : node->getChildren()) {
        if (!c->isVisible()) continue;
        if (c->getName() == name) out.push_back(c);
        collect(c, name, out);
    }
}

// Where a node's box lies on the screen: the corners at its origin and across from it.
std::pair<stage::Vec2, stage::Vec2> cornersOf(const stage::NodePtr& n) {
    auto box = n->getContentSize();
    return {n->convertToWorldSpace({0, 0}), n->convertToWorldSpace({box.width, box.height})};
}

// The one failure of a step on the top screen: it names the screen it was to reach.
bool cannotReach(Walker& w, const std::string& screen, const std::string& why) {
    // Hands on the answer of Walker::fail, so that a caller can report and leave in one return.
    return w.fail("could not reach " + (screen.empty() ? w.topName() : screen) + ": " + why + " on " +
                  w.topName());
}

// The option of the question on `dialog` (a TopicView) that is right, or wrong, for the first shown.
std::shared_ptr<stage::ui::Button> topicOption(const stage::NodePtr& dialog, bool right) {
    for (const auto& option : shownNamed(dialog, "item_demo")) {
        auto button = std::dynamic_pointer_cast<stage::ui::Button>(option);
        auto mark =
            button ? std::dynamic_pointer_cast<stage::ui::ImageView>(button->findByName("img")) : nullptr;
        // An option without a mark, or with another picture on it, counts as wrong. Null therefore
        // means that no shown option is of the kind asked for, for instance while no question is
        // up.
        bool isRight = mark && mark->getPictureName() == "ui_right.png";
        if (button && isRight == right) return button;
    }
    return nullptr;
}

// Whether an option of the question on `dialog` was tapped: it stays switched off until the next
// question replaces them all.
bool topicAnswered(const stage::NodePtr& dialog) {
    for (const auto& option : shownNamed(dialog, "item_demo"))
        if (auto button = std::dynamic_pointer_cast<stage::ui::Button>(option);
            button && !button->isTouchEnabled())
            return true;
    return false;
}

// The dialog the topmost screen last added to itself (a keypad, a message box), or null.
std::shared_ptr<ViewBase> innerDialog(const Walker& w) {
    auto top = w.topView();
    if (!top) return nullptr;
    const auto& children = top->getChildren();
    // Walked from the end, so that of several dialogs the last child wins; children that are not
    // views are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto dialog = std::dynamic_pointer_cast<ViewBase>(*it)) return dialog;
    return nullptr;
}

// A tap on `path` below the scroll view `scroll` of the topmost screen, swiped into view first when
// the scroll view hides it.
bool tapInScroll(Walker& w, const std::string& scroll, const std::string& path, const std::string& screen) {
    auto area = inTop(w, scroll);
    auto node = area ? area->findPath(path) : nullptr;
    if (!node) return cannotReach(w, screen, "nothing to tap at " + scroll + "/" + path);
    for (int tries = 0; tries < 3; ++tries) {
        // The margin of 4 keeps the tap off the very edge of the scroll view.
        if (centreWithin(node, area, 4)) return w.tapNode(node, scroll + "/" + path);
        // The content follows the finger: a swipe from the middle by what lies between.
        auto centre = Walker::centreOf(node);
        // Measured anew on each try, as a swipe may leave the content short of the goal. With the
        // area's middle at (200, 300) and the node's centre at (200, 80), the swipe is (0, 220).
        auto [low, high] = cornersOf(area);
        stage::Vec2 by{(low.x + high.x) / 2 - centre.x, (low.y + high.y) / 2 - centre.y};
        if (!dragTop(w, scroll, by, screen)) return false;
    }
    return cannotReach(w, screen, "could not bring " + path + " into view");
}

}  // namespace

std::vector<stage::NodePtr> shownNamed(const stage::NodePtr& root, std::string_view name) {
    std::vector<stage::NodePtr> out;
    // The root is checked together with its ancestors, because collect looks only downwards and
    // would not notice a hidden parent above.
    if (root && root->isVisibleInTree()) collect(root, name, out);
    return out;
}

std::string textIn(const stage::NodePtr& node) {
    if (!node) return {};
    // A text node answers at once, even with "". Below any other node, empty texts are skipped
    // until one has content. Visibility plays no part here.
    if (auto t = std::dynamic_pointer_cast<stage::ui::Text>(node)) return t->getString();
    for (const auto& c : node->getChildren())
        if (auto s = textIn(c); !s.empty()) return s;
    return {};
}

bool centreWithin(const stage::NodePtr& node, const stage::NodePtr& area, float margin) {
    if (!node || !area) return false;
    auto centre = Walker::centreOf(node);
    auto [low, high] = cornersOf(area);
    // The corners are put in order first, as a flipped node can have them swapped. The comparison
    // is strict: for edges at 0 and 100 and a margin of 4, the centre must lie between 4 and 96,
    // and neither end counts.
    auto inside = [margin](float v, float a, float b) {
        return v > std::min(a, b) + margin && v < std::max(a, b) - margin;
    };
    return inside(centre.x, low.x, high.x) && inside(centre.y, low.y, high.y);
}

// Finds hidden nodes too; callers that need a visible one check that themselves or use shownInTop.
stage::NodePtr inTop(const Walker& w, const std::string& path) {
    auto top = w.topView();
    return top ? top->findPath(path) : nullptr;
}

bool shownInTop(const Walker& w, const std::string& path) {
    auto n = inTop(w, path);
    return n && n->isVisibleInTree();
}

stage::NodePtr tableRow(const Walker& w, const std::string& table, int index) {
    // The cast gives null for a missing node and for one that is no table, so both look to the
    // caller like a row out of view.
    auto view = std::dynamic_pointer_cast<stage::ui::TableView>(inTop(w, table));
    return view ? view->cellAtIndex(index) : nullptr;
}

bool tapTop(Walker& w, const std::string& path, const std::string& screen) {
    auto n = inTop(w, path);
    if (!n || !n->isVisibleInTree()) return cannotReach(w, screen, "nothing to tap at " + path);
    return w.tapNode(n, path);
}

bool tapInDialog(Walker& w, const std::string& path) {
    auto dialog = innerDialog(w);
    if (!dialog) return w.fail("no dialog is open on " + w.topName() + " to tap " + path);
    return w.tapNode(dialog->findPath(path), path);
}

std::shared_ptr<ViewBase> openInner(Walker& w, const std::string& path, const std::string& dialog) {
    if (!tapTop(w, path, dialog)) return nullptr;
    // The dialog is a child of the top screen, so it is looked up there and its class compared,
    // instead of being awaited with Walker::expect as a screen of its own.
    auto inner = innerDialog(w);
    if (inner && inner->className() == dialog) return inner;
    w.fail("could not reach " + dialog + " from " + w.topName() + "'s " + path);
    return nullptr;
}

bool dragTop(Walker& w, const std::string& path, stage::Vec2 by, const std::string& screen) {
    auto n = inTop(w, path);
    if (!n || !n->isVisibleInTree()) return cannotReach(w, screen, "nothing to drag at " + path);
    return w.dragNode(n, by, path);
}

bool openBy(Walker& w, const std::string& path, const std::string& screen) {
    return tapTop(w, path, screen) && w.expect(screen);
}

bool openInScroll(Walker& w, const std::string& scroll, const std::string& path, const std::string& screen) {
    return tapInScroll(w, scroll, path, screen) && w.expect(screen);
}

bool openFromHome(Walker& w, const std::string& button, const std::string& screen) {
    // Checked before the tap, so that a screen left open is reported as the cause.
    if (w.topName() != "MainScene") return w.fail("could not reach " + screen + ": the home is not on top");
    return w.tap("MainScene/" + button) && w.expect(screen);
}

bool closeBy(Walker& w, const std::string& path, const std::string& screen) {
    if (w.topName() != screen) return w.fail("expected " + screen + " on top to close, found " + w.topName());
    // Taken before the tap, since another view may be on top afterwards. The weak pointer does not
    // keep the closing view alive.
    std::weak_ptr<ViewBase> closing = w.topView();
    if (!tapTop(w, path, screen)) return false;
    // A view counts as closed once it is destroyed or no longer among the shown views, whichever
    // comes first.
    auto open = [&] {
        auto v = closing.lock();
        if (!v) return false;
        for (const auto& shown : UIHelp::getInstance()->shownViews())
            if (shown == v) return true;
        return false;
    };
    if (!w.until([&] { return !open(); })) return w.fail(screen + " did not close");
    return w.settle(0);
}

std::string awaitOneOf(Walker& w, const std::vector<std::string>& names) {
    std::string found;
    w.until([&] {
        auto top = w.topName();
        for (const auto& n : names)
            if (n == top) found = n;
        return !found.empty();
    });
    // The name found tells how the wait ended. The caller gets "" both when none of the names came
    // up and when the client did not settle afterwards.
    if (found.empty()) return {};
    return w.settle(0) ? found : std::string();
}

bool commonDialog(Walker& w, const std::string& button, const std::string& state, const std::string& answer) {
    if (!openInner(w, button, "CommonDialog")) return false;
    if (!w.settle() || !w.shot("CommonDialog", state)) return false;
    if (!tapInDialog(w, answer)) return false;
    // Any view still lying on the top screen, not just this dialog, counts as not closed.
    return !innerDialog(w) || w.fail("CommonDialog over " + w.topName() + " did not close on its " + answer);
}

bool takeAward(Walker& w, const std::string& state, const std::string& back) {
    if (!w.expect("AwardView") || !w.shotTop(state)) return false;
    return closeBy(w, "bg/btn_confirm", "AwardView") && w.expect(back);
}

bool pickFreePet(Walker& w) {
    // A slot whose button is hidden is skipped, and one whose tick does not show after the tap is
    // left for the next. Running out of slots answers false without reporting a failure.
    for (int slot = 1; slot <= 3; ++slot) {
        auto pet = "pet" + std::to_string(slot);
        if (!shownInTop(w, pet + "/btn")) continue;
        if (!tapTop(w, pet + "/btn", "TakePetView")) return false;
        if (shownInTop(w, pet + "/btn_select/right")) return true;
    }
    return false;
}

bool answerTopic(Walker& w, bool right) {
    if (!w.expect("TopicView")) return false;
    // Held as a shared pointer, so that it can still be asked whether it runs after it has left
    // the screen.
    auto dialog = w.topView();
    // Five questions at most in any group the client asks for, and a few waits between them.
    for (int turn = 0; turn < 20 && dialog->isRunning(); ++turn) {
        auto choice = topicOption(dialog, right);
        // An answered question is waited out, not tapped again. Each wait uses up a turn: five
        // questions take five taps and leave 15 waits of half a second, 7.5 seconds in all.
        if (topicAnswered(dialog) || !choice) {
            w.pass(0.5);
            continue;
        }
        if (!w.tapNode(choice, "an answer of TopicView")) return false;
    }
    if (dialog->isRunning()) return w.fail("TopicView never closed after its answers");
    return w.settle(0.2);
}

bool fightThrough(Walker& w, const std::string& state, bool right) {
    if (!w.expect("CombatView")) return false;
    bool first = true;
    while (true) {
        std::string top;
        // Waits for the next question or for the battle to leave the stack. `top` keeps the name
        // seen by the last check, so the decision below rests on what ended the wait.
        if (!w.until(
                [&] {
                    top = w.topName();
                    return top == "TopicView" || !w.onStack("CombatView");
                },
                std::chrono::seconds(60)))
            return w.fail("could not reach TopicView: the battle stopped on " + w.topName());
        if (top != "TopicView") return true;
        if (!w.settle()) return false;
        // The same questions come in every battle: photographed in the first.
        if (first && !state.empty() && !w.shot("TopicView", "battle")) return false;
        auto pick = topicOption(w.topView(), right);
        if (!pick) return w.fail("could not reach TopicView's options");
        if (!w.tapNode(pick, "TopicView option")) return false;
        // Without this the next pass could find the same question still on top and answer it
        // twice.
        if (!w.expectGone("TopicView")) return false;
        if (first) {
            // The first hit, the answer's notice gone.
            w.pass(5.5);
            // One answer may already have ended the battle or brought the next question, so the
            // picture is taken only while the battle itself is on top.
            if (!state.empty() && w.topName() == "CombatView" && !w.shot("CombatView", state)) return false;
            first = false;
        }
    }
}

}  // namespace tour
