#include <gtest/gtest.h>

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
    for (HostAnswer a : {host.getAppCode(), host.getAccount(), host.applayPermission()}) {
        EXPECT_FALSE(a.ok);
        EXPECT_TRUE(a.text.empty());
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

        HostAnswer account = host.getAccount();
        HostAnswer code = host.getAppCode();
        HostAnswer permission = host.applayPermission();
        EXPECT_FALSE(account.ok);
        EXPECT_TRUE(code.ok);
        EXPECT_EQ(code.text, "channel-7");
        EXPECT_EQ(permission.text, "denied");
        EXPECT_EQ(fake.host().calls(),
                  (std::vector<std::string>{"getAccount", "getAppCode", "applayPermission"}));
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
