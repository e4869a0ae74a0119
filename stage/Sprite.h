#pragma once
#include <memory>
#include <string>

#include "stage/Node.h"
#include "stage/SpriteFrame.h"

namespace stage {

// A picture from a file or a sprite-sheet frame. A picture that cannot be found leaves the sprite as
// it was and draws a thin labelled box where it would be, so screens stay usable without art.
class Sprite : public Node {
public:
    Sprite();
    static std::shared_ptr<Sprite> create();
    static std::shared_ptr<Sprite> create(const std::string& file);
    static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& name);
    static std::shared_ptr<Sprite> createWithSpriteFrame(SpriteFramePtr frame);
    std::string_view typeName() const override { return "Sprite"; }

    // False, and nothing changed but the placeholder name, when the file is not there.
    bool setTexture(const std::string& file);
    void setSpriteFrame(SpriteFramePtr frame);
    bool setSpriteFrame(const std::string& frameName);
    SpriteFramePtr getSpriteFrame() const { return frame_; }
    TexturePtr getTexture() const { return frame_ ? frame_->texture : nullptr; }
    // The file or frame name last asked for, found or not.
    const std::string& getPictureName() const { return pictureName_; }
    bool hasPicture() const { return frame_ && frame_->texture; }

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // Shared with other picture nodes: draws `frame` stretched over `rect` (node space).
    static void drawFrame(Renderer& r, const SpriteFrame& frame, const Affine& world, Rect rect, Color4B tint,
                          bool grey, bool flipX = false, bool flipY = false);
    // A sub-rectangle of the frame in 0..1 of its display size (x right, y up), drawn over `rect`.
    static void drawFramePart(Renderer& r, const SpriteFrame& frame, const Affine& world, Rect rect,
                              Rect part, Color4B tint, bool grey);

protected:
    void draw(Renderer& renderer, const DrawState& state) override;
    NodePtr cloneSelf() const override;
    void copySpriteProperties(const Sprite& from);

private:
    SpriteFramePtr frame_;
    std::string pictureName_;
    bool flipX_ = false, flipY_ = false;
};

// Loads a picture through the search paths; null when it is not there.
TexturePtr loadPicture(const std::string& file);
// The file decodes as a picture within the bounds of shipped pictures.
bool isPictureFile(const std::string& fullPath);

class ColorLayer : public Node {
public:
    ColorLayer();
    static std::shared_ptr<ColorLayer> create(Color4B color);
    static std::shared_ptr<ColorLayer> create(Color4B color, float width, float height);
    std::string_view typeName() const override { return "ColorLayer"; }

protected:
    void draw(Renderer& renderer, const DrawState& state) override;
    NodePtr cloneSelf() const override;
};

// Shows part of a sprite: a bar filling from the midpoint's side.
class ProgressTimer : public Node {
public:
    enum class Type { Bar };
    ProgressTimer();
    static std::shared_ptr<ProgressTimer> create(std::shared_ptr<Sprite> sprite);
    std::string_view typeName() const override { return "ProgressTimer"; }

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    // 0 to 100.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    // The bar grows away from the midpoint (0,y: from the left; 1,y: from the right).
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 getMidpoint() const { return midpoint_; }
    // Which axes change with the percentage: (1,0) horizontal, (0,1) vertical.
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    Vec2 getBarChangeRate() const { return rate_; }
    void setSprite(std::shared_ptr<Sprite> sprite);
    std::shared_ptr<Sprite> getSprite() const { return sprite_; }
    // The shown part in 0..1 of the sprite (x right, y up).
    Rect visiblePart() const;

protected:
    void draw(Renderer& renderer, const DrawState& state) override;
    NodePtr cloneSelf() const override;

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Bar;
    float percentage_ = 0;
    Vec2 midpoint_{0, 0.5f};
    Vec2 rate_{1, 0};
};

}  // namespace stage
