#pragma once
#include <memory>
#include <string>

#include "stage/ui/ImageView.h"
#include "stage/ui/PageView.h"

// What the contest's rank pages and its title-reward pages share: the card behind each entry and the
// controls that follow the page the player turns to.
namespace matchpages {

// The card of entry `index` (from 1) of the list: three cards in turn, the first entry on the second.
inline std::string cardFrame(std::size_t index) {
    return "ui_learn_cell" + std::to_string(index % 3 + 1) + ".png";
}

inline void setCard(const stage::NodePtr& node, std::size_t index) {
    if (auto card = std::dynamic_pointer_cast<stage::ui::ImageView>(node))
        card->loadTexture(cardFrame(index), stage::ui::TextureResType::Plist);
}

// When the page view comes to rest on another page than the screen's `curPageIndex`, that page's
// controls are refreshed (`refreshPage`); a turn back onto the same page changes nothing.
template <class Screen>
void followTurns(stage::ui::PageView& pages, Screen& screen) {
    std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(screen.shared_from_this());
    pages.addPageEventListener([weak](stage::ui::PageView* view, stage::ui::PageView::EventType) {
        auto self = weak.lock();
        if (!self) return;
        int index = view->getCurrentPageIndex();
        if (index == self->curPageIndex) return;
        self->curPageIndex = index;
        self->refreshPage();
    });
}

}  // namespace matchpages
