#pragma once
#include <string>

#include "stage/ui/Picture.h"
#include "stage/ui/Widget.h"

namespace stage::ui {

// A picture widget: a file or a sprite-sheet frame, stretched over its size or drawn as nine-slice.
// Loading a picture gives the view the picture's own size, unless nine-slice is on or size adaptation
// was switched off; a picture that is not there keeps the size and the picture shown before. Takes no
// touches unless touch-enabled.
class ImageView : public Widget {
public:
    ImageView();
    static std::shared_ptr<ImageView> create();
    static std::shared_ptr<ImageView> create(const std::string& name,
                                             TextureResType type = TextureResType::Local);
    std::string_view typeName() const override { return "ImageView"; }

    // True when the picture was found.
    bool loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    const Picture& getPicture() const { return picture_; }
    const std::string& getPictureName() const { return picture_.name; }

    void setScale9Enabled(bool on) { slice_.enabled = on; }
    bool isScale9Enabled() const { return slice_.enabled; }
    void setCapInsets(Rect insets) { slice_.capInsets = insets; }
    Rect getCapInsets() const { return slice_.capInsets; }
    // On by default: a loaded picture sets the size.
    void setSizeFromPicture(bool on) { sizeFromPicture_ = on; }
    bool isSizeFromPicture() const { return sizeFromPicture_; }

    void setFlippedX(bool on) { flipX_ = on; }
    bool isFlippedX() const { return flipX_; }
    void setFlippedY(bool on) { flipY_ = on; }
    bool isFlippedY() const { return flipY_; }

protected:
    void draw(Renderer& renderer, const DrawState& state) override;
    NodePtr cloneSelf() const override;
    void copyImageViewProperties(const ImageView& from);

private:
    Picture picture_;
    NineSlice slice_;
    bool sizeFromPicture_ = true;
    bool flipX_ = false, flipY_ = false;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

}  // namespace stage::ui
