#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/TempDir.h"
#include "support/server/CannedReplies.h"

namespace {
using nlohmann::json;
using testsupport::cannedReply;
using testsupport::cannedReplyFile;
using testsupport::RecordedRequest;

RecordedRequest requestFor(std::string path) {
    RecordedRequest r;
    r.method = "GET";
    r.path = std::move(path);
    r.target = r.path;
    return r;
}

TEST(CannedRepliesTest, PathsMapToFilesBelowTheDataFolderOnly) {
    EXPECT_EQ(cannedReplyFile("/data", "/vostrel/player/pet/list"), "/data/player/pet/list.json");
    EXPECT_EQ(cannedReplyFile("/data/", "/vostrel/login/login"), "/data/login/login.json");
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

}  // namespace
