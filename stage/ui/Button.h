#pragma once
#include <string>

#include "stage/Label.h"
#include "stage/ui/Picture.h"
#include "stage/ui/Widget.h"

namespace stage::ui {

// A push button: a normal picture, a pressed picture shown while a touch is held on it, and a disabled
// picture (without one, a disabled button shows its normal picture in grey). It may carry a title text
// and a title picture, both centred on it. Its size follows the normal picture unless nine-slice is on
// or the size is set afterwards (layouts do), and a missing picture keeps that size as the hit area.
// It takes touches from the start and swallows what it claims.
class Button : public Widget {
public:
    Button();
    static std::shared_ptr<Button> create();
    static std::shared_ptr<Button> create(const std::string& normal, const std::string& pressed = {},
                                          const std::string& disabled = {},
                                          TextureResType type = TextureResType::Local);
    std::string_view typeName() const override { return "Button"; }

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    // Each returns whether the picture was found.
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
    const Picture& getNormalPicture() const { return normal_; }
    const Picture& getPressedPicture() const { return pressed_; }
    const Picture& getDisabledPicture() const { return disabled_; }

    void setScale9Enabled(bool on) { slice_.enabled = on; }
    bool isScale9Enabled() const { return slice_.enabled; }
    void setCapInsets(Rect insets) { slice_.capInsets = insets; }
    Rect getCapInsets() const { return slice_.capInsets; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const { return title_ ? title_->getString() : std::string{}; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleColor(Color3B c);
    Color3B getTitleColor() const { return titleColor_; }
    // The title's label, drawn centred above the pictures; null until a title is set.
    std::shared_ptr<Label> getTitleRenderer() const { return title_; }

    // A picture drawn centred on the button above its own pictures, at its own size times `scale`.
    void setTitleImage(const std::string& name, TextureResType type = TextureResType::Local, float scale = 1);
    const Picture& getTitleImage() const { return titleImage_; }
    float getTitleImageScale() const { return titleImageScale_; }

    // The picture the button shows now.
    const Picture& currentPicture() const;
    // Whether it is drawn grey now: greyed as a node, or disabled without a disabled picture.
    bool isDrawnGrey() const;

protected:
    void draw(Renderer& renderer, const DrawState& state) override;
    NodePtr cloneSelf() const override;
    void copyButtonProperties(const Button& from);

private:
    bool adoptSize(const Picture& p);
    void ensureTitle();
    Picture normal_, pressed_, disabled_;
    NineSlice slice_;
    std::shared_ptr<Label> title_;
    float titleFontSize_ = 20;
    Color3B titleColor_ = Color3B::white();
    Picture titleImage_;
    float titleImageScale_ = 1;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace stage::ui
