/*
 * Checks when label, text and button title pixels are made, using the running count from
 * font::renderedTexts and the frames drawn. Setters may change a node many times, and its size
 * must be right at once, yet the count moves only when drawnAlone puts the node on screen and
 * renders a frame. Later tests change a text already drawn, and draw equal texts from separate
 * labels to see when an earlier picture is used again. Since the count only matters as a
 * difference, it is read just before the step under test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stage/Font.h"
#include "stage/Label.h"
#include "stage/ui/Button.h"
#include "stage/ui/Text.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

constexpr Size kHolder{240, 200};
constexpr Vec2 kMiddle{120, 100};
// Chinese without spaces followed by English words, long enough to wrap at the widths used below.
const std::string kLong = "宠物们每天都要学习新的知识 and then go out on a trip together";

font::TextStyle style(float size, int wrapWidth = 0, HAlign align = HAlign::Left, int outline = 0) {
    font::TextStyle s;
    s.size = size;
    s.wrapWidth = wrapWidth;
    s.align = align;
    s.outline = outline;
    return s;
}

// Unlike a cast to whole numbers, this keeps six decimals, so a size off by a fraction of a pixel
// fails the comparison.
std::string shown(Size s) {
    return std::to_string(s.width) + " x " + std::to_string(s.height);
}

class TextRenderingTest : public StageTest {
protected:
    // The last frame, after drawing `node` alone in the middle of an opaque holder.
    std::vector<std::uint32_t> drawnAlone(const NodePtr& node) {
        // A node may be drawn twice, as the changed label below is, and then still hangs in its
        // earlier holder; it has to leave that one before it joins the new one.
        node->removeFromParent();
        auto holder = freshHolder(kHolder, false);
        node->setPosition(kMiddle);
        holder->addChild(node);
        render();
        return frame();
    }
};

// The nodes come from functions rather than being stored, so that they are built inside the loop,
// after the count has been read.
struct Case {
    const char* name;
    // Reaches the final text through the setters a screen calls, rows and templates included.
    std::function<NodePtr()> changed;
    // The same final text made at once.
    std::function<NodePtr()> fresh;
    // Labels, texts and buttons report their text's size through different calls. The casts behind
    // this are unchecked, so it must match the type that both functions above return.
    std::function<Size(const NodePtr&)> textSize;
    std::string text;
    font::TextStyle style;
};

TEST_F(TextRenderingTest, TextIsMeasuredAtOnceAndRenderedOnlyWhenDrawn) {
    auto labelSize = [](const NodePtr& n) { return std::static_pointer_cast<Label>(n)->getTextSize(); };
    auto textSize = [](const NodePtr& n) {
        return std::static_pointer_cast<ui::Text>(n)->getAutoRenderSize();
    };
    // Text and style must describe what the setters end with: an area of 160 x 120 becomes a wrap
    // width of 160, while the button's 200 x 60 sets none. Each pair of text and style must also
    // differ from those of the other cases, because a text drawn lately is not rendered again and
    // the count would then stay put.
    const std::vector<Case> cases = {
        {"a label changed many times",
         [] {
             auto l = Label::create("first", 20);
             l->setString("第二行文字");
             l->setFontSize(26);
             l->enableOutline({0, 0, 0, 255}, 2);
             l->setString("final 文字");
             return l;
         },
         [] {
             auto l = Label::create("final 文字", 26);
             l->enableOutline({0, 0, 0, 255}, 2);
             return l;
         },
         labelSize, "final 文字", style(26, 0, HAlign::Left, 2)},
        {"a label wrapped in a box",
         [] {
             auto l = Label::create("short", 16);
             Label::Changes once(*l);
             l->setDimensions({150, 0});
             l->setHorizontalAlignment(HAlign::Center);
             l->setString(kLong);
             return l;
         },
         [] {
             auto l = Label::create(kLong, 16);
             l->setDimensions({150, 0});
             l->setHorizontalAlignment(HAlign::Center);
             return l;
         },
         labelSize, kLong, style(16, 150, HAlign::Center)},
        {"a text in an area",
         [] {
             auto t = ui::Text::create("template", 18);
             t->setTextAreaSize({160, 120});
             t->setString(kLong);
             t->setTextHorizontalAlignment(HAlign::Right);
             return t;
         },
         [] {
             auto t = ui::Text::create(kLong, 18);
             t->setTextAreaSize({160, 120});
             t->setTextHorizontalAlignment(HAlign::Right);
             return t;
         },
         textSize, kLong, style(18, 160, HAlign::Right)},
        {"a cloned text given its own string",
         [] {
             auto templ = ui::Text::create("the template's text", 22);
             templ->enableOutline({200, 0, 0, 255}, 1);
             auto row = std::static_pointer_cast<ui::Text>(templ->clone());
             row->setString("row 7");
             return row;
         },
         [] {
             auto t = ui::Text::create("row 7", 22);
             t->enableOutline({200, 0, 0, 255}, 1);
             return t;
         },
         textSize, "row 7", style(22, 0, HAlign::Left, 1)},
        {"a button's title",
         [] {
             auto b = ui::Button::create();
             b->setContentSize({200, 60});
             b->setTitleText("first");
             b->setTitleFontSize(24);
             b->setTitleText("标题 title");
             return b;
         },
         [] {
             auto b = ui::Button::create();
             b->setContentSize({200, 60});
             b->setTitleFontSize(24);
             b->setTitleText("标题 title");
             return b;
         },
         [](const NodePtr& n) {
             return std::static_pointer_cast<ui::Button>(n)->getTitleRenderer()->getTextSize();
         },
         "标题 title", style(24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference goes straight through the font code, and its surface is freed here. It
        // raises the count too, so it has to come before the count is read.
        SDL_Surface* rendered = font::renderText(c.text, c.style);
        ASSERT_NE(rendered, nullptr);
        const Size exact{static_cast<float>(rendered->w), static_cast<float>(rendered->h)};
        SDL_FreeSurface(rendered);

        // From here the count may rise by one in total: not while the node is built and measured,
        // once at its first draw, and not at the second.
        const std::size_t before = font::renderedTexts();
        NodePtr node = c.changed();
        EXPECT_EQ(shown(c.textSize(node)), shown(exact)) << "the size is right before anything is drawn";
        EXPECT_EQ(font::renderedTexts(), before) << "nothing rendered until drawn";
        const auto changedFrame = drawnAlone(node);
        EXPECT_EQ(font::renderedTexts(), before + 1) << "the final text alone, once";
        render();
        EXPECT_EQ(font::renderedTexts(), before + 1) << "kept for the next frames";

        // The count is not checked for this node: its text and style equal those just drawn, so it
        // may use the same picture.
        const auto freshFrame = drawnAlone(c.fresh());
        EXPECT_TRUE(changedFrame == freshFrame) << "the same pixels as the text made at once";
        // An empty node gives the frame without text. If it matched, the equality above would only
        // have compared two blank frames.
        scene->removeAllChildren();
        EXPECT_FALSE(changedFrame == drawnAlone(Node::create())) << "the text reached the pixels";
    }
}

TEST_F(TextRenderingTest, AChangeAfterDrawingRendersAgainAtTheNextDraw) {
    auto label = Label::create("before", 20);
    // This draw gives the label a picture of its old text, which the change has to replace.
    drawnAlone(label);
    const std::size_t before = font::renderedTexts();
    label->setString("after, and longer");
    // The new size is there straight after setString, while the count shows that the pixels still
    // wait for the next draw.
    EXPECT_EQ(shown(label->getTextSize()), shown(font::measure("after, and longer", style(20))));
    EXPECT_EQ(font::renderedTexts(), before);
    const auto changed = drawnAlone(label);
    EXPECT_EQ(font::renderedTexts(), before + 1);
    EXPECT_TRUE(changed == drawnAlone(Label::create("after, and longer", 20)));
}

// A list's rows are made anew as they scroll back into view: a text shown lately is drawn from the
// picture it had, in the same style only, until many other texts have come since.
TEST_F(TextRenderingTest, ATextShownAgainIsDrawnFromItsPictureUntilManyOthersCame) {
    const auto first = drawnAlone(Label::create("学识:3560", 20));
    std::size_t before = font::renderedTexts();
    // A second label with nothing in common with the first but text and style, so the picture is
    // found by those and not by the node.
    EXPECT_TRUE(drawnAlone(Label::create("学识:3560", 20)) == first);
    EXPECT_EQ(font::renderedTexts(), before) << "the same text in the same style";
    auto outlined = Label::create("学识:3560", 20);
    outlined->enableOutline({0, 0, 0, 255}, 1);
    EXPECT_FALSE(drawnAlone(outlined) == first);
    EXPECT_EQ(font::renderedTexts(), before + 1) << "another style is rendered";
    // The strings "0" to "299" all differ from the first text and from each other, so each brings
    // a picture of its own and together they push the first one out.
    for (int i = 0; i < 300; ++i) drawnAlone(Label::create(std::to_string(i), 20));
    // Read again because the 300 texts have raised the count; only the one render of the returning
    // text should be added to it.
    before = font::renderedTexts();
    EXPECT_TRUE(drawnAlone(Label::create("学识:3560", 20)) == first);
    EXPECT_EQ(font::renderedTexts(), before + 1) << "let go after many other texts";
}

}  // namespace
