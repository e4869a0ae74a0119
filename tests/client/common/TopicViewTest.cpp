/*
 * Plays through TopicView, a quiz dialog that takes a JSON list of questions, shows one at a time
 * and marks the tapped option as right or wrong. About a second after an answer it moves on, and
 * after the last question it closes and passes the number of right answers to the callback "cb".
 * The fixture collects those numbers in `calls`. Time moves through advance, so the checks sit
 * just before and just after the moment something is due.
 */
#include "stage/ui/Button.h"
#include "support/LoggedInTest.h"

using namespace testsupport;
using nlohmann::json;

namespace {

class TopicViewTest : public LoggedInTest {
protected:
    // Opens the dialog on `list` (or without data) and records every call of its callback.
    std::shared_ptr<TopicView> open(const json* list, bool withCb = true) {
        // With a null `list` the data stays unset, which is a different input from an empty array;
        // the dialog has to cope with both.
        ViewArgs args;
        if (list) args.data = std::make_shared<json>(*list);
        // The dialog finds its callback under the key "cb"; without `withCb` the map stays empty.
        if (withCb) args.callbacks["cb"] = [this](const Json& n) { calls.push_back(n); };
        return UIHelp::getInstance()->showLayer<TopicView>(std::move(args));
    }
    // Both readers look up the top dialog anew on each call, so they follow it from question to
    // question. They may be called only while a TopicView is open.
    std::string counter() { return textOf(top<TopicView>()->getRootNode()->findPath("content/title")); }
    std::string questionText() { return textOf(top<TopicView>()->getRootNode()->findPath("content/txt")); }
    std::vector<json> calls;
};

// Equality is that of JSON values: 1 equals 1.0 because numbers compare across integer and
// floating types, while 1 and "1" differ in kind and "A" and "a" in content.
TEST_F(TopicViewTest, RightOnlyWhenTheCodesAreEqualJsonValues) {
    struct Case {
        json answer, code;
        bool right;
    } cases[] = {
        {1, 1, true},       {1, "1", false},    {"A", "A", true},       {"A", "a", false},
        {2, 1, false},      {1, 1.0, true},     {json(), json(), true}, {"", "", true},
        {json(), 0, false}, {0, json(), false}, {json(), "", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.answer.dump() + " vs " + c.code.dump());
        json q = question("q", c.answer, {c.code});
        EXPECT_EQ(TopicView::isRightOption(q, q["options"][0]), c.right);
    }
    // An absent field is no JSON value at all, so it equals nothing, not even another absent one.
    json noAnswer = {
        {"options", json::array({{{"answerType", 1}}, json::object(), {{"answerType", nullptr}}})}};
    // The question has no answer field, and the options carry a number, no field and an explicit
    // null; none of them may count as right.
    for (const auto& option : noAnswer["options"]) EXPECT_FALSE(TopicView::isRightOption(noAnswer, option));
    // The other way round: the answer is an explicit null and the option lacks its field.
    json nullAnswer = {{"answer", nullptr}, {"options", json::array({json::object()})}};
    EXPECT_FALSE(TopicView::isRightOption(nullAnswer, nullAnswer["options"][0]));
}

TEST_F(TopicViewTest, FiveQuestionsThreeRightWithTheirTimings) {
    json list = json::array();
    // The answer is 2 and the codes run from 1 to 4, so the right option is at index 1 in every
    // question.
    for (int i = 1; i <= 5; ++i) list.push_back(question("第" + std::to_string(i) + "题", 2, {1, 2, 3, 4}));
    open(&list);
    EXPECT_EQ(counter(), "1/5");
    EXPECT_EQ(questionText(), "第1题");
    auto opts = options();
    ASSERT_EQ(opts.size(), 4u);
    // two columns at 65 and 215, upper row 23 below the top, lower 80 below
    float h = top<TopicView>()->getRootNode()->findByName("bottom")->getContentSize().height;
    EXPECT_EQ(opts[0]->getPosition(), (stage::Vec2{65, h - 23}));
    EXPECT_EQ(opts[1]->getPosition(), (stage::Vec2{215, h - 23}));
    EXPECT_EQ(opts[3]->getPosition(), (stage::Vec2{215, h - 80}));
    for (auto& o : opts) EXPECT_FALSE(o->findByName("img")->isVisible());

    std::vector<std::size_t> picks = {1, 0, 1, 3, 1};  // right, wrong, right, wrong, right
    for (std::size_t i = 0; i < picks.size(); ++i) {
        SCOPED_TRACE(i);
        recorder->clear();
        // Kept before the tap, so the mark is checked on the very node that was tapped.
        auto tapped = options()[picks[i]];
        ASSERT_TRUE(answer(picks[i]));
        EXPECT_TRUE(tapped->findByName("img")->isVisible());
        EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"sound/click.mp3",
                                                            picks[i] == 1 ? "sound/6.mp3" : "sound/7.mp3"}));
        // the answered option no longer reacts, the others only click; nothing moves on
        ASSERT_TRUE(answer(picks[i]));
        ASSERT_TRUE(answer(2));
        // Option 2 was tapped after the answer and stays unmarked: only the first choice of a
        // question counts.
        EXPECT_FALSE(options()[2]->findByName("img")->isVisible());
        // The extra taps took no time, so this still counts from the answer. The counter stands at
        // 0.95 seconds and has moved at 1.05, which puts the step at about one second.
        advance(0.95);
        EXPECT_EQ(counter(), std::to_string(i + 1) + "/5");
        if (i + 1 < picks.size()) {
            advance(0.1);
            EXPECT_EQ(counter(), std::to_string(i + 2) + "/5");
        }
    }
    // After the last answer 0.95 seconds have already passed. This makes 1.45, still too early,
    // and the next 0.1 makes 1.55, so the callback is due at about 1.5 seconds.
    advance(0.1 + 0.4);
    EXPECT_TRUE(calls.empty());
    advance(0.1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], json(3));
    EXPECT_FALSE(top<TopicView>());
    // A timer left running would call a second time during this wait.
    advance(5);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TopicViewTest, NothingToTapStillCallsBackExactlyOnce) {
    struct Case {
        const char* what;
        std::optional<json> list;
        double at;  // when cb comes
        int right;
    };
    json twoRight = json::array({question("a", 1, {1, 1, 2})});
    // Closing takes 0.5 seconds, and a question without options adds one second before it is
    // passed over: 0.5 for no questions, 1.0 + 0.5 = 1.5 for one such question. In the last case
    // the tap falls after the first second, and the usual 1.5 follow.
    std::vector<Case> cases = {
        {"empty list", json::array(), 0.5, 0},
        {"no data", std::nullopt, 0.5, 0},
        {"data that is no list", json::object(), 0.5, 0},
        {"a question without options", json::array({{{"topicText", "无选项"}, {"answer", 1}}}), 1.5, 0},
        {"an empty options list then one answered",
         json::array({{{"topicText", "空"}, {"options", json::array()}}, question("b", 1, {1, 2})}),
         1.0 + 1.5, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        open(c.list ? &*c.list : nullptr);
        double t = 0;
        // Only the last case has something to tap. At 1.05 seconds its second question is up, and
        // the time left becomes 2.5 - 1.05 = 1.45, counted from the tap.
        if (c.right) {
            advance(1.05);
            t = 1.05;
            ASSERT_TRUE(answer(0));
            c.at -= t;
        }
        // Nothing may arrive until 0.05 seconds before the due time, and exactly one call until
        // 0.05 after it.
        advance(c.at - 0.05);
        EXPECT_TRUE(calls.empty());
        advance(0.1);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], json(c.right));
        EXPECT_FALSE(top<TopicView>());
    }
    // two options equal to the answer are both right
    open(&twoRight);
    ASSERT_TRUE(answer(1));
    advance(1.6);
    EXPECT_EQ(calls.back(), json(1));
    // no callback: the dialog still closes after the last question
    json one = json::array({question("c", 1, {1, 2})});
    open(&one, false);
    EXPECT_EQ(counter(), "1/1");
    ASSERT_TRUE(answer(1));
    advance(1.6);
    EXPECT_FALSE(top<TopicView>());
}

TEST_F(TopicViewTest, RemovedEarlyItCallsNothing) {
    json one = json::array({question("c", 1, {1, 2})});
    auto dialog = open(&one);
    ASSERT_TRUE(answer(0));
    dialog->removeFromParent();
    // Gives up the test's own reference too, while the end of the quiz is still pending. It would
    // come 1.5 seconds after the answer, well within the wait that follows.
    dialog.reset();
    advance(3);
    EXPECT_TRUE(calls.empty());
}

TEST_F(TopicViewTest, Screenshot) {
    json q = question("小明有3个苹果，又买了5个，一共有几个苹果？", 2, {1, 2, 3, 4});
    const char* contents[] = {"6个", "8个", "9个", "15个"};
    // Replaces the words on the option buttons; the codes that decide right or wrong stay as they
    // are.
    for (int i = 0; i < 4; ++i) q["options"][i]["content"] = contents[i];
    json list = json::array({q, question("下一题", 1, {1, 2})});
    open(&list);
    advance(0.2);
    ASSERT_TRUE(answer(1));
    advance(0.2);
    screenshot("battle_question.png");
    // The counter still reads 1/2, because only 0.2 seconds have passed since the answer.
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"1/2", "小明有3个苹果，又买了5个，一共有几个苹果？",
                                                        "6个", "8个", "9个", "15个"}));
}

}  // namespace
