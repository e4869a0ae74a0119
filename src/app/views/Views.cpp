/*
 * Binds screen classes to the dotted names under which other code looks them up at run time.
 * Callers need only the name, so a menu can open a screen without including its header. The names
 * are a contract: KnowledgeView asks for full names, ActivityView adds a fixed folder to a class
 * name, and MainScene tries a list of folders. A lookup made before registerViews has run finds
 * none of these entries, so it must come before the first screen is opened by name.
 */
#include "app/MyApp.h"
#include "app/views/CombatView.h"
#include "app/views/FriendView.h"
#include "app/views/KnowledgeView.h"
#include "app/views/LoginView.h"
#include "app/views/MainScene.h"
#include "app/views/activity/ActivityView.h"
#include "app/views/activity/DrawView.h"
#include "app/views/activity/LimitVipView.h"
#include "app/views/activity/SignView.h"
#include "app/views/activity/WishView.h"
#include "app/views/common/AnimationView.h"
#include "app/views/common/AwardThreeView.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/ChallengeFailView.h"
#include "app/views/common/ChallengeView.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/common/InputView.h"
#include "app/views/common/MessageView.h"
#include "app/views/common/PolicyDetailView.h"
#include "app/views/common/PolicyDialog.h"
#include "app/views/common/ServerceView.h"
#include "app/views/common/StoryView.h"
#include "app/views/common/TopicView.h"
#include "app/views/family/EquipDetailView.h"
#include "app/views/family/FamilyDetailView.h"
#include "app/views/family/FamilyView.h"
#include "app/views/knowledge/LearnRecordView.h"
#include "app/views/knowledge/LearnTestView.h"
#include "app/views/knowledge/RewardStarView.h"
#include "app/views/pet/AtlasDetailView.h"
#include "app/views/pet/AtlasView.h"
#include "app/views/pet/IntroView.h"
#include "app/views/pet/PetEvolutionView.h"
#include "app/views/pet/PetView.h"
#include "app/views/travel/MatchView.h"
#include "app/views/travel/MuseumView.h"
#include "app/views/travel/TakePetView.h"
#include "app/views/travel/TitleRewardView.h"
#include "app/views/travel/TowerView.h"
#include "app/views/travel/TravePlaceView.h"
#include "app/views/travel/TravelDetailView.h"
#include "app/views/travel/TravelStoryView.h"
#include "app/views/travel/TravelView.h"
#include "app/views/userCenter/AccountDialog.h"
#include "app/views/userCenter/GradeView.h"
#include "app/views/userCenter/UserCenterView.h"
#include "app/views/work/WorkDetailView.h"
#include "app/views/work/WorkView.h"

// The last part of each name is unique in this list, so the home's folder search finds the same
// class whatever order it tries the folders in. A screen in a new folder also needs that folder in
// MainScene's kAreaFolders, or links and home buttons will not find it.
void registerViews() {
    auto& r = ViewRegistry::instance();
    r.addView<MainScene>("src.app.views.MainScene");
    r.addView<LoginView>("src.app.views.LoginView");
    r.addView<FriendView>("src.app.views.FriendView");
    r.addView<CombatView>("src.app.views.CombatView");
    r.addView<TopicView>("src.app.views.common.TopicView");
    r.addView<ChallengeView>("src.app.views.common.ChallengeView");
    r.addView<ChallengeFailView>("src.app.views.common.ChallengeFailView");
    // Home link 6 reaches this through the knowledge folder, whereas KnowledgeView opens the class
    // directly by type.
    r.addView<LearnTestView>("src.app.views.knowledge.LearnTestView");
    r.addView<LearnRecordView>("src.app.views.knowledge.LearnRecordView");
    r.addView<CommonDialog>("src.app.views.common.CommonDialog");
    r.addView<AwardView>("src.app.views.common.AwardView");
    r.addView<AwardThreeView>("src.app.views.common.AwardThreeView");
    r.addView<StoryView>("src.app.views.common.StoryView");
    r.addView<PolicyDialog>("src.app.views.common.PolicyDialog");
    r.addView<PolicyDetailView>("src.app.views.common.PolicyDetailView");
    // The spelling has to match the entry for btn_kefu in HomeButtons, since the lookup is by
    // text.
    r.addView<ServerceView>("src.app.views.common.ServerceView");
    r.addView<MessageView>("src.app.views.common.MessageView");
    r.addView<ActivityView>("src.app.views.activity.ActivityView");
    // ActivityView looks for SignView, DrawView, WishView and LimitVipView in the activity folder
    // alone. Moving one of them to another folder name would stop its button there, even though
    // the home's wider search could still find it.
    r.addView<SignView>("src.app.views.activity.SignView");
    r.addView<DrawView>("src.app.views.activity.DrawView");
    r.addView<WishView>("src.app.views.activity.WishView");
    r.addView<LimitVipView>("src.app.views.activity.LimitVipView");
    r.addView<InputView>("src.app.views.common.InputView");
    r.addView<GradeView>("src.app.views.userCenter.GradeView");
    r.addView<UserCenterView>("src.app.views.userCenter.UserCenterView");
    r.addView<AccountDialog>("src.app.views.userCenter.AccountDialog");
    // Sits directly below the root, so the home finds it on the first try, with the empty folder.
    r.addView<KnowledgeView>("src.app.views.KnowledgeView");
    // Opened by a tap on the home's pet, under the class name held in kPetScreen.
    r.addView<PetView>("src.app.views.pet.PetView");
    r.addView<PetEvolutionView>("src.app.views.pet.PetEvolutionView");
    // KnowledgeView holds this full name in kAtlasModule and searches no folders, so the two
    // strings must change together.
    r.addView<AtlasView>("src.app.views.pet.AtlasView");
    r.addView<AtlasDetailView>("src.app.views.pet.AtlasDetailView");
    r.addView<IntroView>("src.app.views.pet.IntroView");
    r.addView<TakePetView>("src.app.views.travel.TakePetView");
    r.addView<TravelView>("src.app.views.travel.TravelView");
    r.addView<TravelDetailView>("src.app.views.travel.TravelDetailView");
    r.addView<TravePlaceView>("src.app.views.travel.TravePlaceView");
    r.addView<TravelStoryView>("src.app.views.travel.TravelStoryView");
    // The same holds here for kFamilyModule.
    r.addView<FamilyView>("src.app.views.family.FamilyView");
    r.addView<FamilyDetailView>("src.app.views.family.FamilyDetailView");
    r.addView<EquipDetailView>("src.app.views.family.EquipDetailView");
    r.addView<AnimationView>("src.app.views.common.AnimationView");
    r.addView<WorkView>("src.app.views.work.WorkView");
    r.addView<WorkDetailView>("src.app.views.work.WorkDetailView");
    // Home links 1, 5, 7 and 8 all lead into the travel folder: TowerView, TravelDetailView,
    // MuseumView and MatchView.
    r.addView<TowerView>("src.app.views.travel.TowerView");
    r.addView<RewardStarView>("src.app.views.knowledge.RewardStarView");
    r.addView<TitleRewardView>("src.app.views.travel.TitleRewardView");
    r.addView<MatchView>("src.app.views.travel.MatchView");
    r.addView<MuseumView>("src.app.views.travel.MuseumView");
}
