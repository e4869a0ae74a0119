/*
 * Drives a button with injected touches and checks which events it reports, how it looks and what
 * passes through to the layer below. The fixture stacks a holder containing the button over a
 * catcher; `log` records what the button hears and `caught` what the catcher hears, so the two
 * together tell who got a touch. Tables of cases cover where the finger lifts, what makes the
 * button reachable and which picture is shown, while the single tests cover swallowing, removal
 * during a click and being put back.
 */
#include "UiTest.h"

namespace uitest {
namespace {
UITEST_PRINT_CASES_BY_NAME

constexpr Vec2 kCentre{160, 180};

class WidgetTouchTest : public UiTest {
protected:
    void SetUp() override {
        // Comes first, since it creates the scene the widgets are added to.
        UiTest::SetUp();
        // Under everything: catches whatever the widgets above let through.
        catcher = Layout::create();
        catcher->setContentSize({320, 360});
        catcher->setTouchEnabled(true);
        catcher->addTouchEventListener(caught.callback());
        scene->addChild(catcher);
        // Added after the catcher and so above it: the button inside is offered a touch first.
        holder = Layout::create();
        holder->setContentSize({320, 360});
        scene->addChild(holder);
        button = Button::create();
        button->setContentSize({100, 40});  // 110..210 x 160..200
        button->setPosition(kCentre);
        button->addTouchEventListener(log.callback());
        button->addClickEventListener([this](Widget*) { ++clicks; });
        holder->addChild(button);
    }
    LayoutPtr catcher, holder;
    ButtonPtr button;
    // The callbacks point into these members, so they must live as long as the widgets can be
    // touched; the base TearDown resets the director before they are destroyed.
    EventLog log, caught;
    int clicks = 0;
};

struct ReleaseCase {
    const char* name;
    std::vector<Vec2> moves;
    Vec2 release;
    // Applies both to the look after `moves` and to the lift, so the last move and `release` must
    // lie on the same side of the button's edge. With the right edge at x = 210, 200 is on the
    // button and 211 is off it.
    bool onButton;
};

class ButtonRelease : public WidgetTouchTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ButtonRelease, EndsOnlyWhenLiftedOnTheButton) {
    const auto& c = GetParam();
    touch(TouchPhase::Began, kCentre);
    EXPECT_TRUE(button->isHighlighted());
    for (Vec2 m : c.moves) touch(TouchPhase::Moved, m);
    EXPECT_EQ(button->isHighlighted(), c.onButton) << "the pressed look follows the finger";
    touch(TouchPhase::Ended, c.release);
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.front(), TouchEventType::Began);
    EXPECT_EQ(log.last(), c.onButton ? TouchEventType::Ended : TouchEventType::Canceled);
    EXPECT_EQ(clicks, c.onButton ? 1 : 0);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(caught.events.empty()) << "a button swallows what it claims";
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonRelease,
                         ::testing::Values(ReleaseCase{"on", {}, kCentre, true},
                                           ReleaseCase{"slid_within", {{200, 195}}, {200, 195}, true},
                                           ReleaseCase{"away", {{160, 250}}, {160, 250}, false},
                                           ReleaseCase{
                                               "off_and_back", {{300, 300}, {165, 182}}, {165, 182}, true},
                                           ReleaseCase{"just_past_edge", {{211, 180}}, {211, 180}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClaimCase {
    const char* name;
    std::function<void(Layout& holder, Button& button)> setup;
    Vec2 at;
    // True when the button gets the Began of a tap at `at`; otherwise the catcher must get it.
    bool claims;
};

class ButtonClaim : public WidgetTouchTest, public ::testing::WithParamInterface<ClaimCase> {};

void clipHolder(Layout& holder, Button& button) {
    // The holder clips to 110..150 x 160..200: only the button's left part can be touched.
    holder.setContentSize({40, 40});
    holder.setPosition(110, 160);
    holder.setClippingEnabled(true);
    // Local (50, 20) in a holder at (110, 160) is again (160, 180), so the button still spans
    // 110..210 and a tap at x = 180 misses only because of the clip.
    button.setPosition(50, 20);
}

TEST_P(ButtonClaim, ClaimsOnlyWhenSeenAndReachable) {
    const auto& c = GetParam();
    c.setup(*holder, *button);
    tap(c.at);
    EXPECT_EQ(log.has(TouchEventType::Began), c.claims);
    EXPECT_EQ(caught.has(TouchEventType::Began), !c.claims) << "an unclaimed touch goes on below";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClaim,
    ::testing::Values(
        ClaimCase{"plain", [](Layout&, Button&) {}, kCentre, true},
        ClaimCase{"hidden", [](Layout&, Button& b) { b.setVisible(false); }, kCentre, false},
        ClaimCase{"parent_hidden", [](Layout& h, Button&) { h.setVisible(false); }, kCentre, false},
        ClaimCase{"disabled", [](Layout&, Button& b) { b.setEnabled(false); }, kCentre, false},
        ClaimCase{"touch_off", [](Layout&, Button& b) { b.setTouchEnabled(false); }, kCentre, false},
        ClaimCase{"inside_clip", clipHolder, {130, 180}, true},
        ClaimCase{"clipped_off", clipHolder, {180, 180}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTouchTest, ALetThroughTouchAlsoReachesWhatLiesBelow) {
    for (bool swallow : {true, false}) {
        // Both logs start empty in each round, or events of the first round could decide the
        // second.
        log.events.clear();
        caught.events.clear();
        button->setSwallowTouches(swallow);
        tap(kCentre);
        EXPECT_EQ(log.last(), TouchEventType::Ended);
        EXPECT_EQ(caught.has(TouchEventType::Ended), !swallow) << "swallow " << swallow;
    }
}

TEST_F(WidgetTouchTest, AButtonThatRemovesItselfOnClickLeavesTouchesWorking) {
    // Takes the place of the listener from SetUp: with both kept, one tap would count 2.
    button->addClickEventListener([this](Widget* w) {
        ++clicks;
        w->removeFromParent();
    });
    tap(kCentre);
    EXPECT_EQ(clicks, 1);
    // The fixture's own pointer keeps the button alive after it leaves the tree, so it can still
    // be asked for its parent.
    EXPECT_EQ(button->getParent(), nullptr);
    advance(0.1);
    tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(caught.has(TouchEventType::Ended));
}

TEST_F(WidgetTouchTest, AWidgetPutBackAfterCleanupTakesTouchesAgain) {
    button->removeFromParent(true);
    advance(0.1);
    // Nothing is set up again here, so the button's position, listener and touch setting have to
    // survive the cleanup.
    holder->addChild(button);
    tap(kCentre);
    EXPECT_EQ(log.last(), TouchEventType::Ended);
    EXPECT_TRUE(caught.events.empty());
}

struct LookCase {
    const char* name;
    bool pressedPicture, disabledPicture;
    std::function<void(Button&)> state;
    bool hold;
    const char* shows;
    // True when the normal picture has to stand in for a missing disabled one, or when the node
    // itself is greyed; a disabled button that has d.png shows it without the grey.
    bool grey;
};

class ButtonLook : public WidgetTouchTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ButtonLook, ShowsThePictureOfItsState) {
    const auto& c = GetParam();
    // The files do not exist: the button still knows which picture it means, and keeps its size.
    button->loadTextures("n.png", c.pressedPicture ? "p.png" : "", c.disabledPicture ? "d.png" : "");
    EXPECT_EQ(button->getContentSize(), Size(100, 40));
    c.state(*button);
    if (c.hold) touch(TouchPhase::Began, kCentre);
    EXPECT_EQ(button->currentPicture().name, c.shows);
    EXPECT_EQ(button->isDrawnGrey(), c.grey);
    // Lifts the finger so that the press does not outlast the case.
    if (c.hold) touch(TouchPhase::Ended, kCentre);
}

auto nothing = [](Button&) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonLook,
    ::testing::Values(
        LookCase{"idle", true, true, nothing, false, "n.png", false},
        LookCase{"held", true, true, nothing, true, "p.png", false},
        LookCase{"held_without_pressed", false, true, nothing, true, "n.png", false},
        LookCase{"disabled", true, true, [](Button& b) { b.setEnabled(false); }, false, "d.png", false},
        LookCase{"disabled_without_picture", true, false, [](Button& b) { b.setEnabled(false); }, false,
                 "n.png", true},
        LookCase{"not_bright", true, true, [](Button& b) { b.setBright(false); }, false, "d.png", false},
        LookCase{"greyed_node", true, true, [](Button& b) { b.setGrey(true); }, false, "n.png", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uitest
