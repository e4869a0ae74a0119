#pragma once
#include <string>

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

// The cache file of an address: a hash of the whole address plus the picture's extension.
std::string cacheFileFor(const std::string& url);

// A downloaded picture's file; its pixels have the bounds of stage::kRemotePictures, and the cache
// ("remote/" under the writable path) keeps at most stage::limits::kPictureCacheBytes of them.
inline constexpr std::size_t kMaxPictureBytes = stage::limits::kPictureBytes;

}  // namespace UIImageViewEx
