/*
 * Checks how the settings are built, from the defaults, from an environment passed in as a
 * function, and from the real variables of the process. Most cases go through config::load with a
 * fake environment and compare the returned value with config::defaults(), so they leave no shared
 * state behind. The last test goes through config::reload, which changes what config::appCode()
 * and config::serverUrl() return afterwards, so it has to undo its variables and reload once more.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>

#include "config.h"

namespace {

// The returned function owns the map, so it outlives the temporary it was built from. The
// transparent std::less<> lets find take a string_view without making a string.
config::Environment fakeEnvironment(std::map<std::string, std::string, std::less<>> vars) {
    return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
        if (auto it = vars.find(name); it != vars.end()) return it->second;
        return std::nullopt;
    };
}

}  // namespace

TEST(Config, DefaultsHaveTheirExpectedForms) {
    const config::Settings s = config::defaults();
    // regex_match has to cover the whole text: one host part, then exactly /vostrel with nothing
    // after it.
    EXPECT_TRUE(std::regex_match(s.httpUrl(), std::regex("https://[^/]+/vostrel"))) << s.httpUrl();
    EXPECT_TRUE(std::regex_match(s.loginPassword, std::regex("[0-9a-f]{32}")));
    EXPECT_TRUE(std::regex_match(s.account, std::regex("[0-9a-f]{15}")));
    EXPECT_TRUE(s.servicePicture.starts_with("https://"));
    EXPECT_NE(s.servicePicture.find_last_of('/'), s.servicePicture.size() - 1);  // names the cached file
    EXPECT_FALSE(s.appCode.empty());
    EXPECT_FALSE(s.filingNumber.empty());
    EXPECT_FALSE(s.dataRoot.empty());
    EXPECT_EQ(config::DEBUG_LEVEL, 0);
    EXPECT_EQ(config::DESIGN_WIDTH, 320);
    EXPECT_EQ(config::DESIGN_HEIGHT, 360);
}

TEST(Config, EachVariableReplacesItsSetting) {
    struct Case {
        std::string_view variable;
        // A pointer to member lets one loop read whichever string setting the row names.
        std::string config::Settings::*setting;
    };
    const Case cases[] = {
        {config::ENV_APPCODE, &config::Settings::appCode},
        {config::ENV_LOGIN_PASSWORD, &config::Settings::loginPassword},
        {config::ENV_ACCOUNT, &config::Settings::account},
        {config::ENV_SERVICE_PICTURE, &config::Settings::servicePicture},
        {config::ENV_FILING, &config::Settings::filingNumber},
        {config::ENV_DATA_ROOT, &config::Settings::dataRoot},
        {config::ENV_WRITABLE_PATH, &config::Settings::writablePath},
        {config::ENV_FONT, &config::Settings::fontFile},
        {config::ENV_SERVER, &config::Settings::server},
    };
    const config::Settings defaults = config::defaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        const config::Settings replaced =
            config::load(fakeEnvironment({{std::string(c.variable), "http://x"}}));
        EXPECT_EQ(replaced.*c.setting, "http://x");
        // Only that setting changes.
        for (const auto& other : cases)
            if (other.setting != c.setting) {
                EXPECT_EQ(replaced.*other.setting, defaults.*other.setting);
            }

        // A variable that is set but empty counts as absent, and the default stays.
        const config::Settings empty = config::load(fakeEnvironment({{std::string(c.variable), ""}}));
        EXPECT_EQ(empty.*c.setting, defaults.*c.setting);
    }
}

TEST(Config, ServerGivesTheBaseAddress) {
    struct Case {
        const char* server;
        const char* httpUrl;
    };
    // A bare host gets https, a given scheme is kept, a port survives, and one or more trailing
    // slashes go before /vostrel is added.
    const Case cases[] = {
        {"game.example.org", "https://game.example.org/vostrel"},
        {"127.0.0.1:8080", "https://127.0.0.1:8080/vostrel"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/vostrel"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/vostrel"},
        {"https://game.example.org//", "https://game.example.org/vostrel"},
    };
    for (const auto& c : cases) {
        const config::Settings s = config::load(fakeEnvironment({{"PETWATCH_SERVER", c.server}}));
        EXPECT_EQ(s.httpUrl(), c.httpUrl) << c.server;
    }
}

TEST(Config, ReloadReadsTheProcessEnvironment) {
    setenv("PETWATCH_APPCODE", "channel-7", 1);
    setenv("PETWATCH_SERVER", "http://127.0.0.1:9", 1);
    config::reload();
    EXPECT_EQ(config::appCode(), "channel-7");
    EXPECT_EQ(config::serverUrl(), "http://127.0.0.1:9/vostrel");

    // Both variables must be gone before the second reload, or it would read the test values
    // again.
    unsetenv("PETWATCH_APPCODE");
    unsetenv("PETWATCH_SERVER");
    config::reload();
    EXPECT_EQ(config::appCode(), config::defaults().appCode);
    EXPECT_EQ(config::serverUrl(), config::defaults().httpUrl());
}
