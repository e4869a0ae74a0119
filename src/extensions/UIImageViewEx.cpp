#include "extensions/UIImageViewEx.h"

#include <openssl/evp.h>

#include <cstdio>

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

// The extension of the address's last segment, without its query, when it is a plain short one.
std::string extensionOf(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    auto slash = path.find_last_of('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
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

}  // namespace

std::string cacheFileFor(const std::string& url) { return sha256Hex(url) + extensionOf(url); }

void loadTextureEx(const stage::NodePtr& node, const std::string& name, const std::string& path) {
    if (isWebAddress(name)) {
        loadTextureFromURL(node, name);
        return;
    }
    // A name from the server must stay inside its folder.
    auto file = stage::FileUtils::safeJoin(path, name);
    if (!file || !stage::FileUtils::instance().isFileExist(*file)) {
        stage::log("缺少资源" + name);
        return;
    }
    showFile(node, *file);
}

void loadTextureFromURL(const stage::NodePtr& node, const std::string& url) {
    auto& files = stage::FileUtils::instance();
    std::string folder = files.getWritablePath() + "remote/";
    std::string cached = folder + cacheFileFor(url);
    if (files.isFileExist(cached)) {
        showFile(node, cached);
        return;
    }
    stage::HttpRequest req;
    req.url = url;
    req.method = stage::HttpRequest::Method::Get;
    req.timeout = std::chrono::seconds(10);
    std::weak_ptr<stage::Node> weak = node;
    stage::HttpClient::instance().send(std::move(req), [weak, folder, cached](const stage::HttpResponse& res) {
        bool ok = res.transportOk && res.status == 200 && !res.body.empty() && res.body.size() <= kMaxPictureBytes;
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
        if (auto n = weak.lock(); n && n->isRunning()) showFile(n, cached);
    });
}

void setSpriteFrameEx(const stage::NodePtr& node, const std::string& name) {
    if (auto iv = std::dynamic_pointer_cast<stage::ui::ImageView>(node)) {
        iv->loadTexture(name, stage::ui::TextureResType::Plist);
    } else if (auto sp = std::dynamic_pointer_cast<stage::Sprite>(node)) {
        sp->setSpriteFrame(name);
    }
}

}  // namespace UIImageViewEx
