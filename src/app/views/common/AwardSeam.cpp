#include "app/views/common/AwardSeam.h"

#include <nlohmann/json.hpp>

#include "app/manager/UIHelp.h"
#include "stage/Log.h"

// The award list dialog comes with the shared dialogs; until they are part of the build the reward
// is only logged.
#if __has_include("app/views/common/AwardView.h")
#define PETWATCH_HAS_AWARD_VIEW 1
#endif

void openAwardList(const JsonPtr& list) {
    if (!list || !list->is_array()) return;
    stage::log("award list: " + list->dump());
#ifdef PETWATCH_HAS_AWARD_VIEW
    UIHelp::getInstance()->showAward(list);
#endif
}
