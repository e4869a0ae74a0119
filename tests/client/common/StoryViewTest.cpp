/*
 * Checks that StoryView slides in from the right, holds on to touches above other views and leaves
 * together with its opener, without showing any words. It is shown both as a layer of its own and
 * as a child of an OpenerView, and time has to advance before the slide has ended.
 */
#include "DialogTest.h"
#include "app/views/common/StoryView.h"
#include "stage/ui/Layout.h"

using dialogtest::DialogTest;
using dialogtest::OpenerView;

namespace {

class StoryViewTest : public DialogTest {};

TEST_F(StoryViewTest, SlidesInOverADimmedBackdropAndFillsNothingIn) {
    auto v = UIHelp::getInstance()->showLayer<StoryView>();
    EXPECT_FLOAT_EQ(v->getRootNode()->getPositionX(), director().getVisibleSize().width);
    // The root starts one visible width to the right, so reaching 0 here means the slide takes at
    // most 0.16 seconds.
    advance(0.16);
    EXPECT_FLOAT_EQ(v->getRootNode()->getPositionX(), 0);
    auto backdrop = std::dynamic_pointer_cast<stage::ui::Layout>(v->bg);
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop, v->getRootNode()->getChildByName("bg"));
    EXPECT_TRUE(backdrop->isTouchEnabled());
    // Two nodes share the name "bg": the backdrop under the root and this hidden child inside it.
    EXPECT_FALSE(backdrop->getChildByName("bg")->isVisible());  // the place for a story background
    EXPECT_TRUE(textsUnder(v).empty());
    for (const char* path : {"panel1/img_left", "panel1/img_right", "panel1/content/txt", "panel2/txt"})
        EXPECT_TRUE(v->getRootNode()->findPath(path)) << path;
    EXPECT_FALSE(v->btn_close);
    EXPECT_TRUE(soundsPlayed().empty());
}

TEST_F(StoryViewTest, TakesEveryTouchAndOnlyItsCloseButtonWouldCloseIt) {
    auto below = UIHelp::getInstance()->showLayer<OpenerView>();
    auto v = UIHelp::getInstance()->showLayer<StoryView>();
    advance(0.2);
    // The points lie far apart, so touches away from the middle are covered too.
    for (stage::Vec2 p : {stage::Vec2{160, 180}, stage::Vec2{10, 10}, stage::Vec2{300, 340}}) tapAt(p);
    EXPECT_TRUE(v->isRunning());
    // Called directly with a node that is not the close button; the view has to stay open.
    v->onClicked(v->getRootNode()->findPath("panel1/content").get(), 0);
    EXPECT_TRUE(v->isRunning());
    EXPECT_EQ(UIHelp::getInstance()->shownViews().back(), v);
}

TEST_F(StoryViewTest, AsAChildItGoesWithItsOpener) {
    auto opener = UIHelp::getInstance()->showLayer<OpenerView>();
    auto v = opener->openChild<StoryView>([](StoryView&) {});
    EXPECT_TRUE(v->isRunning());
    // Only the opener is listed: a view added as a child does not enter the layer list.
    EXPECT_EQ(UIHelp::getInstance()->shownViews().size(), 1u);
    opener->removeFromParent();
    EXPECT_FALSE(v->isRunning());
}

TEST_F(StoryViewTest, Screenshot) {
    auto v = UIHelp::getInstance()->showLayer<StoryView>();
    // Past the 0.16 seconds of the slide, so the picture shows the view in its final place.
    advance(0.2);
    screenshot("story_dialog.png");
    // Nothing filled in yet: the panel of the story's text over the backdrop, and no words.
    EXPECT_TRUE(visibleTexts().empty());
    EXPECT_TRUE(onScreen(v->bg));
    EXPECT_TRUE(onScreen(v->getRootNode()->findPath("panel1/content")));
}

}  // namespace
