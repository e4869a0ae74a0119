#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "packages/mvc/ViewBase.h"
#include "stage/Node.h"
#include "tour/Walker.h"

// What the areas' walks do again and again on the topmost screen. Names repeat from layout to layout
// ("bg/btn_close") and the home and the screens below have them too, so a node is looked for inside
// the screen meant, never in the whole scene. A step that fails names the screen it was to reach
// (the top screen when none is given).
namespace tour {

// Every node named `name` below `root` that is shown, in tree order.
std::vector<stage::NodePtr> shownNamed(const stage::NodePtr& root, std::string_view name);
// The text a node (or the first text below it) shows, or "".
std::string textIn(const stage::NodePtr& node);

// Whether a node's centre lies inside `area`'s box, at least `margin` points from its edges (a row
// half scrolled out of its list takes no tap).
bool centreWithin(const stage::NodePtr& node, const stage::NodePtr& area, float margin = 0);

// A node by name path below the topmost screen (each segment found at any depth below the last).
stage::NodePtr inTop(const Walker& w, const std::string& path);
bool shownInTop(const Walker& w, const std::string& path);
// Row `index` (from 0) of the table named `table` on the topmost screen, or null when it is not in view.
stage::NodePtr tableRow(const Walker& w, const std::string& table, int index);

// A tap on a node of the topmost screen; a missing or hidden one fails naming `screen`.
bool tapTop(Walker& w, const std::string& path, const std::string& screen = {});
// A tap on `path` of the top screen that opens a dialog of class `dialog` over it: that dialog, or
// null (the reason printed).
std::shared_ptr<ViewBase> openInner(Walker& w, const std::string& path, const std::string& dialog);
// A tap on a node of the dialog the topmost screen last added to itself.
bool tapInDialog(Walker& w, const std::string& path);
// A swipe by `by` from the centre of a node of the topmost screen (a list or a page view).
bool dragTop(Walker& w, const std::string& path, stage::Vec2 by, const std::string& screen = {});

// A tap on `path` of the top screen (below its scroll view `scroll`, swiped into view first when the
// scroll view hides it; or one of the home's buttons), then `screen` must come on top and the client
// be quiet.
bool openBy(Walker& w, const std::string& path, const std::string& screen);
bool openInScroll(Walker& w, const std::string& scroll, const std::string& path, const std::string& screen);
bool openFromHome(Walker& w, const std::string& button, const std::string& screen);
// A tap on `path` of the top screen, which must be of class `screen`; then that screen must be gone
// and the client quiet. It waits for that one screen, not its class: another of the class may come at
// once after it (a trip's next prizes).
bool closeBy(Walker& w, const std::string& path, const std::string& screen);
// Waits until one of `names` is the top screen and the client is quiet; answers its name, or "".
std::string awaitOneOf(Walker& w, const std::vector<std::string>& names);

// The message a screen opens over itself with `button` (a dialog of its own, not on the layer stack:
// an about text, a question), photographed as CommonDialog.`state`, then answered with its button
// `answer`, which closes it.
bool commonDialog(Walker& w, const std::string& button, const std::string& state,
                  const std::string& answer = "bg/btn_close");
// The prize list a claim or a win opened, photographed as AwardView.`state` and taken with its confirm
// button; `back` must be on top again.
bool takeAward(Walker& w, const std::string& state, const std::string& back);
// A pet picked on the pet picker: the first that takes the choice (its tick shows); false when every
// pet is away.
bool pickFreePet(Walker& w);

// Answers every question of the topic dialog on top, each rightly or each wrongly, as a player who
// knows the answers, and waits until the dialog has closed.
bool answerTopic(Walker& w, bool right);
// Plays a battle through from its first question: every question is answered (rightly when `right`),
// the first question of the first battle photographed as TopicView.battle and the first battle of
// each `state` after its first answer as CombatView.<state> (none for an empty `state`), until the
// battle screen has gone.
bool fightThrough(Walker& w, const std::string& state, bool right = true);

}  // namespace tour
