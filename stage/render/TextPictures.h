#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "stage/render/Picture.h"

namespace stage::render {

// The pictures of the texts shown last, by text and style: a text shown again (a list's row made
// anew as it scrolls back into view, a label turning back to a value it showed) is drawn from the
// same picture instead of being shaped and rendered again. At most kTextPicturesKept of them, in
// kTextPicturesBytes; past either, the one asked for longest ago goes.
class TextPictures {
public:
    std::shared_ptr<Picture> get(const std::string& key,
                                 const std::function<std::shared_ptr<Picture>()>& make);
    void clear();

private:
    struct Kept {
        std::shared_ptr<Picture> picture;
        std::uint64_t lastUse = 0;
    };
    void dropOldest();

    std::unordered_map<std::string, Kept> kept_;
    std::size_t bytes_ = 0;
    std::uint64_t uses_ = 0;
};

}  // namespace stage::render
