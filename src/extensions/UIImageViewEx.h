#pragma once
#include <string>
#include <vector>

#include "stage/Limits.h"
#include "stage/Node.h"

// Pictures for image views and sprites alike: from a resource folder, or from a web address through
// a cache under the writable path.
namespace UIImageViewEx {

// `name` inside the folder `path`; a name holding "http://" or "https://" is a web address.
void loadTextureEx(const stage::NodePtr& node, const std::string& name, const std::string& path);
void loadTextureFromURL(const stage::NodePtr& node, const std::string& url);
// A frame of the sprite sheets already loaded (image views and sprites).
void setSpriteFrameEx(const stage::NodePtr& node, const std::string& name);

// Pictures found missing while several are asked at once, logged as one line with their count
// ("缺少资源" and the first name, then "等N项" when there were more).
struct MissingPictures {
    std::size_t count = 0;
    std::string first;
    void log() const;
};

// As loadTextureEx called with each of `names` in turn, where only the last one that can be shown
// stays: walks back from the end, looks at no more names than it takes (and at most
// stage::limits::kPictureNamesLookedAt), and loads only what would have stayed: the last found
// picture, and a download asked after it. Missing names go into `missing` instead of the log.
void loadLastFound(const stage::NodePtr& node, const std::vector<std::string>& names, const std::string& path,
                   MissingPictures& missing);

// The cache file of an address: a hash of the whole address plus the picture's extension.
std::string cacheFileFor(const std::string& url);

// A downloaded picture's file; its pixels have the bounds of stage::kRemotePictures, and the cache
// ("remote/" under the writable path) keeps at most stage::limits::kPictureCacheBytes of them.
inline constexpr std::size_t kMaxPictureBytes = stage::limits::kPictureBytes;

}  // namespace UIImageViewEx
