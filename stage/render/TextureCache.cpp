/*
 * Finds pictures by path, decodes those it lacks and limits the bytes it holds on to. An entry's
 * strong pointer counts towards `keptBytes_`; its weak one lets find() take back a picture that
 * trim() let go while something else still holds it. load() tries find(), then the list of refused
 * files, then the decoder and adopt().
 */
#include "stage/render/TextureCache.h"

#include <sys/stat.h>

#include "stage/Limits.h"

namespace stage::render {

TextureCache::FileStamp TextureCache::stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {true, static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec};
}

std::shared_ptr<Picture> TextureCache::load(const std::string& fullPath) {
    if (fullPath.empty()) return nullptr;
    if (auto p = find(fullPath)) return p;
    // Taken before decoding, so a file whose size or time changes during the read no longer
    // matches and is tried again.
    FileStamp stamp = stampOf(fullPath);
    if (!stamp.exists) return nullptr;
    if (auto it = refused_.find(fullPath); it != refused_.end() && it->second == stamp) return nullptr;
    if (auto p = adopt(fullPath, decodePictureFile(fullPath, kShippedPictures))) return p;
    // Forgetting them all costs at most one more read of each unchanged file.
    if (refused_.size() >= limits::kRefusedFilesRemembered) refused_.clear();
    refused_[fullPath] = stamp;
    return nullptr;
}

std::shared_ptr<Picture> TextureCache::find(const std::string& fullPath) {
    auto it = cache_.find(fullPath);
    if (it == cache_.end()) return nullptr;
    Cached& c = it->second;
    c.lastUse = ++uses_;
    if (c.kept) return c.kept;
    // Let go by the cache but still shown somewhere: kept again.
    auto p = c.shown.lock();
    if (!p) {
        cache_.erase(it);
        return nullptr;
    }
    keep(c, p);
    trim();
    return p;
}

std::shared_ptr<Picture> TextureCache::adopt(const std::string& fullPath, PicturePixels pixels) {
    if (fullPath.empty() || !pixels) return nullptr;
    auto p = makePicture(renderer_, std::move(pixels), fullPath, budget_);
    if (!p->ok()) return nullptr;
    refused_.erase(fullPath);
    // A replaced picture's bytes leave the count before its entry is overwritten, or they would be
    // counted until clear().
    if (auto it = cache_.find(fullPath); it != cache_.end() && it->second.kept)
        keptBytes_ -= it->second.kept->bytes();
    Cached& c = cache_[fullPath];
    c = Cached{};
    c.shown = p;
    // Set before trim() runs, so the new picture is the last to be let go.
    c.lastUse = ++uses_;
    keep(c, p);
    trim();
    return p;
}

std::shared_ptr<Picture> TextureCache::wrap(PicturePixels pixels) {
    if (!pixels) return nullptr;
    auto p = makePicture(renderer_, std::move(pixels), "", budget_, true);
    return p->ok() ? p : nullptr;
}

void TextureCache::clear() {
    cache_.clear();
    refused_.clear();
    keptBytes_ = 0;
}

// Adds without subtracting: `c.kept` must be empty, or its bytes already taken off.
void TextureCache::keep(Cached& c, std::shared_ptr<Picture> p) {
    keptBytes_ += p->bytes();
    c.kept = std::move(p);
}

void TextureCache::trim() {
    while (keptBytes_ > limits::kTextureCacheBytes) {
        Cached* oldest = nullptr;
        for (auto it = cache_.begin(); it != cache_.end();) {
            if (!it->second.kept && it->second.shown.expired()) {
                it = cache_.erase(it);
                continue;
            }
            if (it->second.kept && (!oldest || it->second.lastUse < oldest->lastUse)) oldest = &it->second;
            ++it;
        }
        if (!oldest) break;
        // Only the strong pointer goes. The entry stays while its picture is shown elsewhere, and
        // a later pass erases it once that ends.
        keptBytes_ -= oldest->kept->bytes();
        oldest->kept.reset();
    }
}

}  // namespace stage::render
