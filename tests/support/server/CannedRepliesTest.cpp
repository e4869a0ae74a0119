/*
 * Checks how a canned reply is found: a request path maps to a JSON file in a data folder, a
 * request parameter may select a variant of that file, and a missing or broken file yields an
 * error envelope. The tests that need files write them into a TempDir and call cannedReply
 * directly, so no server takes part.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "support/TempDir.h"
#include "support/server/CannedReplies.h"

namespace {
using nlohmann::json;
using testsupport::cannedReply;
using testsupport::cannedReplyFile;
using testsupport::RecordedRequest;
using testsupport::requestFor;

TEST(CannedRepliesTest, PathsMapToFilesBelowTheDataFolderOnly) {
    // The first path segment is dropped and .json is appended; a trailing slash on the folder is
    // not doubled.
    EXPECT_EQ(cannedReplyFile("/data", "/vostrel/player/pet/list"), "/data/player/pet/list.json");
    EXPECT_EQ(cannedReplyFile("/data/", "/vostrel/login/login"), "/data/login/login.json");
    // These cover a missing name, dot and empty segments, dots inside names, a backslash, a space,
    // a percent sign and a wrong prefix. /vostrelx/a shows that the prefix must match a whole
    // segment, not just its first letters.
    const char* refused[] = {"/vostrel",      "/vostrel/",        "/vostrel/../x",    "/vostrel/a/../../b",
                             "/vostrel/a//b", "/vostrel/a/",      "/vostrel/.hidden", "/vostrel/a.json",
                             "/vostrel/a\\b", "/vostrelx/a",      "/other/a",         "vostrel/a",
                             "/vostrel/a b",  "/vostrel/%2e%2e/x"};
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(cannedReplyFile("/data", path).has_value());
    }
}

TEST(CannedRepliesTest, UnknownOrBrokenRepliesGiveAFailedEnvelopeThatSaysWhy) {
    testsupport::TempDir data;
    testsupport::writeTextFile(data.file("broken.json"), "{ not json");
    struct Case {
        std::string path;
        int code;
        std::string messagePart;
    };
    const Case cases[] = {
        {"/vostrel/nothing/here", 404, "no canned reply for /vostrel/nothing/here"},
        {"/vostrel/../../etc/passwd", 404, "no canned reply"},
        {"/vostrel/broken", 500, "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testsupport::Reply reply = cannedReply(data.path(), requestFor(c.path));
        EXPECT_EQ(reply.status, 200) << "the client shows the message only for a reply it can read";
        json body = json::parse(reply.body);
        EXPECT_EQ(body["code"], c.code);
        EXPECT_NE(body["message"].get<std::string>().find(c.messagePart), std::string::npos) << body.dump();
    }
}

TEST(CannedRepliesTest, AParameterPicksAVariantBesideThePathsFile) {
    testsupport::TempDir data;
    std::filesystem::create_directories(data.file("pet"));
    testsupport::writeTextFile(data.file("pet/list.json"), R"({"code":200,"data":"plain"})");
    // A variant's name adds the parameter and its value: species = 2 picks list.species-2.json.
    testsupport::writeTextFile(data.file("pet/list.species-2.json"), R"({"code":200,"data":"two"})");
    // There is no plain detail.json, so id = x2 has nothing to fall back on and gets code 404.
    testsupport::writeTextFile(data.file("pet/detail.id-x1.json"), R"({"code":200,"data":"x1"})");
    struct Case {
        const char* what;
        std::string path;
        std::multimap<std::string, std::string> query;
        std::optional<json> body;
        const char* data;  // null: no reply file
    };
    // A number 2 in the body picks the same variant as the text 2 in the query. A value without a
    // variant, such as 3, gets the plain file, and so does ../2, which can't be part of a file
    // name.
    const Case cases[] = {
        {"no parameter", "/vostrel/pet/list", {}, std::nullopt, "plain"},
        {"in the query", "/vostrel/pet/list", {{"species", "2"}}, std::nullopt, "two"},
        {"in the body", "/vostrel/pet/list", {}, json{{"playerId", 7}, {"species", 2}}, "two"},
        {"another value", "/vostrel/pet/list", {}, json{{"species", 3}}, "plain"},
        {"a value that is no name", "/vostrel/pet/list", {{"species", "../2"}}, std::nullopt, "plain"},
        {"a text in the body", "/vostrel/pet/detail", {}, json{{"id", "x1"}}, "x1"},
        {"only a variant", "/vostrel/pet/detail", {{"id", "x2"}}, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedRequest r = requestFor(c.path);
        r.query = c.query;
        r.json = c.body;
        json body = json::parse(cannedReply(data.path(), r).body);
        if (c.data) {
            EXPECT_EQ(body["data"], c.data);
        } else {
            EXPECT_EQ(body["code"], 404);
        }
    }
}

}  // namespace
