/*
 * Looks a text's picture up by key or makes it, first dropping the ones asked for longest ago
 * until count and bytes both fit.
 */
#include "stage/render/TextPictures.h"

#include <algorithm>

#include "stage/Limits.h"

namespace stage::render {

std::shared_ptr<Picture> TextPictures::get(const std::string& key,
                                           const std::function<std::shared_ptr<Picture>()>& make) {
    if (auto it = kept_.find(key); it != kept_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.picture;
    }
    auto p = make();
    // A picture larger than the whole budget is handed out unkept: making room would empty the
    // cache and it still would not fit.
    if (!p || p->bytes() > limits::kTextPicturesBytes) return p;
    while (!kept_.empty() &&
           (kept_.size() >= limits::kTextPicturesKept || bytes_ + p->bytes() > limits::kTextPicturesBytes))
        dropOldest();
    bytes_ += p->bytes();
    kept_[key] = {p, ++uses_};
    return p;
}

void TextPictures::dropOldest() {
    // `kept_` must not be empty here, as end() cannot be read below.
    auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    bytes_ -= oldest->second.picture->bytes();
    kept_.erase(oldest);
}

void TextPictures::clear() {
    kept_.clear();
    bytes_ = 0;
}

}  // namespace stage::render
