#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "stage/Node.h"
#include "tour/Walker.h"

// Steps on the topmost screen, for the areas whose screens repeat node names ("bg", "btn_close") that
// the home and the screens below also have: a path is looked up below the top screen only.
namespace tour {

// Every node named `name` below `root` that is shown, in tree order.
std::vector<stage::NodePtr> shownNamed(const stage::NodePtr& root, std::string_view name);
// The first shown node named `name` below `root` with a text showing `text` in it (itself included).
stage::NodePtr shownWithText(const stage::NodePtr& root, std::string_view name, std::string_view text);
// The text a node (or the first text below it) shows, or "".
std::string textIn(const stage::NodePtr& node);

// The topmost screen as a node of the scene, or null.
stage::NodePtr topNode(const Walker& w);
// A node by name path below the topmost screen (each segment found at any depth below the last).
stage::NodePtr inTop(const Walker& w, const std::string& path);
bool shownInTop(const Walker& w, const std::string& path);
// A tap on a node of the topmost screen; a missing or hidden one fails naming `screen`.
bool tapTop(Walker& w, const std::string& path, const std::string& screen);
// A tap on `path` of the top screen, then `screen` must come on top.
bool openBy(Walker& w, const std::string& path, const std::string& screen);
// A tap on `path` of the top screen (of class `screen`), then that screen must be gone and the client
// quiet.
bool closeBy(Walker& w, const std::string& path, const std::string& screen);
// A swipe by `by` from the centre of a node of the topmost screen (a list or a page view).
bool dragTop(Walker& w, const std::string& path, stage::Vec2 by, const std::string& screen);
// Waits until one of `names` is the top screen and the client is quiet; answers its name, or "".
std::string awaitOneOf(Walker& w, const std::vector<std::string>& names);

// A picture of the screen as `name`.`state`, the first time only.
bool shotOnce(Walker& w, const std::string& name, const std::string& state);

// Plays a battle through from its first question: every question is answered (rightly when `right`),
// the first question of the first battle photographed as TopicView.battle and the first battle of
// each `state` after its first answer as CombatView.<state> (none for an empty `state`), until the
// battle screen has gone.
bool fightThrough(Walker& w, const std::string& state, bool right = true);

}  // namespace tour
