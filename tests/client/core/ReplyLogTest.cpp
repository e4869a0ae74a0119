#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "HttpHelp.h"

namespace {

// The log form is written in one pass; it must read exactly as the masked copy dumped.
TEST(ReplyLogTest, OnePassLogFormReadsAsTheMaskedCopyDumped) {
    const Json cases[] = {
        Json::object(),
        Json::array(),
        Json(nullptr),
        Json("宠物"),
        Json(3.25),
        {{"code", 200}, {"success", true}, {"processed", false}, {"message", "操作成功"}},
        {{"data",
          {{"token", "t0k"}, {"account", {{"pwd", "x"}}}, {"list", {1, 2.5, "a\"b\\c\n", nullptr, true}}}}},
        {{"a", {{"b", {{"c", {{"d", {{"e", {{"f", 1}}}, {"pwd", "deep"}}}}}}}}}},  // past five levels
        {{"authCode", {{"nested", "object"}}}, {"plain", "tab\there"}, {"ctl", std::string("\x01\x7f", 2)}},
        {{"odd key \"q\"", "v"}, {"emoji", "\xF0\x9F\x90\xB6"}, {"n", -12}, {"u", 18446744073709551615ull}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HttpHelp::dumpMasked(c), HttpHelp::dump(HttpHelp::maskSecrets(c))) << c.dump();
        EXPECT_EQ(HttpHelp::dumpMasked(c, 2), HttpHelp::dump(HttpHelp::maskSecrets(c), 2)) << c.dump();
    }
    EXPECT_EQ(HttpHelp::dumpMasked({{"token", "abc"}}), "{\n  \"token\": \"***\"\n}");
}

}  // namespace
