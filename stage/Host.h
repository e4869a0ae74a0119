#pragma once
#include <memory>
#include <string>

namespace stage {

// What a call into the host answers: whether it succeeded, and its text.
struct HostAnswer {
    bool ok = false;
    std::string text;
};

// The platform the game runs on, and the calls the game makes into the Android host (the main
// activity's static methods). The current host is chosen at start-up; on the desktop it is never
// Android, and its Android calls answer ok = false.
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

    // The distribution channel code of the installed build.
    virtual HostAnswer getAppCode() = 0;
    // The device's account.
    virtual HostAnswer getAccount() = 0;
    // Asks the player for the permissions the game needs (the host's own spelling).
    virtual HostAnswer applayPermission() = 0;
};

// The host of a desktop build: not Android, so the game does not make the Android calls; asked
// anyway, each answers ok = false.
class DesktopHost : public Host {
public:
    std::string platformName() const override;
    HostAnswer getAppCode() override { return {}; }
    HostAnswer getAccount() override { return {}; }
    HostAnswer applayPermission() override { return {}; }
};

}  // namespace stage
