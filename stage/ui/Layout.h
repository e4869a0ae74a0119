#pragma once
#include "stage/ui/Picture.h"
#include "stage/ui/Widget.h"

namespace stage::ui {

// A panel: an optional background colour (with its own opacity) and background picture stretched over
// the panel, optional clipping of its children, and percentage placement of child widgets. Takes no
// touches unless touch-enabled; then it claims (and by default swallows) the touches that reach it.
class Layout : public Widget {
public:
    Layout();
    static std::shared_ptr<Layout> create();
    std::string_view typeName() const override { return "Layout"; }

    void setBackGroundColorEnabled(bool on) { bgColorOn_ = on; }
    bool isBackGroundColorEnabled() const { return bgColorOn_; }
    // Also switches the colour on.
    void setBackGroundColor(Color3B c);
    Color3B getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(std::uint8_t o) { bgOpacity_ = o; }
    std::uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }

    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::Local);
    void removeBackGroundImage() { bgImage_ = {}; }
    const Picture& getBackGroundImage() const { return bgImage_; }
    void setBackGroundImageScale9Enabled(bool on) { bgSlice_.enabled = on; }
    bool isBackGroundImageScale9Enabled() const { return bgSlice_.enabled; }
    void setBackGroundImageCapInsets(Rect insets) { bgSlice_.capInsets = insets; }
    Rect getBackGroundImageCapInsets() const { return bgSlice_.capInsets; }

    void setContentSize(Size s) override;
    // Places and sizes the children that use percentages.
    virtual void doLayout();

protected:
    void onEnter() override;
    void draw(Renderer& renderer, const DrawState& state) override;
    NodePtr cloneSelf() const override;
    void copyLayoutProperties(const Layout& from);
    void drawBackground(Renderer& renderer, const DrawState& state, Rect area);

private:
    bool bgColorOn_ = false;
    Color3B bgColor_{0, 0, 0};
    std::uint8_t bgOpacity_ = 255;
    Picture bgImage_;
    NineSlice bgSlice_;
};

using LayoutPtr = std::shared_ptr<Layout>;

}  // namespace stage::ui
