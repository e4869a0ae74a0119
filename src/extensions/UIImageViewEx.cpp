#include "extensions/UIImageViewEx.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/HttpClient.h"
#include "stage/Log.h"
#include "stage/PictureFile.h"
#include "stage/Renderer.h"
#include "stage/Sprite.h"
#include "stage/ui/ImageView.h"

namespace UIImageViewEx {
namespace {

std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

// The extension of the address's last path segment, without its query, when it is a plain short one;
// an address without a path has none (its host name's ending is no extension).
std::string extensionOf(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    auto scheme = path.find("://");
    auto hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash < hostStart) return {};
    std::string last = path.substr(slash + 1);
    auto dot = last.find_last_of('.');
    if (dot == std::string::npos) return {};
    std::string ext = last.substr(dot);
    if (ext.size() > 6) return {};
    for (std::size_t i = 1; i < ext.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(ext[i]))) return {};
    return ext;
}

bool isWebAddress(const std::string& name) {
    return name.find("http://") != std::string::npos || name.find("https://") != std::string::npos;
}

// Shows a file (full path or a name through the search paths) on an image view or a sprite.
bool showFile(const stage::NodePtr& node, const std::string& file) {
    if (auto iv = std::dynamic_pointer_cast<stage::ui::ImageView>(node)) return iv->loadTexture(file);
    if (auto sp = std::dynamic_pointer_cast<stage::Sprite>(node)) return sp->setTexture(file);
    return false;
}

// The download each node waits for. Only the latest picture asked of a node may land on it: a slow
// download must not cover a picture chosen after it (a redrawn furnishing, a reused list cell).
// Keyed by address only: ids are never reused, so a node born later at the same address cannot take
// over an earlier node's download.
std::unordered_map<const stage::Node*, std::uint64_t>& pendingByNode() {
    static std::unordered_map<const stage::Node*, std::uint64_t> pending;
    return pending;
}

std::uint64_t awaitDownload(const stage::Node* node) {
    static std::uint64_t nextId = 0;
    auto id = ++nextId;
    pendingByNode()[node] = id;
    return id;
}

void supersedeDownload(const stage::Node* node) {
    pendingByNode().erase(node);
}

// True when download `id` is still the latest asked of its node; it is then no longer pending.
bool takeDownload(const stage::Node* node, std::uint64_t id) {
    auto& pending = pendingByNode();
    auto it = pending.find(node);
    if (it == pending.end() || it->second != id) return false;
    pending.erase(it);
    return true;
}

// ---- The picture cache on disk ----------------------------------------------------------------------

// A name the cache gives: the address's hash and its extension, if any.
bool isCacheName(const std::string& name) {
    if (name.size() < 64 || name.find_first_not_of("0123456789abcdef") < 64) return false;
    std::string ext = name.substr(64);
    if (ext.empty()) return true;
    if (ext.size() > 6 || ext[0] != '.') return false;
    for (std::size_t i = 1; i < ext.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(ext[i]))) return false;
    return true;
}

// Last use is the file's time of change: written when downloaded, touched when shown from the cache.
void touch(const std::string& file) {
    ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0);
}

// Keeps the folder within its budget: whatever is no cache file (a temporary one left by a run that
// ended mid-write) goes, then the files used longest ago until the rest fits. `keep` stays. Runs on
// the transfer thread, the only one that writes there.
void trimCache(const std::string& folder, const std::string& keep) {
    namespace fs = std::filesystem;
    struct Entry {
        fs::file_time_type used;
        std::uintmax_t bytes;
        fs::path path;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::error_code fileEc;
        if (!e.is_regular_file(fileEc) || !isCacheName(e.path().filename().string())) {
            fs::remove_all(e.path(), fileEc);
            continue;
        }
        Entry entry{e.last_write_time(fileEc), e.file_size(fileEc), e.path()};
        if (fileEc) continue;
        total += entry.bytes;
        entries.push_back(std::move(entry));
    }
    if (total <= stage::limits::kPictureCacheBytes) return;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const auto& e : entries) {
        if (total <= stage::limits::kPictureCacheBytes) break;
        if (e.path == keep) continue;
        std::error_code removeEc;
        if (fs::remove(e.path, removeEc)) total -= e.bytes;
    }
}

// What the transfer thread made of a download: the decoded picture, and whether the file was kept.
struct Downloaded {
    stage::PicturePixels pixels;
    bool kept = false;
};

// On the transfer thread, once the download is over: the picture is judged by its header, decoded
// once, and written to the cache only when it is one; the event thread then shows these pixels.
void prepareDownload(stage::HttpResponse& res, const std::string& folder, const std::string& cached) {
    auto out = std::make_shared<Downloaded>();
    res.prepared = out;
    // A 206 is a part of a picture: kept, it would be shown broken for good.
    if (!res.transportOk || res.status < 200 || res.status > 205 || res.body.empty() ||
        res.body.size() > kMaxPictureBytes)
        return;
    out->pixels = stage::decodePicture(res.body, stage::kRemotePictures);
    if (!out->pixels) return;
    auto& files = stage::FileUtils::instance();
    files.createDirectory(folder);
    out->kept = files.writeFileAtomic(cached, res.body);
    if (out->kept) trimCache(folder, cached);
    std::string().swap(res.body);
}

// A cached file shown at once: from the renderer when it holds the picture, else decoded within the
// bounds of downloads. False (and nothing shown) for a file that is broken, partial or too large.
bool showCached(const stage::NodePtr& node, const std::string& cached) {
    auto& renderer = stage::Director::instance().getRenderer();
    if (!renderer.findTexture(cached) &&
        !renderer.adoptTexture(cached, stage::decodePictureFile(cached, stage::kRemotePictures)))
        return false;
    return showFile(node, cached);
}

}  // namespace

std::string cacheFileFor(const std::string& url) {
    return sha256Hex(url) + extensionOf(url);
}

namespace {
// The file of a resource picture, when there is one. A name from the server must stay inside its folder.
std::optional<std::string> resourceFile(const std::string& name, const std::string& path) {
    auto file = stage::FileUtils::safeJoin(path, name);
    if (!file || !stage::FileUtils::instance().isFileExist(*file)) return std::nullopt;
    return file;
}

bool isCached(const std::string& url) {
    return stage::FileUtils::instance().isFileExist(stage::FileUtils::instance().getWritablePath() +
                                                    "remote/" + cacheFileFor(url));
}
}  // namespace

void loadTextureEx(const stage::NodePtr& node, const std::string& name, const std::string& path) {
    if (!node) return;
    if (isWebAddress(name)) {
        loadTextureFromURL(node, name);
        return;
    }
    supersedeDownload(node.get());
    auto file = resourceFile(name, path);
    if (!file) {
        stage::log("缺少资源" + name);
        return;
    }
    showFile(node, *file);
}

void MissingPictures::log() const {
    if (count == 0) return;
    stage::log("缺少资源" + first + (count > 1 ? " 等" + std::to_string(count) + "项" : std::string()));
}

void loadLastFound(const stage::NodePtr& node, const std::vector<std::string>& names, const std::string& path,
                   MissingPictures& missing) {
    if (!node) return;
    // What stays of the names loaded in turn: the last one that shows at once (a resource found, or
    // an address already cached) and, when an address still to download comes after it, the last
    // such address.
    const std::string* download = nullptr;
    const std::string* shown = nullptr;
    std::size_t looked = 0;
    for (auto it = names.rbegin();
         it != names.rend() && !shown && looked < stage::limits::kPictureNamesLookedAt; ++it, ++looked) {
        if (isWebAddress(*it)) {
            if (isCached(*it))
                shown = &*it;
            else if (!download)
                download = &*it;
        } else if (resourceFile(*it, path)) {
            shown = &*it;
        } else if (missing.count++ == 0) {
            missing.first = *it;
        }
    }
    if (shown) loadTextureEx(node, *shown, path);
    if (download) loadTextureFromURL(node, *download);
}

void loadTextureFromURL(const stage::NodePtr& node, const std::string& url) {
    if (!node) return;
    auto& files = stage::FileUtils::instance();
    std::string folder = files.getWritablePath() + "remote/";
    std::string cached = folder + cacheFileFor(url);
    if (files.isFileExist(cached)) {
        if (showCached(node, cached)) {
            supersedeDownload(node.get());
            touch(cached);
            return;
        }
        // Never shown, and fetched anew below.
        std::remove(cached.c_str());
        stage::log("loadTextureFromURL bad cache file removed");
    }
    const stage::Node* key = node.get();
    auto id = awaitDownload(key);
    stage::HttpRequest req;
    req.url = url;
    req.method = stage::HttpRequest::Method::Get;
    req.timeout = std::chrono::seconds(10);
    req.maxBodyBytes = kMaxPictureBytes;
    req.prepare = [folder, cached](stage::HttpResponse& res) { prepareDownload(res, folder, cached); };
    std::weak_ptr<stage::Node> weak = node;
    stage::HttpClient::instance().send(
        std::move(req), [weak, key, id, cached](const stage::HttpResponse& res) {
            bool latest = takeDownload(key, id);
            const auto* made = std::any_cast<std::shared_ptr<Downloaded>>(&res.prepared);
            // A picture the cache could not keep is not shown either: the node keeps its own.
            if (!made || !*made || !(*made)->pixels || !(*made)->kept) {
                stage::log("loadTextureFromURL down failed");
                return;
            }
            auto n = weak.lock();
            if (!n || !latest || !n->isRunning()) return;
            // The pixels decoded on the transfer thread are the ones shown: the file is not read again.
            stage::Director::instance().getRenderer().adoptTexture(cached, (*made)->pixels);
            showFile(n, cached);
        });
}

void setSpriteFrameEx(const stage::NodePtr& node, const std::string& name) {
    if (!node) return;
    supersedeDownload(node.get());
    if (auto iv = std::dynamic_pointer_cast<stage::ui::ImageView>(node)) {
        iv->loadTexture(name, stage::ui::TextureResType::Plist);
    } else if (auto sp = std::dynamic_pointer_cast<stage::Sprite>(node)) {
        sp->setSpriteFrame(name);
    }
}

}  // namespace UIImageViewEx
