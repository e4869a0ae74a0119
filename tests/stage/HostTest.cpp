/*
 * Checks which platform host is current: the desktop one reports linux and answers no call, while
 * a fake Android one installed in its place answers from a prepared table. Calls go out through
 * callStatic or through HostBridge, and both end at the host installed at that moment. That host
 * is shared state outside the tests, so each test that swaps it also puts the platform host back.
 */
#include <gtest/gtest.h>

#include "HostBridge.h"
#include "stage/Host.h"
#include "support/FakeAndroidHost.h"

namespace {
using stage::Host;
using stage::HostAnswer;
using testsupport::FakeAndroidHost;
using testsupport::ScopedFakeAndroidHost;

TEST(HostTest, DesktopHostIsNotAndroidAndAnswersNoCall) {
    Host& host = Host::current();
    EXPECT_EQ(host.platformName(), "linux");
    EXPECT_FALSE(host.isAndroid());
    for (const char* method : {"getAppCode", "getAccount", "applayPermission", "anyOther"}) {
        HostAnswer a = host.callStatic(method);
        EXPECT_FALSE(a.ok) << method;
        EXPECT_TRUE(a.text.empty()) << method;
    }
}

TEST(HostTest, FakeAndroidHostAnswersAsToldAndRecordsTheCalls) {
    FakeAndroidHost::Answers answers;
    answers.appCode = {true, "channel-7"};
    answers.account = {false, ""};
    answers.permission = {true, "denied"};
    {
        ScopedFakeAndroidHost fake(answers);
        Host& host = Host::current();
        EXPECT_TRUE(host.isAndroid());
        EXPECT_EQ(host.platformName(), "android");

        HostAnswer account = HostBridge::getAccount();
        HostAnswer code = HostBridge::getAppCode();
        HostAnswer permission = HostBridge::applayPermission();
        HostAnswer other = host.callStatic("getSomethingElse");
        EXPECT_FALSE(account.ok);
        EXPECT_TRUE(code.ok);
        EXPECT_EQ(code.text, "channel-7");
        EXPECT_EQ(permission.text, "denied");
        EXPECT_FALSE(other.ok);
        // All four calls land here in the order made, the HostBridge ones under the same names
        // callStatic takes, and those answered with ok false are recorded too.
        EXPECT_EQ(fake.host().calls(), (std::vector<std::string>{"getAccount", "getAppCode",
                                                                 "applayPermission", "getSomethingElse"}));
    }
    EXPECT_FALSE(Host::current().isAndroid());
}

TEST(HostTest, InstallingNothingRestoresThePlatformHost) {
    Host::install(std::make_unique<FakeAndroidHost>());
    ASSERT_TRUE(Host::current().isAndroid());
    Host::install(nullptr);
    EXPECT_EQ(Host::current().platformName(), "linux");
}

}  // namespace
