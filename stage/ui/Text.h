#pragma once
#include <string>

#include "stage/Label.h"
#include "stage/ui/Widget.h"

namespace stage::ui {

// A text widget. Without a box it is as large as its text (lines break only at '\n'); with a box (set
// by setTextAreaSize or setContentSize, which layouts use) it keeps the box's size, wraps at its width
// unless wrapping is off, and aligns the text inside it both ways. The node colour tints the text
// colour. Takes no touches unless touch-enabled.
class Text : public Widget {
public:
    Text();
    static std::shared_ptr<Text> create(const std::string& text = {}, float fontSize = 20);
    std::string_view typeName() const override { return "Text"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // Kept for the layouts; every text uses the one system font.
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    void setTextColor(Color4B c);
    Color4B getTextColor() const { return textColor_; }

    // Zero: no box.
    void setTextAreaSize(Size box);
    Size getTextAreaSize() const { return box_; }
    bool hasTextArea() const { return box_.width > 0 || box_.height > 0; }
    void setTextHorizontalAlignment(HAlign a);
    HAlign getTextHorizontalAlignment() const { return halign_; }
    void setTextVerticalAlignment(VAlign a) { valign_ = a; }
    VAlign getTextVerticalAlignment() const { return valign_; }
    // On by default; off, lines break only at '\n' even inside a box.
    void setWrapEnabled(bool on);
    bool isWrapEnabled() const { return wrap_; }

    void enableOutline(Color4B color, int width);
    void disableOutline();
    int getOutlineWidth() const { return outlineWidth_; }
    Color4B getOutlineColor() const { return outlineColor_; }

    // The size of the rendered text itself, measured with the real font.
    Size getAutoRenderSize() const;
    // Where the text's lines lie inside the widget (node space).
    Rect getTextRect() const;

    void setContentSize(Size s) override { setTextAreaSize(s); }
    void setColor(Color3B c) override;
    void setGrey(bool g) override;

protected:
    void draw(Renderer& renderer, const DrawState& state) override;
    NodePtr cloneSelf() const override;
    void copyTextProperties(const Text& from);

private:
    void refresh();
    void refreshColor();
    std::shared_ptr<Label> label_;  // drawn from here, outside the tree
    std::string text_;
    float fontSize_ = 20;
    std::string fontName_;
    Color4B textColor_{255, 255, 255, 255};
    Size box_;
    HAlign halign_ = HAlign::Left;
    VAlign valign_ = VAlign::Top;
    bool wrap_ = true;
    int outlineWidth_ = 0;
    Color4B outlineColor_{0, 0, 0, 255};
};

using TextPtr = std::shared_ptr<Text>;

}  // namespace stage::ui
