#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "stage/Renderer.h"

namespace stage {

// A rectangle of a texture, as packed in a sprite sheet.
class SpriteFrame {
public:
    TexturePtr texture;
    Rect rect;             // pixels in the texture, top-left origin, as stored (before un-rotating)
    bool rotated = false;  // stored turned 90° clockwise
    Vec2 offset;           // centre offset of the trimmed rect inside the original, y up
    Size originalSize;     // untrimmed size
    std::string name;

    static std::shared_ptr<SpriteFrame> fromTexture(TexturePtr tex, std::string name = {});
};
using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

// Frames by name from .plist sprite sheets.
class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    // Loads every frame of the sheet; the texture is the sheet's own textureFileName (or the .png of
    // the same name) beside it. Throws std::runtime_error naming the file and the reason.
    void addSpriteFramesWithFile(const std::string& plistName);
    // Parses plist text; `folder` is where its texture lies (full path, ends with '/').
    void addSpriteFramesFromString(std::string_view plistText, const std::string& folder,
                                   const std::string& label);
    bool isSheetLoaded(const std::string& plistName) const { return sheets_.count(plistName) > 0; }
    SpriteFramePtr getSpriteFrameByName(std::string_view name) const;
    void addSpriteFrame(SpriteFramePtr frame, const std::string& name);
    void clear();

private:
    std::unordered_map<std::string, SpriteFramePtr> frames_;
    std::unordered_map<std::string, bool> sheets_;
};

}  // namespace stage
