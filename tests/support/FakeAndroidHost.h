#pragma once
#include <memory>
#include <string>
#include <vector>

#include "stage/Host.h"

namespace testsupport {

// An Android host with chosen answers to the client's calls that remembers which calls were made.
class FakeAndroidHost : public stage::Host {
public:
    struct Answers {
        stage::HostAnswer appCode{true, "fake-channel"};
        stage::HostAnswer account{true, "fake-account"};
        stage::HostAnswer permission{true, "granted"};
    };

    FakeAndroidHost() = default;
    explicit FakeAndroidHost(Answers answers) : answers_(std::move(answers)) {}

    std::string platformName() const override { return "android"; }
    // Answers the client's three calls as told; any other method is missing (ok = false).
    stage::HostAnswer callStatic(std::string_view method) override;

    Answers& answers() { return answers_; }
    // Names of the calls made, in order ("getAppCode", "getAccount", "applayPermission").
    const std::vector<std::string>& calls() const { return calls_; }

private:
    Answers answers_;
    std::vector<std::string> calls_;
};

// Installs a fake Android host for one test and puts the platform's own host back afterwards.
class ScopedFakeAndroidHost {
public:
    ScopedFakeAndroidHost() : ScopedFakeAndroidHost(FakeAndroidHost::Answers{}) {}
    explicit ScopedFakeAndroidHost(FakeAndroidHost::Answers answers);
    ~ScopedFakeAndroidHost();
    ScopedFakeAndroidHost(const ScopedFakeAndroidHost&) = delete;
    ScopedFakeAndroidHost& operator=(const ScopedFakeAndroidHost&) = delete;

    FakeAndroidHost& host() { return *host_; }

private:
    FakeAndroidHost* host_;
};

}  // namespace testsupport
