#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "packages/mvc/ViewBase.h"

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

// The skeleton and animation that show a pet, from its kind and growth form.
struct PetSkeleton {
    std::string skeleton;
    std::string animation;
};

// The home: the client's only scene. Hidden under the login screen until the first login, then the
// shown pet, coins, score, membership mark and furnishings, and the way into every area.
class MainScene : public ViewBase {
public:
    static std::shared_ptr<MainScene> create(ViewArgs args = {}) { return build<MainScene>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.MainLayer"; }
    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void onExit() override;
    void onListenEvent(const std::string& msg, const Json& data) override;
    void onClicked(stage::Node* ref, int tag) override;

    void petList();
    void loadPets();
    void updateView();
    void updatefamily();
    void clickPetItem(const Json& entry, int index);

    // Opens the screen class `view` from whichever area folder registered it. A class no area has
    // registered yet opens nothing and logs a line.
    bool openView(std::string_view view);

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

    bool built = false;
    std::shared_ptr<const Json> playerPets;     // the user record's list
    std::array<stage::NodePtr, 5> furnishings;  // sp1..sp5, by EquipageType 1..5
    stage::NodePtr usercenter, btn_close, btn_activity, btn_travel, btn_knowledge, btn_kefu, btn_friend,
        btn_message, vip, pet_hot;
    std::shared_ptr<stage::ui::Text> tv_gold, score;
    std::shared_ptr<stage::ui::ScrollView> scrollView;
};
