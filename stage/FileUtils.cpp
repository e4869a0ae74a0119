/*
 * Resolves file names to paths that exist, reads files whole and replaces them atomically, with
 * one shared instance holding the folders. Folder strings pass through withSlash before they are
 * stored, so a lookup is plain concatenation. isFileExist and getStringFromFile both go through
 * fullPathForFilename, while the writing methods take their path as given and consult neither the
 * search paths nor the writable folder.
 */
#include "stage/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace stage {
namespace fs = std::filesystem;

namespace {
// An empty string stays empty: a slash added to it would turn a relative prefix into the
// filesystem root.
std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p.push_back('/');
    return p;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::string FileUtils::userDataFolder(std::string_view name) {
    std::string leaf = withSlash(std::string(name));
    // A variable that is set but empty counts as unset, so the next choice is tried.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return withSlash(xdg) + leaf;
    if (const char* home = std::getenv("HOME"); home && *home)
        return withSlash(home) + ".local/share/" + leaf;
    return "/tmp/" + leaf;
}

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() : writablePath_(userDataFolder(kDefaultFolder)) {
    std::error_code ec;  // a working directory that was removed must not abort start-up
    auto cwd = fs::current_path(ec);
    dataRoot_ = withSlash(ec ? std::string("./") : cwd.string());
}

void FileUtils::setDataRoot(std::string root) {
    dataRoot_ = withSlash(std::move(root));
}

void FileUtils::addSearchPath(std::string path) {
    path = withSlash(std::move(path));
    // Compared after the slash is added, so "res" and "res/" are one entry, which keeps its first
    // place in the order.
    for (const auto& p : searchPaths_)
        if (p == path) return;
    searchPaths_.push_back(std::move(path));
}

void FileUtils::clearSearchPaths() {
    searchPaths_.clear();
}

void FileUtils::setWritablePath(std::string path) {
    writablePath_ = withSlash(std::move(path));
}

std::string FileUtils::fullPathForFilename(std::string_view name) const {
    // A NUL inside the name would end the C string given to stat early, and a different file would
    // be tested.
    if (name.empty() || name.find('\0') != std::string_view::npos) return {};
    std::string n(name);
    if (n.front() == '/') return isRegularFile(n) ? n : std::string{};
    for (const auto& sp : searchPaths_) {
        // Joined at lookup time, so a later setDataRoot also moves the relative search paths: root
        // "/g/" and path "res/" give "/g/res/".
        std::string base = !sp.empty() && sp.front() == '/' ? sp : dataRoot_ + sp;
        std::string candidate = base + n;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = dataRoot_ + n;
    if (isRegularFile(candidate)) return candidate;
    return {};
}

bool FileUtils::isFileExist(std::string_view name) const {
    return !fullPathForFilename(name).empty();
}

// An empty file gives an empty string; nullopt means not found or not opened.
std::optional<std::string> FileUtils::getStringFromFile(std::string_view name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The result comes from this check because create_directories also returns false for a folder
    // that already existed.
    return fs::is_directory(path, ec);
}

bool FileUtils::writeFileAtomic(const std::string& path, std::string_view data) const {
    if (path.empty()) return false;
    // A unique temporary name: two writers of the same file must not share one half-written file.
    std::string tmp = path + ".tmpXXXXXX";
    // Fills in the X's in place, so tmp then holds the real name. Being in the target's folder
    // keeps the later rename within one filesystem.
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    const char* p = data.data();
    size_t left = data.size();
    bool ok = true;
    while (left > 0) {
        // May write fewer bytes than asked, so the pointer and the remainder advance by n.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself reaches the disk only with the folder; without this a power cut could bring
    // back the old file, or none.
    auto slash = path.rfind('/');
    // "a.txt" gives ".", "/a.txt" gives "/", and "/x/a.txt" gives "/x".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool FileUtils::isSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        // Whole components are compared, so "a/../b" is refused while "a/..b" passes.
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> FileUtils::safeJoin(std::string_view folder, std::string_view name) {
    if (!isSafeRelativeName(name)) return std::nullopt;
    std::string out(folder);
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

}  // namespace stage
