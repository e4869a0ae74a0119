#pragma once
#include <memory>
#include <string>

#include "packages/mvc/ViewBase.h"
#include "tour/Walker.h"

// What the areas' walks do again and again on the topmost screen. Names repeat from layout to layout
// ("bg/btn_close"), so a node is looked for inside the screen meant, never in the whole scene.
namespace tour::steps {

// A node by name path inside the topmost screen, or null.
stage::NodePtr onTop(const Walker& w, const std::string& path);
// Taps a node of the topmost screen.
bool tapOnTop(Walker& w, const std::string& path);
// The dialog the topmost screen last added to itself (a keypad, a message box), or null.
std::shared_ptr<ViewBase> innerDialog(const Walker& w);
// Taps a node of that dialog.
bool tapInDialog(Walker& w, const std::string& path);
// The first node named `name` below `under` that is shown (a row's button among the rows), or null.
stage::NodePtr firstShown(const stage::NodePtr& under, const std::string& name);
// A swipe by `by` from the centre of a node of the topmost screen.
bool dragOnTop(Walker& w, const std::string& path, stage::Vec2 by);
// Taps `path` below the scroll view `scroll` of the topmost screen, swiping it into view first when the
// scroll view hides it.
bool tapInScroll(Walker& w, const std::string& scroll, const std::string& path);
// Taps row `index` (from 0) of the table named `table` on the topmost screen.
bool tapTableRow(Walker& w, const std::string& table, int index);
// Taps `path` on the topmost screen (below the scroll view `scroll`, or one of the home's buttons)
// and waits until the screen `name` is on top and quiet; a failure names the screen not reached.
bool reach(Walker& w, const std::string& path, const std::string& name);
bool reachInScroll(Walker& w, const std::string& scroll, const std::string& path, const std::string& name);
bool reachFromHome(Walker& w, const std::string& button, const std::string& name);
// Taps `path` of the topmost screen, which must be `name`, and waits until `name` has gone.
bool closeTop(Walker& w, const std::string& name, const std::string& path = "bg/btn_close");
// Answers every question of the topic dialog on top, each rightly or each wrongly, as a player who
// knows the answers, and waits until the dialog has closed.
bool answerTopic(Walker& w, bool right);

}  // namespace tour::steps
