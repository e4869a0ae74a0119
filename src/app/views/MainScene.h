#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/manager/UIHelp.h"
#include "app/views/pet/PetSkeleton.h"
#include "packages/mvc/ViewBase.h"

class RowBinder;

namespace stage::ui {
class ScrollView;
class Text;
}  // namespace stage::ui

// A link number (`LinkTarget`) and the screen class it opens.
struct LinkRoute {
    int link;
    std::string_view view;
};
inline constexpr std::array<LinkRoute, 7> Links{{
    {1, "TowerView"},
    {3, "DrawView"},
    {4, "SignView"},
    {5, "TravelDetailView"},
    {6, "LearnTestView"},
    {7, "MuseumView"},
    {8, "MatchView"},
}};

// A button of the home and the screen class it opens once the player is logged in.
struct HomeButton {
    std::string_view button;
    std::string_view view;
};
inline constexpr std::array<HomeButton, 5> HomeButtons{{
    {"usercenter", "UserCenterView"},
    {"btn_activity", "ActivityView"},
    {"btn_travel", "TravelView"},
    {"btn_knowledge", "KnowledgeView"},
    {"btn_kefu", "ServerceView"},
}};

// The home: the client's only scene. Hidden under the login screen until the first login, then the
// shown pet, coins, score, membership mark and furnishings, and the way into every area.
class MainScene : public ViewBase {
public:
    // The login screen opens this long after the home; the details are asked for this long after
    // each login.
    static constexpr double kLoginDelay = 0.02;
    static constexpr double kDetailDelay = 0.1;

    static std::shared_ptr<MainScene> create(ViewArgs args = {}) { return build<MainScene>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.MainLayer"; }
    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void onExit() override;
    void onListenEvent(const std::string& msg, const Json& data) override;

    void petList();
    void loadPets();
    void updateView();
    void updatefamily();
    void clickPetItem(const Json& entry, int index);

    // Opens the screen class `view` from whichever area folder registered it. A class no area has
    // registered yet opens nothing and logs a line.
    bool openView(std::string_view view);
    // The same for any screen: the views roots of `app`, or the default root without one.
    static bool openViewNamed(std::string_view view, AppBase* app = nullptr);
    // The factory openViewNamed opens `view` with; empty (and "界面不存在" logged) when no area
    // registered it.
    static ViewFactory findView(std::string_view view, AppBase* app = nullptr);
    // What a tap on the shown pet opens.
    static constexpr std::string_view kPetScreen = "PetView";

    // Null for a kind outside 1 to 3.
    static std::optional<PetSkeleton> petSkeleton(const Json& entry);
    // The reminder counts of every pet of the list; only positive values count.
    static double redDotSum(const Json& pets);

    bool isBuilt() const { return built; }

private:
    void routeLink(const Json& data);
    void openExitDialog();
    void openTakenOverDialog();
    void fetchDetailsSoon();
    // The pet's skeleton and its tap area on the pet row, when the entry names a pet that can be shown.
    static void showPet(stage::Node& item, const Json& entry);

    bool built = false;
    std::shared_ptr<const Json> playerPets;     // the user record's list
    std::array<stage::NodePtr, 5> furnishings;  // sp1..sp5, by EquipageType 1..5
    stage::NodePtr vip, pet_hot;
    std::shared_ptr<RowBinder> petRow;
    int shownPetIndex = 1;
    std::shared_ptr<stage::ui::Text> tv_gold, score;
    std::shared_ptr<stage::ui::ScrollView> scrollView;
};
