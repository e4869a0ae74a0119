#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "stage/Renderer.h"

// The loaded, read-only form of a skeleton and its texture atlas. Shared by every Skeleton node made
// from the same files; the nodes keep their own pose and tracks.
namespace stage {

class SkeletonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace skel {

struct AtlasPage {
    std::string file;      // as written in the atlas
    std::string fullPath;  // empty when the picture is not there
    TexturePtr texture;    // null when the picture is not there: regions draw as placeholders
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    int index = -1;
    // Pixels on the page, top-left origin, in display orientation (a rotated region covers
    // height x width pixels on the page).
    float x = 0, y = 0, width = 0, height = 0;
    bool rotated = false;  // stored turned a quarter counter-clockwise
    // Whitespace the packer stripped: offsets from the original's left and bottom edges.
    float offsetX = 0, offsetY = 0;
    float originalWidth = 0, originalHeight = 0;
};

struct Atlas {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
    // First region of that name (sequences repeat names with different indexes).
    const AtlasRegion* find(std::string_view name) const;
};

// `folder` is where the page pictures lie (ends with '/'); `label` names the file in errors.
// Page pictures are loaded through the renderer when `loadPictures` is set.
Atlas parseAtlas(std::string_view text, const std::string& folder, const std::string& label,
                 bool loadPictures = true);

enum class Inherit { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

struct BoneData {
    std::string name;
    int parent = -1;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    Inherit inherit = Inherit::Normal;
};

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::optional<std::string> attachment;
    Rgba color;
};

struct Attachment {
    enum class Kind { Region, Other };
    Kind kind = Kind::Region;
    std::string name;
    int region = -1;  // into Atlas::regions
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Rgba color;
};

struct Skin {
    std::string name;
    // Per slot: attachment name → attachment.
    std::vector<std::unordered_map<std::string, Attachment>> slots;
    const Attachment* find(int slot, const std::string& name) const;
};

struct Curve {
    enum class Kind { Linear, Stepped, Bezier };
    Kind kind = Kind::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // Progress 0..1 between two keys, reshaped.
    float apply(float t) const;
};

struct BoneKey {
    float time = 0;
    float a = 0, b = 0;  // angle, or x and y
    Curve curve;         // from this key to the next
};

struct BoneTimeline {
    enum class Kind { Rotate, Translate, Scale, Shear };
    int bone = 0;
    Kind kind = Kind::Rotate;
    std::vector<BoneKey> keys;
};

struct AttachmentKey {
    float time = 0;
    std::optional<std::string> name;
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;
};

struct ColorKey {
    float time = 0;
    Rgba color;
    Curve curve;
};

struct ColorTimeline {
    int slot = 0;
    std::vector<ColorKey> keys;
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<AttachmentTimeline> attachments;
    std::vector<ColorTimeline> colors;
};

struct SkeletonData {
    std::string label;  // the JSON file's name, for log lines
    float width = 0, height = 0;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;  // the default skin first
    std::vector<Animation> animations;
    Atlas atlas;

    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    int findSkin(std::string_view name) const;
    const Animation* findAnimation(std::string_view name) const;
};

// Throws SkeletonError naming `label` and the reason. Values are multiplied by `scale` where they are
// lengths.
std::shared_ptr<const SkeletonData> parseSkeleton(std::string_view jsonText, Atlas atlas, float scale,
                                                  const std::string& label);

// Through the search paths; data made from the same files and scale is shared while anyone holds it.
std::shared_ptr<const SkeletonData> loadSkeleton(const std::string& jsonName, const std::string& atlasName,
                                                 float scale);

}  // namespace skel
}  // namespace stage
