#pragma once
#include <string>

#include "Json.h"
#include "stage/Node.h"

// A reward item arrives from the server as `code` / `value` / `name`; the award dialogs show `icon` /
// `num` / `name`. Client-built items are written in the shown form directly.
namespace AwardItem {

// Gives every record of the list its `icon` from `code` and its `num` from `value` where those are
// present, in the list itself: openers hand over their own list and read the shown form afterwards.
// Anything that is no list, and elements that are no records, are left alone.
void rewrite(Json* list);

// The count as shown: a text unchanged, a number in its plain form, anything else empty.
std::string numText(const Json& item);
// The name's text (a number in its plain form), or nothing when the item has no name.
bool hasName(const Json& item);
std::string nameText(const Json& item);

// Sets the picture "icon/" + `icon` on an image view or a sprite. A missing file logs "缺少资源" and
// the name and the picture is set all the same (it draws as its placeholder). A name that would leave
// the icon folder is logged the same way and not loaded.
void showIcon(const stage::NodePtr& img, const Json& item);

}  // namespace AwardItem
