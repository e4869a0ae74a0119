/*
 * Keeps one process-wide host in a function-local static, built on first use as a DesktopHost;
 * install() swaps it and current() never finds the slot empty.
 */
#include "stage/Host.h"

namespace stage {
namespace {
std::unique_ptr<Host>& slot() {
    static std::unique_ptr<Host> host = std::make_unique<DesktopHost>();
    return host;
}
}  // namespace

Host& Host::current() {
    return *slot();
}

void Host::install(std::unique_ptr<Host> host) {
    slot() = host ? std::move(host) : std::make_unique<DesktopHost>();
}

std::string DesktopHost::platformName() const {
#if defined(__linux__)
    return "linux";
#elif defined(__APPLE__)
    return "mac";
#elif defined(_WIN32)
    return "windows";
#else
    return "unknown";
#endif
}

}  // namespace stage
