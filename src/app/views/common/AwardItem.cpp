/*
 * Turns server reward records into the form the award dialogs read, then supplies their texts and
 * pictures. A dialog runs `rewrite` over its list first; `numText` and `showIcon` read the `num`
 * and `icon` it leaves.
 */
#include "app/views/common/AwardItem.h"

#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "stage/FileUtils.h"
#include "stage/Log.h"
#include "stage/Sprite.h"
#include "stage/ui/ImageView.h"

namespace AwardItem {

void rewrite(Json* list) {
    if (!list || !list->is_array()) return;
    for (auto& item : *list) {
        if (!item.is_object()) continue;
        // `code` and `value` stay in the record, so a second pass gives the same result.
        if (!appdf::isnil(item, "code")) item["icon"] = item["code"];
        if (!appdf::isnil(item, "value")) item["num"] = item["value"];
    }
}

std::string numText(const Json& item) {
    return appdf::plainText(item, "num");
}

bool hasName(const Json& item) {
    return !appdf::isnil(item, "name");
}

std::string nameText(const Json& item) {
    return appdf::plainText(item, "name");
}

void showIcon(const stage::NodePtr& img, const Json& item) {
    std::string icon = appdf::getUserDataString(item, "icon").value_or("");
    auto file = stage::FileUtils::safeJoin("icon", icon);
    // Logged before `img` is checked, so a missing picture is reported even without a node.
    if (!file || !stage::FileUtils::instance().isFileExist(*file)) stage::log("缺少资源" + icon);
    if (!file || !img) return;
    if (auto iv = std::dynamic_pointer_cast<stage::ui::ImageView>(img)) {
        iv->loadTexture(*file);
    } else if (auto sp = std::dynamic_pointer_cast<stage::Sprite>(img)) {
        sp->setTexture(*file);
    }
}

}  // namespace AwardItem
