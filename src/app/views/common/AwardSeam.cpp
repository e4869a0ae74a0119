/*
 * Logs a reward list and passes the same shared list on to the award dialog.
 */
#include "app/views/common/AwardSeam.h"

#include <nlohmann/json.hpp>

#include "app/manager/UIHelp.h"
#include "stage/Log.h"

void openAwardList(const JsonPtr& list) {
    if (!list || !list->is_array()) return;
    stage::log("award list: " + list->dump());
    UIHelp::getInstance()->showAward(list);
}
