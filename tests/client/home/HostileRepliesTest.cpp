// The home against a server that answers with hostile but well-formed replies: nested deeper than
// any game reply, larger than the memory budget allows.
#include <nlohmann/json.hpp>

#include "HomeTest.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "stage/HttpClient.h"
#include "stage/Limits.h"
#include "stage/ui/Text.h"
#include "support/SmallStack.h"

using namespace hometest;
using stage::limits::kReplyBytes;
using stage::limits::kReplyDepth;
using stage::limits::kSmallestStack;
using testsupport::Reply;

namespace {

// A details reply whose objects and lists nest `depth` levels deep, the envelope counted.
std::string nestedDetails(int depth) {
    const int lists = depth - 2;  // inside the envelope and its data
    std::string body = R"({"code":200,"message":"成功","data":{"coin":7,"deep":)";
    body.append(static_cast<std::size_t>(lists), '[');
    body.append(static_cast<std::size_t>(lists), ']');
    body += "}}";
    return body;
}

// A valid details reply of exactly `bytes` bytes.
std::string detailsOfSize(std::size_t bytes) {
    std::string head = R"({"code":200,"message":"成功","data":{"coin":9,"pad":")";
    std::string tail = R"("}})";
    std::string body = head;
    body.append(bytes - head.size() - tail.size(), 'x');
    return body + tail;
}

class HostileRepliesTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        bootAndLogin();
        before = GlobalUserItem::instance().userDetail;
    }
    void clearToasts() {
        if (auto c = scene()->getChildByName("listView")) c->removeFromParent();
    }
    // One details fetch answered with `body`, delivered on a stack of `stack` bytes.
    void fetchDetails(std::string body, std::size_t stack = kSmallestStack) {
        clearToasts();
        server->on("GET", "/vostrel/player/playerDetail",
                   Reply::text(std::move(body), 200, "application/json"));
        ASSERT_TRUE(testsupport::runOnStack(stack, [this] {
            HttpHelp::getPlayInfo();
            EXPECT_TRUE(settle());
            EXPECT_TRUE(settle());  // the pet list that accepted details ask for
        }));
    }

    json before;
};

TEST_F(HostileRepliesTest, AReplyNestedPastTheLimitFailsLikeTextThatIsNoJsonOnTheSmallestStack) {
    struct Case {
        int depth;
        bool accepted;
    };
    for (const Case c :
         {Case{kReplyDepth, true}, Case{kReplyDepth + 1, false}, Case{20'000, false}, Case{200'000, false}}) {
        SCOPED_TRACE(c.depth);
        GlobalUserItem::instance().initDetail(json(before));
        fetchDetails(nestedDetails(c.depth));
        const json& detail = GlobalUserItem::instance().userDetail;
        if (c.accepted) {
            EXPECT_EQ(detail.value("coin", 0), 7);
            EXPECT_TRUE(toasts().empty());
        } else {
            EXPECT_EQ(detail, before);
            EXPECT_EQ(toasts(), std::vector<std::string>{"网络错误"});
        }
    }
}

TEST_F(HostileRepliesTest, TheTransferThreadsHalfOfADeepReplyFitsTheSmallestStack) {
    std::optional<bool> success;
    ASSERT_TRUE(testsupport::runOnStack(kSmallestStack, [&] {
        stage::HttpResponse res;
        res.transportOk = true;
        res.status = 200;
        res.body = nestedDetails(200'000);
        HttpHelp::prepareReply(res);
        HttpHelp::deliverReply(res, "http://127.0.0.1:9/vostrel/deep",
                               [&](Json& reply) { success = reply.value("success", true); });
    }));
    EXPECT_EQ(success, false);
}

TEST_F(HostileRepliesTest, AReplyPastTheSizeLimitFails) {
    struct Case {
        std::size_t bytes;
        bool accepted;
    };
    for (const Case c : {Case{kReplyBytes, true}, Case{kReplyBytes + 1, false}, Case{20u << 20, false}}) {
        SCOPED_TRACE(c.bytes);
        GlobalUserItem::instance().initDetail(json(before));
        // Over the loopback server: the transfer is cut where the limit lies.
        fetchDetails(detailsOfSize(c.bytes), 8u << 20);
        const json& detail = GlobalUserItem::instance().userDetail;
        if (c.accepted) {
            EXPECT_EQ(detail.value("coin", 0), 9);
            EXPECT_TRUE(toasts().empty());
        } else {
            EXPECT_EQ(detail, before);
            EXPECT_EQ(toasts(), std::vector<std::string>{"网络错误"});
        }
        // And handed to the reply road directly, as a test or a fuzzer does: the decoder refuses it.
        stage::HttpResponse res;
        res.transportOk = true;
        res.status = 200;
        res.body = detailsOfSize(c.bytes);
        std::optional<bool> success;
        HttpHelp::deliverReply(res, "http://127.0.0.1:9/vostrel/big",
                               [&](Json& reply) { success = reply.value("success", false); });
        EXPECT_EQ(success, c.accepted);
    }
}

// Within the size limit a dense reply still decodes to twenty times its size: its values' memory is
// judged from the text first, and a reply past it is refused undecoded.
TEST_F(HostileRepliesTest, AReplyWhoseValuesWouldTakeTooMuchMemoryIsRefusedUndecoded) {
    auto listOf = [](std::string item, std::size_t n) {
        std::string body = R"({"code":200,"message":"成功","data":{"coin":11,"list":[)";
        for (std::size_t i = 0; i < n; ++i) body += (i ? "," : "") + item;
        return body + "]}}";
    };
    struct Case {
        const char* what;
        std::string body;
        bool accepted;
    };
    const Case cases[] = {
        {"a megabyte of empty records", listOf("{}", 350'000), false},
        {"a megabyte of numbers", listOf("1", 520'000), false},
        {"furnishings past the memory", listOf(R"({"type":1,"model":"m.png"})", 40'000), false},
        {"furnishings within it", listOf(R"({"type":1,"model":"m.png"})", 15'000), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.body.size(), kReplyBytes);
        auto cost = HttpHelp::decodedCost(c.body);
        ASSERT_TRUE(cost);
        EXPECT_EQ(*cost <= stage::limits::kReplyDecodedBytes, c.accepted) << *cost;
        GlobalUserItem::instance().initDetail(json(before));
        fetchDetails(c.body, 8u << 20);
        const json& detail = GlobalUserItem::instance().userDetail;
        if (c.accepted) {
            EXPECT_EQ(detail.value("coin", 0), 11);
        } else {
            EXPECT_EQ(detail, before);
            EXPECT_EQ(toasts(), std::vector<std::string>{"网络错误"});
        }
    }
    // Nesting is judged in the same pass, brackets inside texts aside.
    EXPECT_FALSE(HttpHelp::decodedCost(std::string(kReplyDepth + 1, '[')));
    EXPECT_TRUE(HttpHelp::decodedCost("[\"" + std::string(1000, '[') + "\"]"));
}

// Counters show what the server sends within their boxes: no number of hundreds of digits wraps
// over the home.
TEST_F(HostileRepliesTest, HugeCoinsAndScoresShowBoundedInTheirBoxes) {
    struct Case {
        json coin, score;
        const char *coinText, *scoreText;
    };
    const Case cases[] = {
        {1e308, -1e300, "9999w+", "学识:-99999"},
        {-1e300, 1e300, "-999999", "学识:99999+"},
        {123456, 356, "12.3w", "学识:356"},
        {0.1234567, 12.3456789, "0.12346", "学识:12.346"},
        {99'999'999, 999'999, "9999w+", "学识:999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coinText);
        json detail = detailData;
        detail["coin"] = c.coin;
        detail["score"] = c.score;
        refreshDetails(detail);
        for (auto [path, expected] :
             {std::pair{"MainScene/tv_gold", c.coinText}, {"MainScene/score", c.scoreText}}) {
            auto text = std::dynamic_pointer_cast<stage::ui::Text>(find(path));
            ASSERT_TRUE(text) << path;
            EXPECT_EQ(text->getString(), expected);
            // One line, inside the box.
            auto drawn = text->getTextRect();
            EXPECT_LE(drawn.size.width, text->getContentSize().width) << path;
            EXPECT_LE(drawn.size.height, text->getFontSize() * 1.5f) << path;
        }
    }
    for (const auto& t : visibleTexts()) EXPECT_EQ(t.find("e+"), std::string::npos) << t;
}

}  // namespace
