#pragma once
#include <string>

#include "stage/Node.h"
#include "stage/SpriteFrame.h"

namespace stage::ui {

// Where a widget's picture comes from: a file found through the search paths, or a frame of a sprite
// sheet already loaded.
enum class TextureResType { Local, Plist };

// One picture slot of a widget. A picture that is not there keeps the frame shown before (the screens
// rely on a failed load leaving the old picture), but its name is remembered for the placeholder box.
struct Picture {
    std::string name;
    TextureResType type = TextureResType::Local;
    SpriteFramePtr frame;

    // True when the picture was found.
    bool load(const std::string& pictureName, TextureResType resType);
    bool has() const { return frame && frame->texture; }
    bool isSet() const { return has() || !name.empty(); }
    // The untrimmed size of the frame; zero without one.
    Size size() const { return has() ? frame->originalSize : Size{}; }
};

// Cap insets follow the layout convention: x, y are the widths of the left and top caps, w, h the size
// of the stretched middle, all in picture pixels from the top-left corner. An empty rectangle means
// thirds.
struct NineSlice {
    bool enabled = false;
    Rect capInsets;
};

// Draws `frame` into `dest` (node space) as nine parts: the corners keep their size, the edges stretch
// along one axis and the middle along both. Caps that do not fit are shrunk evenly.
void drawNineSlice(Renderer& r, const SpriteFrame& frame, const Affine& world, Rect dest, Rect capInsets,
                   Color4B tint, bool grey);

// Draws a picture slot over `dest`: stretched, or nine-sliced, or as the placeholder box when only its
// name is known (a small box around `anchor` when `dest` is empty). An empty slot draws nothing.
void drawPicture(Renderer& r, const Picture& picture, const DrawState& state, Rect dest,
                 const NineSlice& slice, Color3B tint, bool grey, Vec2 anchor = {});

}  // namespace stage::ui
