#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace stage {

// What a call into the host answers: whether it succeeded, and its text.
struct HostAnswer {
    bool ok = false;
    std::string text;
};

// The platform the game runs on, and its calls into the Android host: static methods of the host's
// main activity, named by the game, each taking no arguments and answering a text. The current host is
// chosen at start-up; on the desktop it is never Android, and its calls answer ok = false.
class Host {
public:
    virtual ~Host() = default;

    // The host in use. Do not keep the reference across install().
    static Host& current();
    // Replaces the current host; nullptr puts back the host of the platform this was built for.
    static void install(std::unique_ptr<Host> host);

    // "android", "linux", "mac", "windows", ...
    virtual std::string platformName() const = 0;
    bool isAndroid() const { return platformName() == "android"; }

    // Calls the main activity's static method `method`; ok = false when it is missing or fails.
    virtual HostAnswer callStatic(std::string_view method) = 0;
};

// The host of a desktop build: not Android, so the game makes no host calls; asked anyway, each call
// answers ok = false.
class DesktopHost : public Host {
public:
    std::string platformName() const override;
    HostAnswer callStatic(std::string_view) override { return {}; }
};

}  // namespace stage
