#include "app/MyApp.h"
#include "app/views/CombatView.h"
#include "app/views/MainScene.h"
#include "app/views/common/ChallengeFailView.h"
#include "app/views/common/ChallengeView.h"
#include "app/views/common/TopicView.h"
#include "app/views/knowledge/LearnRecordView.h"
#include "app/views/knowledge/LearnTestView.h"

void registerViews() {
    auto& r = ViewRegistry::instance();
    r.addView<MainScene>("src.app.views.MainScene");
    r.addView<CombatView>("src.app.views.CombatView");
    r.addView<TopicView>("src.app.views.common.TopicView");
    r.addView<ChallengeView>("src.app.views.common.ChallengeView");
    r.addView<ChallengeFailView>("src.app.views.common.ChallengeFailView");
    r.addView<LearnTestView>("src.app.views.knowledge.LearnTestView");
    r.addView<LearnRecordView>("src.app.views.knowledge.LearnRecordView");
}
