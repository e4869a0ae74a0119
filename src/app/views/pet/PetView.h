#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Json.h"
#include "packages/mvc/ViewBase.h"

class RowBinder;

namespace stage::ui {
class PageView;
class ListView;
}  // namespace stage::ui

// The player's pets side by side, one page each, from the home's cached list: feed the chosen pet,
// evolve it when an evolution is due, and choose the pet the home shows.
//
// Every reply is tied to the page it was asked for: a detail, equip or evolution reply that comes
// after the player has turned to another page never lands on that other page.
class PetView : public ViewBase {
public:
    static std::shared_ptr<PetView> create(ViewArgs args = {}) { return build<PetView>(std::move(args)); }
    std::string resourceFilename() const override { return "ui.pet.PetLayer"; }

    // Pets end here; atlas items end at 99.
    static constexpr double kMaxLevel = 100;
    // Page taps: released less than this from the press, across and up or down alike.
    static constexpr float kPageTapDistance = 2;
    static constexpr float kChosenScale = 1, kOtherScale = 0.6f;
    static constexpr std::uint8_t kChosenOpacity = 255, kOtherOpacity = 127;

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void loadPets();
    void onPageViewEvent();
    void clickPetItem(const Json& itemData, int index);
    void pageEndScroll(int index);
    void updatePetInfo(const Json& data);
    static std::string getPetDescByLv(double level);
    void GetPetDetail(const Json& playerPetId, int page);
    void updatePetAnim(int index, const Json& evolutionType);
    void onClicked(stage::Node* ref, int tag) override;
    void doFeed();
    void doEvolution();
    void doPetShow();
    void SendPetLeveUp();
    void SendPetEvolution();
    void SendPetEquip();
    void onEnter() override;
    void onExit() override;
    void onListenEvent(const std::string& msg, const Json& data) override;

    int curPageIndex = 0;
    // Forms an evolution gave pages (by page number) while the cached list keeps the old ones.
    std::map<int, Json> evolvedForms;
    void drawPage(stage::Node& page, int index, const Json& pet);
    void lookChosen(stage::Node& page, bool chosen);
    // The last detail that arrived for the chosen page; none while that page's detail is under way.
    JsonPtr pet_detail;
    bool can_doit = false;

    std::shared_ptr<stage::ui::PageView> pageView;

private:
    const Json* cachedPet(int page) const;
    // The chosen page while its detail is under way: nothing to feed or evolve yet.
    void showPending(const Json& entry);
    void updateShowButton();

    stage::NodePtr panel, layout_info, btn_feed, btn_evolution, img_remind, btn_show, img_max, btn_close;
    std::shared_ptr<stage::ui::ListView> listview;
    std::shared_ptr<RowBinder> pages, materials;
    std::shared_ptr<const Json> petList;  // the cached list as it was when the screen opened
    int detailPage = 0;                   // the page pet_detail belongs to
};
