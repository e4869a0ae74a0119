#pragma once
#include <string>

#include "stage/ui/Picture.h"
#include "stage/ui/Widget.h"

namespace stage::ui {

// A bar picture shown from one end up to a percentage of its length. Its size follows the picture
// unless nine-slice is on; nine-slice bars draw the whole picture squeezed into the filled part.
class LoadingBar : public Widget {
public:
    enum class Direction { Left, Right };  // the end the bar fills from

    LoadingBar();
    static std::shared_ptr<LoadingBar> create();
    static std::shared_ptr<LoadingBar> create(const std::string& name, float percent = 0);
    static std::shared_ptr<LoadingBar> create(const std::string& name, TextureResType type,
                                              float percent = 0);
    std::string_view typeName() const override { return "LoadingBar"; }

    bool loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    const Picture& getPicture() const { return picture_; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setScale9Enabled(bool on) { slice_.enabled = on; }
    bool isScale9Enabled() const { return slice_.enabled; }
    void setCapInsets(Rect insets) { slice_.capInsets = insets; }
    Rect getCapInsets() const { return slice_.capInsets; }
    // The filled part in node space.
    Rect filledRect() const;

protected:
    void draw(Renderer& renderer, const DrawState& state) override;
    NodePtr cloneSelf() const override;
    void copyLoadingBarProperties(const LoadingBar& from);

private:
    Picture picture_;
    NineSlice slice_;
    float percent_ = 0;
    Direction direction_ = Direction::Left;
};

using LoadingBarPtr = std::shared_ptr<LoadingBar>;

}  // namespace stage::ui
