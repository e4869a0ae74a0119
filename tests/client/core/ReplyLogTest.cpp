#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "HttpHelp.h"
#include "stage/Limits.h"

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

// A key is as much the server's text as a value: a line break in it would forge a line of the log.
TEST(ReplyLogTest, KeysAreEscapedAsValuesAre) {
    const Json reply = {{"a\nresponse:http://forged", 1},
                        {"q\"", "v"},
                        {std::string("bad\xff", 4), 2},
                        {"data", {{"\r\ntoken", "x"}}}};
    const std::string text = HttpHelp::dumpMasked(reply);
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        EXPECT_FALSE(line.starts_with("response:")) << line;
        EXPECT_EQ(line.find('\r'), std::string_view::npos) << line;
        start = end == std::string::npos ? text.size() : end + 1;
    }
    EXPECT_NE(text.find(R"("a\nresponse:http://forged": 1)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("q\"": "v")"), std::string::npos) << text;
    EXPECT_NE(text.find("\"bad\xEF\xBF\xBD\": 2"), std::string::npos) << text;  // U+FFFD, as values get
    EXPECT_NE(text.find(R"("\r\ntoken": "x")"), std::string::npos) << text;
}

// The log is for reading: a reply of megabytes is logged up to a budget, and the cut is marked.
TEST(ReplyLogTest, AHugeReplyIsLoggedUpToTheBudget) {
    using stage::limits::kLoggedReplyChars;
    Json list = Json::array();
    for (int i = 0; i < 100'000; ++i) list.push_back({{"type", 1}, {"model", "m.png"}});
    const Json cases[] = {
        {{"code", 200}, {"data", {{"equipages", list}}}},
        {{"message", std::string(1 << 20, 'x')}},
        {{"message",
          [] {
              std::string s;
              for (int i = 0; i < 100'000; ++i) s += "宠物";
              return s;
          }()}},
    };
    for (const auto& c : cases) {
        const std::string text = HttpHelp::dumpMasked(c);
        EXPECT_LE(text.size(), kLoggedReplyChars + 256);
        EXPECT_NE(text.find("..."), std::string::npos);
        EXPECT_EQ(text.back(), '}');
        // Cut at a character's edge: what is left is still UTF-8 (a strict dump would throw).
        EXPECT_NO_THROW((void)Json(text).dump());
    }
}

}  // namespace
