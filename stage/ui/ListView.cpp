#include "stage/ui/ListView.h"

#include <algorithm>

namespace stage::ui {

ListView::ListView() = default;

std::shared_ptr<ListView> ListView::create() {
    return std::make_shared<ListView>();
}

void ListView::setDirection(ScrollDirection d) {
    ScrollView::setDirection(d == ScrollDirection::Horizontal ? d : ScrollDirection::Vertical);
    arrangeItems();
}

void ListView::onStructureFound() {
    if (!clonePending_) return;
    clonePending_ = false;
    const auto& kids = container()->getChildren();
    items_.clear();
    for (std::size_t i : clonedOrder_)
        if (i < kids.size()) items_.push_back(kids[i]);
    clonedOrder_.clear();
}

void ListView::onAdopted(const std::vector<NodePtr>& nodes) {
    items_.insert(items_.end(), nodes.begin(), nodes.end());
    arrangeItems();
}

const std::vector<NodePtr>& ListView::getItems() const {
    ensureStructure();
    return items_;
}

NodePtr ListView::getItem(std::size_t index) const {
    const auto& items = getItems();
    return index < items.size() ? items[index] : nullptr;
}

int ListView::getIndex(const Node* item) const {
    const auto& items = getItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == item) return static_cast<int>(i);
    return -1;
}

void ListView::pushBackCustomItem(NodePtr item) {
    insertCustomItem(std::move(item), getItems().size());
}

void ListView::insertCustomItem(NodePtr item, std::size_t index) {
    if (!item) return;
    ensureStructure();
    getInnerContainer()->addChild(item, item->getLocalZOrder());
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    itemsChanged();
}

void ListView::removeItem(std::size_t index) {
    ensureStructure();
    if (index >= items_.size()) return;
    NodePtr item = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    item->removeFromParent();
    itemsChanged();
}

void ListView::removeLastItem() {
    if (!getItems().empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    ensureStructure();
    auto items = std::move(items_);
    items_.clear();
    for (auto& item : items) item->removeFromParent();
    itemsChanged();
}

void ListView::pushBackDefaultItem() {
    if (model_) pushBackCustomItem(model_->clone());
}

void ListView::insertDefaultItem(std::size_t index) {
    if (model_) insertCustomItem(model_->clone(), index);
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    itemsChanged();
}

void ListView::setGravity(ListGravity g) {
    gravity_ = g;
    itemsChanged();
}

void ListView::itemsChanged() {
    arrangeItems();
}

void ListView::doLayout() {
    ScrollView::doLayout();
    arrangeItems();
}

std::vector<float> ListView::signature() const {
    Size view = getContentSize();
    std::vector<float> sig{view.width, view.height, margin_, static_cast<float>(gravity_),
                           static_cast<float>(getDirection())};
    for (const auto& item : items_) {
        Size s = item->getContentSize();
        Vec2 a = item->getAnchorPoint();
        sig.insert(sig.end(), {s.width, s.height, a.x, a.y});
    }
    return sig;
}

void ListView::arrangeItems() {
    ensureStructure();
    float total = 0;
    for (const auto& item : items_) {
        Size s = item->getContentSize();
        total += isVertical() ? s.height : s.width;
    }
    if (!items_.empty()) total += margin_ * static_cast<float>(items_.size() - 1);
    setInnerSizeKeepingTop(isVertical() ? Size{0, total} : Size{total, 0});
    Size inner = effectiveInnerSize();
    float cursor = isVertical() ? inner.height : 0;
    for (const auto& item : items_) {
        Size s = item->getContentSize();
        Vec2 a = item->getAnchorPoint();
        if (isVertical()) {
            float x0 = gravity_ == ListGravity::Left    ? 0
                       : gravity_ == ListGravity::Right ? inner.width - s.width
                                                        : (inner.width - s.width) / 2;
            item->setPosition(x0 + a.x * s.width, cursor - s.height + a.y * s.height);
            cursor -= s.height + margin_;
        } else {
            float y0 = gravity_ == ListGravity::Bottom ? 0
                       : gravity_ == ListGravity::Top  ? inner.height - s.height
                                                       : (inner.height - s.height) / 2;
            item->setPosition(cursor + a.x * s.width, y0 + a.y * s.height);
            cursor += s.width + margin_;
        }
    }
    markLaidOut();
}

void ListView::draw(Renderer& renderer, const DrawState& state) {
    // Items may have been resized after they were added; only positions change here, never the tree.
    if (structureReady() && signature() != laidOut_) arrangeItems();
    ScrollView::draw(renderer, state);
}

Vec2 ListView::positionForItem(std::size_t index, Vec2 positionInView, Vec2 itemAnchor) const {
    const NodePtr& item = items_[index];
    Size s = item->getContentSize();
    Vec2 a = item->getAnchorPoint();
    Vec2 pos = item->getPosition();
    Vec2 point{pos.x + (itemAnchor.x - a.x) * s.width, pos.y + (itemAnchor.y - a.y) * s.height};
    Size view = getContentSize();
    return clampPosition({positionInView.x * view.width - point.x, positionInView.y * view.height - point.y});
}

void ListView::jumpToItem(std::size_t index, Vec2 positionInView, Vec2 itemAnchor) {
    ensureStructure();
    if (index >= items_.size()) return;
    arrangeItems();
    stopAutoScroll();
    moveInnerTo(positionForItem(index, positionInView, itemAnchor));
}

void ListView::scrollToItem(std::size_t index, Vec2 positionInView, Vec2 itemAnchor, float seconds) {
    ensureStructure();
    if (index >= items_.size()) return;
    arrangeItems();
    startAutoScroll(positionForItem(index, positionInView, itemAnchor), seconds, true);
}

void ListView::copyListViewProperties(const ListView& from) {
    copyScrollViewProperties(from);
    margin_ = from.margin_;
    gravity_ = from.gravity_;
    model_ = from.model_ ? from.model_->clone() : nullptr;
    items_.clear();
    clonedOrder_.clear();
    const auto& kids = from.getInnerContainer()->getChildren();
    for (const auto& item : from.getItems()) {
        auto it = std::find(kids.begin(), kids.end(), item);
        if (it != kids.end()) clonedOrder_.push_back(static_cast<std::size_t>(it - kids.begin()));
    }
    clonePending_ = true;
}

NodePtr ListView::cloneSelf() const {
    auto v = std::make_shared<ListView>();
    v->copyListViewProperties(*this);
    return v;
}

}  // namespace stage::ui
