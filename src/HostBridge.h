#pragma once
#include <string_view>

#include "stage/Host.h"

// The static methods of the Android host's main activity that the client calls, under the host's own
// names (applayPermission so spelled). Callers ask only where the platform is Android.
namespace HostBridge {

inline constexpr std::string_view GET_APP_CODE = "getAppCode";
inline constexpr std::string_view GET_ACCOUNT = "getAccount";
inline constexpr std::string_view APPLAY_PERMISSION = "applayPermission";

// The distribution channel code of the installed build.
stage::HostAnswer getAppCode();
// The device's account.
stage::HostAnswer getAccount();
// Asks the player for the permissions the game needs.
stage::HostAnswer applayPermission();

}  // namespace HostBridge
