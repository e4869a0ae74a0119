/*
 * Records each static call by name, then answers three known methods from preset answers, while a
 * scoped guard installs the fake and later clears it.
 */
#include "support/FakeAndroidHost.h"

#include "HostBridge.h"

namespace testsupport {

stage::HostAnswer FakeAndroidHost::callStatic(std::string_view method) {
    calls_.emplace_back(method);
    if (method == HostBridge::GET_APP_CODE) return answers_.appCode;
    if (method == HostBridge::GET_ACCOUNT) return answers_.account;
    if (method == HostBridge::APPLAY_PERMISSION) return answers_.permission;
    return {};
}

ScopedFakeAndroidHost::ScopedFakeAndroidHost(FakeAndroidHost::Answers answers) {
    auto fake = std::make_unique<FakeAndroidHost>(std::move(answers));
    // Taken before the move below, which leaves fake null.
    host_ = fake.get();
    stage::Host::install(std::move(fake));
}

ScopedFakeAndroidHost::~ScopedFakeAndroidHost() {
    stage::Host::install(nullptr);
}

}  // namespace testsupport
