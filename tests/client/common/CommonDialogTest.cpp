/*
 * Opens CommonDialog inside a booted client, taps its buttons and checks the texts shown, the
 * callbacks run and the removal from the tree. Nearly every test hangs the dialog under an
 * OpenerView through openChild, which configures it before adding it, so the settings are in place
 * when it enters the scene. Callbacks append to the shared `events` list, and the order of that
 * list is what the button tests compare. One test goes through UIHelp's layer stack instead, where
 * the dialog is shown first and configured afterwards.
 */
#include <optional>

#include "DialogTest.h"
#include "app/views/common/CommonDialog.h"

using dialogtest::DialogTest;
using dialogtest::OpenerView;

namespace {

class CommonDialogTest : public DialogTest {
protected:
    void SetUp() override {
        // The base boots the client and gets past the login, so it has to run before any view is
        // shown.
        DialogTest::SetUp();
        opener = UIHelp::getInstance()->showLayer<OpenerView>();
    }
    template <class Configure>
    std::shared_ptr<CommonDialog> ask(Configure configure) {
        return opener->openChild<CommonDialog>(configure);
    }
    std::shared_ptr<CommonDialog> ask() {
        return ask([](CommonDialog&) {});
    }
    // Records each callback and the dialog's removal, in the order they happen.
    void record(CommonDialog& d) {
        d.setConfirmCallBack([this] { events.push_back("confirm"); });
        d.setCancelCallBack([this] { events.push_back("cancel"); });
        // The parent is read at the moment of the call. A dialog that detached itself first would
        // log "close after removal", so the comparisons below also fix that closing is reported
        // before the removal.
        d.setCloseCallBack([this, &d] { events.push_back(d.getParent() ? "close" : "close after removal"); });
        d.addEventListener([this](stage::NodeEvent e) {
            // Other node events are ignored, so opening a dialog leaves the list empty.
            if (e == stage::NodeEvent::Exit) events.push_back("removed");
        });
    }
    std::shared_ptr<OpenerView> opener;
    std::vector<std::string> events;
};

TEST_F(CommonDialogTest, PlainModeShowsOnlyNonEmptyTexts) {
    struct Case {
        const char* what;
        // Absent and empty are separate inputs, though neither may show up among the texts.
        std::optional<std::string> title, content;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"empty title: the content alone", "", "是否退出游戏?", {"是否退出游戏?"}},
        {"title and content", "提示", "材料不足，是否前往获取", {"提示", "材料不足，是否前往获取"}},
        {"absent content", "提示", std::nullopt, {"提示"}},
        {"nothing at all", std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = ask([&](CommonDialog& d) { d.setNormal(c.title, c.content); });
        // textsUnder skips hidden nodes and empty strings, so a label counts only if it is visible
        // and has words. The order is drawing order, which puts the title before the content.
        EXPECT_EQ(textsUnder(d), c.shown);
        EXPECT_FALSE(d->scrollView->isVisible());
        EXPECT_TRUE(d->btn_confirm->isVisible() && d->btn_cancel->isVisible() && d->btn_close->isVisible());
        // Taken off by hand, since no button is tapped here and the next case opens its own dialog
        // under the same opener.
        d->removeFromParent();
    }
}

TEST_F(CommonDialogTest, ANewDialogShowsItsPanelAndButtonsAlone) {
    auto d = ask();
    EXPECT_TRUE(textsUnder(d).empty());
    EXPECT_FALSE(d->scrollView->isVisible());
    EXPECT_FALSE(d->labelTitle->isVisible());
    EXPECT_FALSE(d->labelContent->isVisible());
}

TEST_F(CommonDialogTest, ScrollModeWinsOnceSet) {
    struct Case {
        const char* what;
        std::function<void(CommonDialog&)> setup;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"an empty content still switches", [](CommonDialog& d) { d.setScrollText("", ""); }, {}},
        {"plain texts set afterwards are not seen",
         [](CommonDialog& d) {
             d.setScrollText("玩法说明", "每天可抽取一次");
             d.setNormal("提示", "不会出现");
         },
         {"玩法说明", "每天可抽取一次"}},
        {"plain texts shown before give way",
         [](CommonDialog& d) {
             d.setNormal("提示", "先前的内容");
             d.setScrollText("规则", "新的内容");
         },
         {"规则", "新的内容"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = ask(c.setup);
        // The mode is checked apart from the texts: with two empty strings nothing is shown in
        // either mode, and only the flag and the visible scroll view tell them apart.
        EXPECT_TRUE(d->isScrollMode());
        EXPECT_TRUE(d->scrollView->isVisible());
        EXPECT_FALSE(d->scrollView->isScrollBarEnabled());
        EXPECT_EQ(textsUnder(d), c.shown);
        d->removeFromParent();
    }
}

TEST_F(CommonDialogTest, ScrollTextHangsInAFixedContent) {
    std::string longText;
    for (int i = 0; i < 12; ++i) longText += "第" + std::to_string(i + 1) + "条：每天可以挑战三次。\n";
    auto d = ask([&](CommonDialog& d) { d.setScrollText("规则说明", longText); });
    EXPECT_EQ(d->scrollView->getContentSize(), (stage::Size{260, 139}));
    // The content is as wide as the window, so it moves up and down only: 300 against 139 leaves
    // 161 units to scroll.
    EXPECT_EQ(d->scrollView->getInnerContainerSize(), (stage::Size{260, 300}));
    EXPECT_EQ(d->labelMultilineContent->getString(), longText);
    EXPECT_EQ(d->labelMultilineContent->getParent(), d->scrollView->getInnerContainer().get());
    // The title sits above the text, both inside the scrolling content.
    EXPECT_GT(d->labelMultilineTitle->getPositionY(), d->labelMultilineContent->getPositionY());
}

TEST_F(CommonDialogTest, EachButtonRunsItsCallbackThenCloseThenLeaves) {
    struct Case {
        const char* button;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"btn_confirm", {"confirm", "close", "removed"}},
        {"btn_cancel", {"cancel", "close", "removed"}},
        {"btn_close", {"close", "removed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        events.clear();
        // Both logs start empty for each case, so the events and the single click sound below
        // belong to this tap alone.
        recorder->clear();
        auto d = ask([&](CommonDialog& d) {
            d.setNormal("", "是否退出游戏?");
            record(d);
        });
        // A tap that misses ends the test here, because the checks below would then say nothing
        // about the button.
        ASSERT_TRUE(tapNode(d->getRootNode()->findByName(c.button)));
        EXPECT_EQ(events, c.events);
        // `d` still owns the dialog, so its parent can be read after the removal. Only the dialog
        // leaves; the opener keeps running.
        EXPECT_EQ(d->getParent(), nullptr);
        EXPECT_TRUE(opener->isRunning());
        EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"sound/click.mp3"});
    }
}

// Callbacks are optional: a button without one must still take the dialog off the screen.
TEST_F(CommonDialogTest, WithoutCallbacksEveryButtonOnlyCloses) {
    for (const char* button : {"btn_confirm", "btn_cancel", "btn_close"}) {
        SCOPED_TRACE(button);
        auto d = ask();
        ASSERT_TRUE(tapNode(d->getRootNode()->findByName(button)));
        EXPECT_EQ(d->getParent(), nullptr);
    }
}

TEST_F(CommonDialogTest, LaterCallbackReplacesEarlier) {
    auto d = ask([&](CommonDialog& d) {
        d.setConfirmCallBack([this] { events.push_back("first"); });
        d.setConfirmCallBack([this] { events.push_back("second"); });
    });
    // A setter keeps one callback and not a list, so a single tap yields "second" and nothing of
    // the first.
    tapNode(d->btn_confirm);
    EXPECT_EQ(events, std::vector<std::string>{"second"});
}

TEST_F(CommonDialogTest, OneButtonFormLeavesConfirmAloneInTheMiddle) {
    auto d = ask([&](CommonDialog& d) {
        d.setNormal("", "用户已被切换\n请重新登录!");
        record(d);
        d.setOneBtn();
    });
    EXPECT_FALSE(d->btn_close->isVisible());
    EXPECT_FALSE(d->btn_cancel->isVisible());
    EXPECT_TRUE(d->btn_confirm->isVisible());
    EXPECT_FLOAT_EQ(d->btn_confirm->getPositionX(), 160);
    // These taps go by position and not by node, so they land where the hidden buttons lie, and a
    // button still listening there would leave an event.
    tapAt(middleOf(d->btn_close));  // hidden buttons take no taps
    tapAt(middleOf(d->btn_cancel));
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(tapNode(d->btn_confirm));
    EXPECT_EQ(events, (std::vector<std::string>{"confirm", "close", "removed"}));
}

TEST_F(CommonDialogTest, PopsOpenAndTakesAClickAtOnce) {
    auto d = ask([&](CommonDialog& d) { record(d); });
    auto bg = d->getRootNode()->getChildByName("bg");
    // Read before any time passes. Only the panel is scaled, starting at 0.7, while the root keeps
    // its full size.
    EXPECT_FLOAT_EQ(bg->getScale(), 0.7f);
    EXPECT_FLOAT_EQ(d->getRootNode()->getScale(), 1);
    advance(0.25);
    // Midway only a lower bound is checked; after 0.25 + 0.3 = 0.55 seconds the panel has to rest
    // at exactly 1.
    EXPECT_GT(bg->getScale(), 0.7f);
    advance(0.3);
    EXPECT_FLOAT_EQ(bg->getScale(), 1);

    // A dialog's cool-down starts with the dialog: its first click passes even within the second in
    // which the opener's last click was accepted.
    opener->click_cd = director().wallSeconds();
    auto second = ask([&](CommonDialog& d) { record(d); });
    // The first dialog is still open and records into the same list, so an event from it would
    // show up in the comparison too.
    events.clear();
    // No time has advanced since the opening, so the click has to count while the panel is still
    // at its starting scale.
    tapNode(second->btn_confirm);
    EXPECT_EQ(events, (std::vector<std::string>{"confirm", "close", "removed"}));
}

TEST_F(CommonDialogTest, ChildDialogGoesSilentlyWithItsOpener) {
    // The callbacks are set one by one instead of with record, whose Exit listener would add
    // "removed" to a list that has to stay empty.
    auto d = ask([&](CommonDialog& d) {
        d.setNormal("", "材料不足，是否前往获取");
        d.setConfirmCallBack([this] { events.push_back("confirm"); });
        d.setCancelCallBack([this] { events.push_back("cancel"); });
        d.setCloseCallBack([this] { events.push_back("close"); });
    });
    EXPECT_EQ(UIHelp::getInstance()->shownViews().size(), 1u);  // the opener alone
    // The position is taken while the dialog is still in the tree, for the tap after its removal.
    auto confirmAt = middleOf(d->btn_confirm);
    opener->removeFromParent();
    EXPECT_FALSE(d->isRunning());
    // Gives anything delayed a second to fire before the list is checked.
    advance(1);
    tapAt(confirmAt);
    EXPECT_TRUE(events.empty());
    // Nothing the dialog held keeps the opener alive any longer.
    EXPECT_FALSE(d->confirmCb || d->cancelCb || d->closeCb);
}

TEST_F(CommonDialogTest, ThroughTheLayerStackItIsListedUntilItCloses) {
    auto d = UIHelp::getInstance()->showLayer<CommonDialog>();
    // Here the dialog is already in the scene, so the setters have to take effect on a running
    // dialog as well.
    d->setNormal("", "用户已被切换\n请重新登录!");
    d->setOneBtn();
    d->setConfirmCallBack([this] { events.push_back("confirm"); });
    EXPECT_EQ(d->getLocalZOrder(), LayerZIndex::Layer);
    auto shown = UIHelp::getInstance()->shownViews();
    // The opener and the dialog. The count is asserted because back() is read next.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back(), d);
    tapNode(d->btn_confirm);
    EXPECT_EQ(events, std::vector<std::string>{"confirm"});
    EXPECT_EQ(UIHelp::getInstance()->shownViews().size(), 1u);
}

TEST_F(CommonDialogTest, Screenshots) {
    auto plain = ask([](CommonDialog& d) { d.setNormal("", "材料不足，是否前往获取"); });
    // Longer than the 0.55 seconds by which the panel has reached full size, so the picture shows
    // it at rest.
    advance(0.6);
    screenshot("common_dialog_plain.png");
    EXPECT_EQ(visibleTexts(), std::vector<std::string>{"材料不足，是否前往获取"});
    EXPECT_TRUE(onScreen(plain->btn_confirm));
    EXPECT_TRUE(onScreen(plain->btn_cancel));
    plain->removeFromParent();

    auto notice = ask([](CommonDialog& d) {
        d.setNormal("", "用户已被切换\n请重新登录!");
        d.setOneBtn();
    });
    advance(0.6);
    screenshot("common_dialog_one_button.png");
    EXPECT_EQ(visibleTexts(), std::vector<std::string>{"用户已被切换\n请重新登录!"});
    EXPECT_TRUE(onScreen(notice->btn_confirm));
    EXPECT_FALSE(onScreen(notice->btn_cancel));
    notice->removeFromParent();

    auto rules = ask([](CommonDialog& d) {
        d.setScrollText("玩法说明",
                        "1.每天可免费抽一次盲盒。\n2.抽到的物品会放入背包。\n3.会员每天可多抽一次。\n"
                        "4.活动时间以公告为准。");
    });
    advance(0.6);
    screenshot("common_dialog_scroll.png");
    auto texts = visibleTexts();
    // Asserted, not just expected, because both entries are indexed below.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "玩法说明");
    // Only the part before the first line break is compared, that is the first of the four rules.
    EXPECT_EQ(texts[1].substr(0, texts[1].find('\n')), "1.每天可免费抽一次盲盒。");
    EXPECT_TRUE(rules->isScrollMode());
}

}  // namespace
