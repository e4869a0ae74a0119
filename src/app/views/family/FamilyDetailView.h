#pragma once
#include <memory>
#include <string>

#include "Json.h"
#include "packages/mvc/ViewBase.h"

namespace stage::ui {
class PageView;
}

// Every item of one home slot, a page each: unlock or earn one not owned yet, fit an owned one, preview
// one not owned, or open an owned one's detail. The server holds every state: each change is
// followed by the list again, which fills the same pages in place.
class FamilyDetailView : public ViewBase {
public:
    static std::shared_ptr<FamilyDetailView> create(ViewArgs args = {}) {
        return build<FamilyDetailView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.family.FamilyDetailLayer"; }

    // Page i (from 1) carries this plus i.
    static constexpr int kPageTagBase = 1000;
    // A raw touch is a tap when it ends nearer than this to where it began.
    static constexpr float kTapDistance = 5;
    // The fill settles before the title and the page follow it.
    static constexpr float kScrollDelay = 0.01f;

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void refresh(int type);
    void updateList();
    void makePages();
    void scrollLater();
    void onPageViewEvent();
    void updateScoreView(int index);
    void clickItem(const Json& entry, int position);
    void clickOpeation(const Json& entry, int position);
    void buyItem(const Json& equipageId);
    void fitItem(const Json& equipageId);
    void GetEequiDetail(const Json& equipageId);
    void onClicked(stage::Node* ref, int tag) override;

    int index = 0;
    int curPageIndex = 0;
    std::shared_ptr<stage::ui::PageView> pageView;

private:
    void fillPage(stage::Node& page, int position);

    JsonPtr list;
    // What each page shows: the list's entries, then what pages past its end showed last.
    JsonPtr pageEntries;
    stage::NodePtr btn_close, item_demo;
};
