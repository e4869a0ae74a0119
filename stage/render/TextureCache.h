#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "stage/PictureFile.h"
#include "stage/render/Picture.h"

namespace stage::render {

// Pictures by full path. The cache keeps the most recently used ones up to its budget; past it, a
// picture stays only while something shows it, and is found again as long as it does. A file
// refused once is not read again while it is unchanged, however often it is named.
class TextureCache {
public:
    TextureCache(SDL_Renderer* renderer, std::shared_ptr<CopyBudget> budget)
        : renderer_(renderer), budget_(std::move(budget)) {}

    std::shared_ptr<Picture> load(const std::string& fullPath);
    std::shared_ptr<Picture> find(const std::string& fullPath);
    std::shared_ptr<Picture> adopt(const std::string& fullPath, PicturePixels pixels);
    // Pixels made by the engine (text), kept by whoever asked, not by the cache.
    std::shared_ptr<Picture> wrap(PicturePixels pixels);
    void clear();

private:
    // A picture file's size and time of change, to tell a file refused before from a new one.
    struct FileStamp {
        bool exists = false;
        long long size = 0, changed = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const std::string& path);
    struct Cached {
        std::shared_ptr<Picture> kept;
        std::weak_ptr<Picture> shown;
        std::uint64_t lastUse = 0;
    };
    void keep(Cached& c, std::shared_ptr<Picture> p);
    void trim();

    SDL_Renderer* renderer_;
    std::shared_ptr<CopyBudget> budget_;
    std::unordered_map<std::string, Cached> cache_;
    std::unordered_map<std::string, FileStamp> refused_;
    std::size_t keptBytes_ = 0;
    std::uint64_t uses_ = 0;
};

}  // namespace stage::render
