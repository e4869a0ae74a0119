/*
 * Keeps settings in memory as one JSON object, read from disk on first use and written back whole
 * by each setter. Public calls take the mutex and then run loadLocked, which does nothing once
 * state_ exists; reload only drops state_, so the next call reads again. The Locked helpers expect
 * the mutex to be held already, and it is not recursive, so they must not call the public methods.
 */
#include "stage/UserDefault.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "stage/FileUtils.h"
#include "stage/Log.h"

namespace stage {

// Lives from one load to the next reload, so a reload also lets a write failure be logged again.
struct UserDefault::State {
    nlohmann::json values = nlohmann::json::object();
    bool writeFailureReported = false;
};

UserDefault& UserDefault::instance() {
    static UserDefault store;
    return store;
}

UserDefault::UserDefault() : followWritablePath_(true) {}

UserDefault::UserDefault(std::string filePath) : path_(std::move(filePath)) {}

UserDefault::~UserDefault() = default;

void UserDefault::loadLocked() {
    if (state_) return;
    state_ = std::make_unique<State>();
    // Worked out at load, not in the constructor, so a reload picks up a writable path that has
    // changed since.
    if (followWritablePath_) path_ = FileUtils::instance().getWritablePath() + std::string(kFileName);
    // No file yet is the normal first run; anything unreadable is reported once and then ignored, so
    // a damaged settings file never stops the game.
    struct stat st {};
    // Other stat failures fall through: st is zeroed, so it is not a regular file and the read
    // error below is logged.
    if (::stat(path_.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the fail bit on text, not on in, so it goes on to the parser and is
    // reported there as not an object.
    if (in && S_ISREG(st.st_mode)) text << in.rdbuf();
    if (!in || !S_ISREG(st.st_mode)) {
        log("UserDefault: cannot read " + path_ + ", starting empty");
        return;
    }
    // The false turns exceptions off: bad JSON comes back as a discarded value.
    auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        log("UserDefault: " + path_ + " is not a JSON object, starting empty");
        return;
    }
    state_->values = std::move(parsed);
}

void UserDefault::saveLocked() {
    auto slash = path_.rfind('/');
    // A bare file name, or one directly under the root, has no directory to create.
    if (slash != std::string::npos && slash > 0)
        FileUtils::instance().createDirectory(path_.substr(0, slash));
    if (FileUtils::instance().writeFileAtomic(path_, state_->values.dump(2))) return;
    if (!state_->writeFailureReported) {
        state_->writeFailureReported = true;
        log("UserDefault: cannot write " + path_ + "; settings are kept for this run only");
    }
}

bool UserDefault::getBoolForKey(std::string_view key, bool defaultValue) {
    std::lock_guard lock(mutex_);
    loadLocked();
    auto it = state_->values.find(key);
    if (it == state_->values.end() || !it->is_boolean()) return defaultValue;
    return it->get<bool>();
}

int UserDefault::getIntegerForKey(std::string_view key, int defaultValue) {
    std::lock_guard lock(mutex_);
    loadLocked();
    auto it = state_->values.find(key);
    if (it == state_->values.end() || !it->is_number_integer()) return defaultValue;
    // The parser stores non-negative integers as unsigned, so they are compared as such:
    // 3000000000 is above the int maximum and gives the default, not a wrapped number. A float
    // such as 3.0 was already turned away above.
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v)
                                                                                : defaultValue;
    }
    auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(v);
}

void UserDefault::setBoolForKey(std::string_view key, bool value) {
    std::lock_guard lock(mutex_);
    loadLocked();
    state_->values[std::string(key)] = value;
    saveLocked();
}

void UserDefault::setIntegerForKey(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    loadLocked();
    state_->values[std::string(key)] = value;
    saveLocked();
}

void UserDefault::reload() {
    std::lock_guard lock(mutex_);
    state_.reset();
}

std::string UserDefault::filePath() {
    std::lock_guard lock(mutex_);
    loadLocked();
    return path_;
}

}  // namespace stage
