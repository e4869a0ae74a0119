#include "extensions/UIImageViewEx.h"

#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "stage/FileUtils.h"
#include "stage/HttpClient.h"
#include "stage/Log.h"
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

}  // namespace

std::string cacheFileFor(const std::string& url) {
    return sha256Hex(url) + extensionOf(url);
}

void loadTextureEx(const stage::NodePtr& node, const std::string& name, const std::string& path) {
    if (!node) return;
    if (isWebAddress(name)) {
        loadTextureFromURL(node, name);
        return;
    }
    supersedeDownload(node.get());
    // A name from the server must stay inside its folder.
    auto file = stage::FileUtils::safeJoin(path, name);
    if (!file || !stage::FileUtils::instance().isFileExist(*file)) {
        stage::log("缺少资源" + name);
        return;
    }
    showFile(node, *file);
}

void loadTextureFromURL(const stage::NodePtr& node, const std::string& url) {
    if (!node) return;
    auto& files = stage::FileUtils::instance();
    std::string folder = files.getWritablePath() + "remote/";
    std::string cached = folder + cacheFileFor(url);
    if (files.isFileExist(cached)) {
        supersedeDownload(node.get());
        showFile(node, cached);
        return;
    }
    const stage::Node* key = node.get();
    auto id = awaitDownload(key);
    stage::HttpRequest req;
    req.url = url;
    req.method = stage::HttpRequest::Method::Get;
    req.timeout = std::chrono::seconds(10);
    std::weak_ptr<stage::Node> weak = node;
    stage::HttpClient::instance().send(
        std::move(req), [weak, key, id, folder, cached](const stage::HttpResponse& res) {
            bool latest = takeDownload(key, id);
            // A 206 is a part of a picture: kept, it would be shown broken for good.
            bool ok = res.transportOk && res.status >= 200 && res.status <= 205 && !res.body.empty() &&
                      res.body.size() <= kMaxPictureBytes;
            auto& files = stage::FileUtils::instance();
            if (ok) {
                files.createDirectory(folder);
                // Checked in a side file first, so the cache never holds what is not a picture.
                std::string probe = cached + ".part";
                ok = files.writeFileAtomic(probe, res.body) && stage::isPictureFile(probe) &&
                     std::rename(probe.c_str(), cached.c_str()) == 0;
                std::remove(probe.c_str());
            }
            if (!ok) {
                stage::log("loadTextureFromURL down failed");
                return;
            }
            if (auto n = weak.lock(); n && latest && n->isRunning()) showFile(n, cached);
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
