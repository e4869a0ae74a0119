/*
 * Finds nodes by name, text or path and drives the topmost screen through the Walker. Path lookups
 * start from w.topView() on each call, so a step acts on whichever screen is on top at that
 * moment. tapTop carries both openBy and closeBy, which add the wait for a screen to come or go,
 * and fightThrough uses the same lookups to answer a battle's questions in turn. A false result
 * means the step stopped early, so callers return at once. The record of pictures in shotOnce
 * lasts for the whole run and is shared by all battles.
 */
#include "tour/TopScreen.h"

#include <functional>
#include <set>

#include "app/manager/UIHelp.h"
#include "packages/mvc/ViewBase.h"
#include "stage/Director.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/Text.h"

namespace tour {
namespace {

// A hidden node is skipped with everything below it. A match is still searched, so a match nested
// in another is listed after it. The starting node itself is not tested.
void collect(const stage::NodePtr& node, std::string_view name, std::vector<stage::NodePtr>& out) {
    for (const auto& c : node->getChildren()) {
        if (!c->isVisible()) continue;
        if (c->getName() == name) out.push_back(c);
        collect(c, name, out);
    }
}

// Looks through the whole list of shown views, not just the top one, so a battle covered by a
// question still counts as going on.
bool battleShown() {
    for (const auto& v : UIHelp::getInstance()->shownViews())
        if (Walker::className(*v) == "CombatView") return true;
    return false;
}

}  // namespace

std::vector<stage::NodePtr> shownNamed(const stage::NodePtr& root, std::string_view name) {
    std::vector<stage::NodePtr> out;
    // collect checks flags only from the children down, so a hidden root or ancestor has to be
    // ruled out here.
    if (root && root->isVisibleInTree()) collect(root, name, out);
    return out;
}

// A text node answers with its own string even when that is empty; the loop one level up then
// moves on to the next sibling. Visibility plays no part.
std::string textIn(const stage::NodePtr& node) {
    if (!node) return {};
    if (auto t = std::dynamic_pointer_cast<stage::ui::Text>(node)) return t->getString();
    for (const auto& c : node->getChildren())
        if (auto s = textIn(c); !s.empty()) return s;
    return {};
}

stage::NodePtr shownWithText(const stage::NodePtr& root, std::string_view name, std::string_view text) {
    for (const auto& n : shownNamed(root, name)) {
        std::function<bool(const stage::NodePtr&)> holds = [&](const stage::NodePtr& m) {
            if (auto t = std::dynamic_pointer_cast<stage::ui::Text>(m); t && t->getString() == text)
                return true;
            for (const auto& c : m->getChildren())
                if (c->isVisible() && holds(c)) return true;
            return false;
        };
        if (holds(n)) return n;
    }
    return nullptr;
}

stage::NodePtr topNode(const Walker& w) {
    return w.topView();
}

stage::NodePtr inTop(const Walker& w, const std::string& path) {
    auto top = w.topView();
    return top ? top->findPath(path) : nullptr;
}

bool shownInTop(const Walker& w, const std::string& path) {
    auto n = inTop(w, path);
    return n && n->isVisibleInTree();
}

bool tapTop(Walker& w, const std::string& path, const std::string& screen) {
    auto n = inTop(w, path);
    if (!n || !n->isVisibleInTree())
        return w.fail("could not reach " + screen + ": nothing to tap at " + path + " on " + w.topName());
    return w.tapNode(n, path);
}

bool openBy(Walker& w, const std::string& path, const std::string& screen) {
    return tapTop(w, path, screen) && w.expect(screen);
}

bool closeBy(Walker& w, const std::string& path, const std::string& screen) {
    // This screen: another of its class may come at once after it (a trip's next prizes).
    std::weak_ptr<ViewBase> closing = w.topView();
    if (!tapTop(w, path, screen)) return false;
    // Closed means either that the view has been destroyed, so the weak pointer is dead, or that
    // it still exists but is no longer listed.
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

bool dragTop(Walker& w, const std::string& path, stage::Vec2 by, const std::string& screen) {
    auto n = inTop(w, path);
    if (!n || !n->isVisibleInTree())
        return w.fail("could not reach " + screen + ": nothing to drag at " + path + " on " + w.topName());
    auto size = n->getContentSize();
    auto from = n->convertToWorldSpace({size.width / 2, size.height / 2});
    auto& director = stage::Director::instance();
    director.injectTouch(stage::TouchPhase::Began, from);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
        // With by = {0, 200} each step moves the finger 20 further, and Ended lands where the last
        // Moved did. The product comes before the division because i / kSteps alone is integer
        // division, 0 until the last step.
        director.injectTouch(stage::TouchPhase::Moved,
                             {from.x + by.x * i / kSteps, from.y + by.y * i / kSteps});
        w.step();
    }
    director.injectTouch(stage::TouchPhase::Ended, {from.x + by.x, from.y + by.y});
    w.pass(1.1);
    return true;
}

std::string awaitOneOf(Walker& w, const std::vector<std::string>& names) {
    std::string found;
    w.until([&] {
        auto top = w.topName();
        for (const auto& n : names)
            if (n == top) found = n;
        return !found.empty();
    });
    // The wait's own result is not needed: an empty name already tells that none of the screens
    // came.
    if (found.empty()) return {};
    return w.settle(0) ? found : std::string();
}

bool shotOnce(Walker& w, const std::string& name, const std::string& state) {
    static std::set<std::string> taken;
    // The key is stored before the picture is taken, so a failed shot is not tried again: the next
    // call with the same pair returns true.
    if (!taken.insert(name + "." + state).second) return true;
    return w.shot(name, state);
}

bool fightThrough(Walker& w, const std::string& state, bool right) {
    if (!w.expect("CombatView")) return false;
    bool first = true;
    while (true) {
        std::string top;
        // The lambda leaves the last top name in `top`, which tells afterwards whether a question
        // came or the battle ended.
        if (!w.until(
                [&] {
                    top = w.topName();
                    return top == "TopicView" || !battleShown();
                },
                std::chrono::seconds(60)))
            return w.fail("could not reach TopicView: the battle stopped on " + w.topName());
        if (top != "TopicView") return true;
        if (!w.settle()) return false;
        // The same questions come in every battle: photographed in the first.
        if (first && !state.empty() && !shotOnce(w, "TopicView", "battle")) return false;
        stage::NodePtr pick;
        for (const auto& option : shownNamed(topNode(w), "item_demo")) {
            auto mark = std::dynamic_pointer_cast<stage::ui::ImageView>(option->getChildByName("img"));
            bool isRight = mark && mark->getPictureName() == "ui_right.png";
            // An option without the mark counts as wrong, so it is passed over when `right` is
            // true and may be picked when it is false.
            if (isRight == right) {
                pick = option;
                break;
            }
        }
        if (!pick) return w.fail("could not reach TopicView's options");
        if (!w.tapNode(pick, "TopicView option")) return false;
        // Without this wait the next turn could find the same question still on top and answer it
        // again.
        if (!w.expectGone("TopicView")) return false;
        if (first) {
            // The first hit, the answer's notice gone.
            w.pass(5.5);
            if (!state.empty() && w.topName() == "CombatView" && !shotOnce(w, "CombatView", state))
                return false;
            first = false;
        }
    }
}

}  // namespace tour
