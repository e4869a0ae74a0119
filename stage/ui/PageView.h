#pragma once
#include <functional>

#include "stage/ui/ListView.h"

namespace stage::ui {

// Pages side by side (horizontal, the default) or one above the other, each centred in a slot the
// size of the view. With an item source (ListView::setItemSource) it holds nodes only for the pages
// in view and the ones beside the current page. A drag turns to the page nearest to where the content is let
// go, or on by one page when the drag went at least the turn distance (30 points) or was a flick; the content
// then glides to that page and, once it rests, the page-turn callback runs. That happens after every release
// of a touch that began on the view, also when the page stays the same. Turning by code (scrollToPage,
// setCurrentPageIndex) reports nothing of its own; when it comes right after a release (a tap on a page that
// asks for it), the one report comes when the content rests.
class PageView : public ListView {
public:
    enum class EventType { Turning };
    using EventCallback = std::function<void(PageView*, EventType)>;

    PageView();
    static std::shared_ptr<PageView> create();
    std::string_view typeName() const override { return "PageView"; }

    void addPage(NodePtr page);
    void insertPage(NodePtr page, std::size_t index);
    void removePage(const Node* page);
    void removePageAtIndex(std::size_t index);
    void removeAllPages();
    // As getItems and getItem: with an item source, no pages handed over, and a page only while held.
    const std::vector<NodePtr>& getPages() const { return getItems(); }
    NodePtr getPage(std::size_t index) const { return getItem(index); }
    // With an item source: among the pages it holds now.
    NodePtr getPageByTag(int tag) const;

    // -1 without pages.
    int getCurrentPageIndex() const;
    // Shows the page at once; an index out of range does nothing.
    void setCurrentPageIndex(int index);
    // Glides to the page over `seconds`; an index out of range does nothing.
    void scrollToPage(int index, float seconds = 0.3f);

    void setTurnThreshold(float points) { turnThreshold_ = points; }
    float getTurnThreshold() const { return turnThreshold_; }

    void addPageEventListener(EventCallback callback) { pageCallback_ = std::move(callback); }

protected:
    void arrangeItems() override;
    float slotLength() const override;
    float slotOffset() const override;
    float sourceLength() const override;
    std::pair<std::size_t, std::size_t> windowRange() const override;
    void onReleased(bool dragged, Vec2 velocity, bool cancelled) override;
    void onScrollFinished() override;
    NodePtr cloneSelf() const override;
    void copyPageViewProperties(const PageView& from);

private:
    Vec2 pagePosition(int index) const;
    int clampIndex(int index) const;
    int current_ = 0;
    float turnThreshold_ = 30;
    bool turnPending_ = false;
    EventCallback pageCallback_;
};

using PageViewPtr = std::shared_ptr<PageView>;

}  // namespace stage::ui
