/*
 * Drives the topmost screen by taps, swipes and waits, looking up nodes below that screen or below
 * a dialog inside it. The tap helpers resolve a path and leave the touch to the Walker; the reach
 * functions pass the tap's result to arrived, which waits for the wanted screen or reports the way
 * that failed. answerTopic instead holds on to one dialog and works it until it stops running.
 * Nothing is kept between calls, so each step depends only on what is on top when it starts.
 */
#include "tour/TopSteps.h"

#include <algorithm>

#include "packages/mvc/ViewBase.h"
#include "stage/Director.h"
#include "stage/ui/Button.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/TableView.h"

namespace tour::steps {

stage::NodePtr onTop(const Walker& w, const std::string& path) {
    auto top = w.topView();
    return top ? top->findPath(path) : nullptr;
}

bool tapOnTop(Walker& w, const std::string& path) {
    return w.tapNode(onTop(w, path), path);
}

// Only direct children are considered, from the last to the first, so of two dialogs the later one
// is returned.
std::shared_ptr<ViewBase> innerDialog(const Walker& w) {
    auto top = w.topView();
    if (!top) return nullptr;
    const auto& children = top->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto dialog = std::dynamic_pointer_cast<ViewBase>(*it)) return dialog;
    return nullptr;
}

// The path is resolved from the dialog, so a node of the same name in the screen behind it, such
// as a second bg/btn_close, cannot be taken instead.
bool tapInDialog(Walker& w, const std::string& path) {
    auto dialog = innerDialog(w);
    if (!dialog) return w.fail("no dialog is open on " + w.topName() + " to tap " + path);
    return w.tapNode(dialog->findPath(path), path);
}

bool dragOnTop(Walker& w, const std::string& path, stage::Vec2 by) {
    auto n = onTop(w, path);
    if (!n || !n->isVisibleInTree()) return w.fail("nothing to swipe at " + path + " on " + w.topName());
    auto size = n->getContentSize();
    auto from = n->convertToWorldSpace({size.width / 2, size.height / 2});
    auto& director = stage::Director::instance();
    director.injectTouch(stage::TouchPhase::Began, from);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
        director.injectTouch(stage::TouchPhase::Moved,
                             {from.x + by.x * i / kSteps, from.y + by.y * i / kSteps});
        w.step();
    }
    director.injectTouch(stage::TouchPhase::Ended, {from.x + by.x, from.y + by.y});
    w.pass(1.1);
    return true;
}

bool tapInScroll(Walker& w, const std::string& scroll, const std::string& path) {
    auto area = onTop(w, scroll);
    auto node = area ? area->findPath(path) : nullptr;
    if (!node) return w.fail("nothing to tap at " + scroll + "/" + path + " on " + w.topName());
    // Positions are measured afresh in each round, because the swipe has moved the content and may
    // have stopped short at its end.
    for (int tries = 0; tries < 3; ++tries) {
        auto size = node->getContentSize();
        auto centre = node->convertToWorldSpace({size.width / 2, size.height / 2});
        auto box = area->getContentSize();
        auto low = area->convertToWorldSpace({0, 0}),
             high = area->convertToWorldSpace({box.width, box.height});
        // The centre must lie more than 4 units inside both edges: for an area from 0 to 100, 96
        // is out and 95 is in. min and max let the corners come in either order.
        auto inside = [](float v, float a, float b) {
            return v > std::min(a, b) + 4 && v < std::max(a, b) - 4;
        };
        if (inside(centre.x, low.x, high.x) && inside(centre.y, low.y, high.y))
            return w.tapNode(node, scroll + "/" + path);
        // The content follows the finger: a swipe from the middle by what lies between.
        stage::Vec2 by{(low.x + high.x) / 2 - centre.x, (low.y + high.y) / 2 - centre.y};
        if (!dragOnTop(w, scroll, by)) return false;
    }
    return w.fail("could not bring " + path + " into view on " + w.topName());
}

// Depth first: a child is tested before its own descendants, and those before its next sibling.
// `under` itself is never returned.
stage::NodePtr firstShown(const stage::NodePtr& under, const std::string& name) {
    if (!under) return nullptr;
    for (const auto& c : under->getChildren()) {
        if (c->getName() == name && c->isVisibleInTree()) return c;
        if (auto found = firstShown(c, name)) return found;
    }
    return nullptr;
}

bool tapTableRow(Walker& w, const std::string& table, int index) {
    // A missing node and a node of another kind both give null here and share the one failure.
    auto view = std::dynamic_pointer_cast<stage::ui::TableView>(onTop(w, table));
    if (!view) return w.fail("no table " + table + " on " + w.topName());
    auto cell = view->cellAtIndex(index);
    if (!cell)
        return w.fail("row " + std::to_string(index) + " of " + table + " is not in view on " + w.topName());
    return w.tapNode(cell, table + " row " + std::to_string(index));
}

namespace {
bool arrived(Walker& w, bool tapped, const std::string& name, const std::string& from) {
    if (!tapped) return w.fail("could not reach " + name + " by " + from);
    return w.expect(name);
}
}  // namespace

bool reach(Walker& w, const std::string& path, const std::string& name) {
    // Read before the tap, since afterwards another screen may be on top. A failure then reads
    // like "could not reach SignView by ActivityView's bg/btn_sign".
    std::string from = w.topName() + "'s " + path;
    return arrived(w, tapOnTop(w, path), name, from);
}

bool reachInScroll(Walker& w, const std::string& scroll, const std::string& path, const std::string& name) {
    std::string from = w.topName() + "'s " + path;
    return arrived(w, tapInScroll(w, scroll, path), name, from);
}

bool reachFromHome(Walker& w, const std::string& button, const std::string& name) {
    if (w.topName() != "MainScene") return w.fail("could not reach " + name + ": the home is not on top");
    return arrived(w, w.tap("MainScene/" + button), name, "the home's " + button);
}

// The wait goes by name alone, whereas closeBy in tour/TopScreen.cpp follows the one instance it
// tapped.
bool closeTop(Walker& w, const std::string& name, const std::string& path) {
    if (w.topName() != name) return w.fail("expected " + name + " on top to close, found " + w.topName());
    return tapOnTop(w, path) && w.expectGone(name);
}

bool answerTopic(Walker& w, bool right) {
    if (!w.expect("TopicView")) return false;
    // Holding the pointer keeps the dialog alive after it leaves the tree, so isRunning() can
    // still be asked.
    auto dialog = w.topView();
    // Five questions at most in any group the client asks for, and a few waits between them.
    for (int turn = 0; turn < 20 && dialog->isRunning(); ++turn) {
        auto bottom = dialog->findPath("bg/bottom");
        stage::NodePtr choice;
        bool answered = false;
        for (const auto& option : bottom ? bottom->getChildren() : std::vector<stage::NodePtr>{}) {
            auto button = std::dynamic_pointer_cast<stage::ui::Button>(option);
            if (!button || !button->isVisibleInTree()) continue;
            // The tapped option stays switched off until the next question replaces them all.
            if (!button->isTouchEnabled()) answered = true;
            auto mark = std::dynamic_pointer_cast<stage::ui::ImageView>(button->findByName("img"));
            bool isRight = mark && mark->getPictureName() == "ui_right.png";
            // The first fitting option wins. Without a right mark an option counts as wrong, so it
            // can only be chosen when `right` is false.
            if (isRight == right && !choice) choice = button;
        }
        // One switched-off option means this question already has its answer; no choice at all
        // means the options are not there yet. Both are waited out rather than failed.
        if (answered || !choice) {
            w.pass(0.5);
            continue;
        }
        if (!w.tapNode(choice, "an answer of TopicView")) return false;
    }
    // The loop ends either because the dialog closed or because the turns ran out; this tells the
    // two apart.
    if (dialog->isRunning()) return w.fail("TopicView never closed after its answers");
    return w.settle(0.2);
}

}  // namespace tour::steps
