#include "app/MyApp.h"
#include "app/views/MainScene.h"
#include "app/views/common/AwardThreeView.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/common/StoryView.h"

void registerViews() {
    auto& r = ViewRegistry::instance();
    r.addView<MainScene>("src.app.views.MainScene");
    r.addView<CommonDialog>("src.app.views.common.CommonDialog");
    r.addView<AwardView>("src.app.views.common.AwardView");
    r.addView<AwardThreeView>("src.app.views.common.AwardThreeView");
    r.addView<StoryView>("src.app.views.common.StoryView");
}
