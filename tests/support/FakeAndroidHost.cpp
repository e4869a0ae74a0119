#include "support/FakeAndroidHost.h"

namespace testsupport {

stage::HostAnswer FakeAndroidHost::getAppCode() {
    calls_.push_back("getAppCode");
    return answers_.appCode;
}

stage::HostAnswer FakeAndroidHost::getAccount() {
    calls_.push_back("getAccount");
    return answers_.account;
}

stage::HostAnswer FakeAndroidHost::applayPermission() {
    calls_.push_back("applayPermission");
    return answers_.permission;
}

ScopedFakeAndroidHost::ScopedFakeAndroidHost(FakeAndroidHost::Answers answers) {
    auto fake = std::make_unique<FakeAndroidHost>(std::move(answers));
    host_ = fake.get();
    stage::Host::install(std::move(fake));
}

ScopedFakeAndroidHost::~ScopedFakeAndroidHost() {
    stage::Host::install(nullptr);
}

}  // namespace testsupport
