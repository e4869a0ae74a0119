#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace stage {

// A small store of bool and int settings that outlive the run, kept as a JSON object in one file
// that is rewritten whole, atomically, on every change.
class UserDefault {
public:
    static constexpr std::string_view kFileName = "UserDefault.json";

    // The process-wide store, in FileUtils' writable path as it is when the store is first read.
    static UserDefault& instance();

    // A store on its own file.
    explicit UserDefault(std::string filePath);
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // A key that is missing, or holds a value of another type, gives the default.
    bool getBoolForKey(std::string_view key, bool defaultValue = false);
    int getIntegerForKey(std::string_view key, int defaultValue = 0);
    void setBoolForKey(std::string_view key, bool value);
    void setIntegerForKey(std::string_view key, int value);

    // Forgets what was read; the next call reads the file again (for the process-wide store, from
    // the writable path as it is then).
    void reload();
    // Where the values are kept (resolved on first use for the process-wide store).
    std::string filePath();

private:
    struct State;
    UserDefault();
    void loadLocked();
    void saveLocked();

    std::mutex mutex_;
    bool followWritablePath_ = false;
    std::string path_;
    std::unique_ptr<State> state_;
};

}  // namespace stage
