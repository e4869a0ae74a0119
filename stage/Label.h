#pragma once
#include <string>

#include "stage/Font.h"
#include "stage/Node.h"
#include "stage/Renderer.h"

namespace stage {

enum class VAlign { Top, Center, Bottom };
using font::HAlign;

// Text drawn with the system font. Without a box, the content size is the measured text; with a box
// (dimensions), lines wrap at its width (font::wrapLines) and the text is aligned inside it. Sizes are
// right as soon as a setter returns; the pixels are made when the label is first drawn after a change,
// so rows that are never shown cost no pixels.
class Label : public Node {
public:
    Label();
    static std::shared_ptr<Label> create(const std::string& text = {}, float fontSize = 20);
    std::string_view typeName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return style_.size; }
    // Zero width: no wrapping; zero height: as tall as the text.
    void setDimensions(Size box);
    Size getDimensions() const { return box_; }
    void setHorizontalAlignment(HAlign a);
    HAlign getHorizontalAlignment() const { return style_.align; }
    void setVerticalAlignment(VAlign a) { valign_ = a; }
    VAlign getVerticalAlignment() const { return valign_; }
    void enableOutline(Color4B color, int width);
    void disableOutline();
    int getOutlineWidth() const { return style_.outline; }
    // The text colour is the node colour; opacity as usual.
    void setTextColor(Color4B c);
    // The size of the text itself, wherever it sits in the box.
    Size getTextSize() const { return textSize_; }

    // Setters called while a Changes lives measure the text once, when the last one goes (sizes read
    // meanwhile are the old ones).
    class Changes {
    public:
        explicit Changes(Label& label) : label_(label) { ++label_.holds_; }
        ~Changes() {
            if (--label_.holds_ == 0 && label_.pending_) label_.refresh();
        }
        Changes(const Changes&) = delete;
        Changes& operator=(const Changes&) = delete;

    private:
        Label& label_;
    };

protected:
    void draw(Renderer& renderer, const DrawState& state) override;
    NodePtr cloneSelf() const override;
    void copyLabelProperties(const Label& from);

private:
    void refresh();
    std::string text_;
    font::TextStyle style_;
    Size box_;
    VAlign valign_ = VAlign::Top;
    Size textSize_;
    TexturePtr texture_;
    // The text changed since texture_ was made and has pixels to make.
    bool unrendered_ = false;
    int holds_ = 0;
    bool pending_ = false;
};

}  // namespace stage
