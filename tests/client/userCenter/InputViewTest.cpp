/*
 * Types on the keypad through its nodes and checks the text it hands back. The keypad starts from
 * a given text, digits append to it, delete takes the last one off, OK passes the result to the
 * callback and closes, and back closes without a call. The callback writes into calls and
 * received, which the tests compare with the expected text. The keypad hangs below an opener view
 * and leaves the stage with it.
 */
#include <optional>

#include "AccountFixture.h"
#include "app/views/common/InputView.h"
#include "stage/Director.h"
#include "stage/Touch.h"

using namespace accounttest;

namespace {

// Stands for the screen that opens the keypad.
class Opener : public ViewBase {
public:
    static std::shared_ptr<Opener> create(ViewArgs a = {}) { return build<Opener>(std::move(a)); }
};

class InputViewTest : public AccountFixture {
protected:
    // Adds the keypad as a child of a fresh opener instead of showing it as a layer, so removing
    // the opener removes both. The counters are left alone here; a test that opens the keypad
    // repeatedly has to reset them itself.
    std::shared_ptr<InputView> open(const std::string& text, bool withCallback = true) {
        opener = UIHelp::getInstance()->showLayer<Opener>();
        keypad = InputView::createWithText(text);
        if (withCallback)
            keypad->setCallback([this](const std::string& t) {
                ++calls;
                received = t;
            });
        opener->addChild(keypad);
        advance(0.2);  // the slide-in
        return keypad;
    }
    // The node names mislead: btn_close is the delete key, while btn_back is the one that leaves
    // the keypad. Any other name is taken as a digit, so "7" finds Panel/btn7.
    stage::NodePtr key(const std::string& name) {
        if (name == "del") return in(keypad, "Panel/btn_close");
        if (name == "back") return in(keypad, "Panel/btn_back");
        if (name == "ok") return in(keypad, "Panel/top/btn_ok");
        return in(keypad, "Panel/btn" + name);
    }
    std::size_t clicks() const {
        std::size_t n = 0;
        for (auto& s : soundsPlayed()) n += s == "sound/click.mp3";
        return n;
    }
    // The test's own pointer outlives the closing, so the parent tells whether the keypad is still
    // up.
    bool keypadOpen() const { return keypad && keypad->getParent() != nullptr; }

    std::shared_ptr<Opener> opener;
    std::shared_ptr<InputView> keypad;
    int calls = 0;
    // Empty until the callback runs, which keeps "closed without a call" apart from "handed back
    // an empty string".
    std::optional<std::string> received;
};

TEST_F(InputViewTest, KeySequencesHandBackExactlyWhatWasTyped) {
    struct Case {
        std::string start;
        std::vector<std::string> keys;
        std::optional<std::string> handed;  // none: closed without calling back
        std::string shownBeforeLastKey;
    } cases[] = {
        {"", {"del", "ok"}, "", ""},                        // delete on empty changes nothing
        {"", {"ok"}, "", ""},                               // OK on empty hands back the empty string
        {"42", {"ok"}, "42", "42"},                         // OK first hands back the start unchanged
        {"42", {"del", "del", "ok"}, "", ""},               // all deleted
        {"", {"0", "0", "7", "ok"}, "007", "007"},          // leading zeros stay
        {"5", {"3", "3", "ok"}, "533", "533"},              // quick taps on one key both count
        {"12", {"9", "back"}, std::nullopt, "129"},         // back discards
        {"1", {"del", "del", "4", "8", "ok"}, "48", "48"},  // a shorter text replaces the start
        {"", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "ok"}, "1234567890", "1234567890"},
    };
    // With start "1" and keys del, del, 4, 8, ok the text goes "1", "", "", "4", "48": the second
    // delete finds nothing to remove, and OK hands back "48".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start + " + " + std::to_string(c.keys.size()) + " keys");
        calls = 0;
        received.reset();
        // Drops the sounds of earlier rounds, so clicks() counts this round's keys alone.
        recorder->clear();
        open(c.start);
        EXPECT_EQ(textOf(in(keypad, "Panel/top/txt_num")), c.start);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // The display is compared before the last key, because that key closes the keypad.
            if (i + 1 == c.keys.size()) {
                EXPECT_EQ(textOf(in(keypad, "Panel/top/txt_num")), c.shownBeforeLastKey);
            }
            ASSERT_TRUE(tapNode(key(c.keys[i]))) << c.keys[i];
        }
        EXPECT_EQ(clicks(), c.keys.size()) << "every key plays the click, without a cool-down";
        EXPECT_EQ(calls, c.handed ? 1 : 0);
        EXPECT_EQ(received, c.handed);
        advance(0.1);
        EXPECT_FALSE(keypadOpen());
        // The opener stays on stage when its keypad closes, so it is removed here before the next
        // round shows another.
        opener->removeFromParent();
    }
}

TEST_F(InputViewTest, DigitKeysCarryTheirTagsAndPressesDoNotScale) {
    open("");
    // A digit's tag is 101 plus its value: key 0 carries 101 and key 9 carries 110.
    for (int n = 0; n <= 9; ++n) EXPECT_EQ(key(std::to_string(n))->getTag(), 101 + n);
    auto k = key("5");
    auto size = k->getContentSize();
    // Began without Ended keeps the key held down, so the scale is read in the middle of the
    // press. The point is the key's centre, converted because touches are injected in world
    // coordinates.
    director().injectTouch(stage::TouchPhase::Began,
                           k->convertToWorldSpace({size.width / 2, size.height / 2}));
    EXPECT_FLOAT_EQ(k->getScale(), 1);
    director().injectTouch(stage::TouchPhase::Ended,
                           k->convertToWorldSpace({size.width / 2, size.height / 2}));
    EXPECT_EQ(keypad->getText(), "5");
}

TEST_F(InputViewTest, APressThatSlidesOffItsKeyDoesNothing) {
    open("1");
    recorder->clear();
    auto k = key("7");
    auto size = k->getContentSize();
    director().injectTouch(stage::TouchPhase::Began,
                           k->convertToWorldSpace({size.width / 2, size.height / 2}));
    // Three key widths from the left edge lies outside the key. Neither the key pressed nor
    // whatever lies under the release point may type, so the text stays "1".
    director().injectTouch(stage::TouchPhase::Moved,
                           k->convertToWorldSpace({size.width * 3, size.height / 2}));
    director().injectTouch(stage::TouchPhase::Ended,
                           k->convertToWorldSpace({size.width * 3, size.height / 2}));
    EXPECT_EQ(keypad->getText(), "1");
    EXPECT_EQ(clicks(), 0u);
    ASSERT_TRUE(tapNode(key("ok")));
    EXPECT_EQ(received, "1");
}

TEST_F(InputViewTest, OkWithoutACallbackOnlyCloses) {
    open("3", false);
    ASSERT_TRUE(tapNode(key("ok")));
    advance(0.1);
    EXPECT_FALSE(keypadOpen());
    EXPECT_TRUE(opener->getParent());
}

TEST_F(InputViewTest, ClosingTheOpenerTakesTheKeypadWithItAndNeverCallsBack) {
    open("12");
    ASSERT_TRUE(tapNode(key("4")));
    // The text is "124" by now and is dropped with the opener; no OK was tapped, so nothing is
    // handed back.
    opener->removeFromParent();
    advance(0.1);
    EXPECT_FALSE(find("InputView"));
    EXPECT_EQ(calls, 0);
}

}  // namespace
