#include "HostBridge.h"

namespace HostBridge {

stage::HostAnswer getAppCode() {
    return stage::Host::current().callStatic(GET_APP_CODE);
}

stage::HostAnswer getAccount() {
    return stage::Host::current().callStatic(GET_ACCOUNT);
}

stage::HostAnswer applayPermission() {
    return stage::Host::current().callStatic(APPLAY_PERMISSION);
}

}  // namespace HostBridge
