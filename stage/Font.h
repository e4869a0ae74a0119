#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "stage/Types.h"

struct SDL_Surface;

namespace stage::font {

enum class HAlign { Left, Center, Right };

struct TextStyle {
    float size = 20;
    int wrapWidth = 0;  // 0: lines break only at '\n'
    HAlign align = HAlign::Left;
    int outline = 0;  // outline width in points, drawn in outlineColor under the text
    Color4B outlineColor{0, 0, 0, 255};
};

// White text with alpha on a new ARGB surface (the caller tints it), or null for empty text. A text
// past the bounds of stage/Limits.h (its bytes, its pixel size either way, its area) is measured from
// the font's metrics before any pixel is made, and only its start is drawn: the lines from the top
// that fit the bounds, each cut at the widest side. The first such text is logged; later ones are
// only counted.
SDL_Surface* renderText(std::string_view text, const TextStyle& style);
// Texts drawn in part so far, and the count set back to 0 (so that the next one is logged again).
std::size_t refusedTexts();
void resetRefusedTexts();

// The longest start of the one-line `line` that is at most `width` pixels wide, followed by an
// ellipsis ("…") when it had to be cut, or always when `more` says that something follows it. The
// ellipsis counts in the width.
std::string fitLine(std::string_view line, const TextStyle& style, int width, bool more = false);

// All that decides the pixels renderText makes of `text` in `style` (the font file included), as
// one key: two texts of one key render alike.
std::string textKey(std::string_view text, const TextStyle& style);

// Size the rendered text would have, from the font's real metrics, without making its pixels (of its
// start, for a text past the bounds, counted the same way); as tall as a line for empty text.
Size measure(std::string_view text, const TextStyle& style);
// Texts made into pixels so far: lets tests see that text is rendered only when it is drawn.
std::size_t renderedTexts();

// The lines a text is drawn in: its own lines, each broken further where it would overrun
// wrapWidth. Breaks fall at spaces (which go) and between Chinese characters, as Chinese typesetting
// has them: a closing mark (，。、；：？！）》」 ...) never starts a line and an opening mark (（《「 ...)
// never ends one, so the character before the break moves down with it. A run without any such
// place (a long word) breaks where it fills the line.
std::vector<std::string> wrapLines(std::string_view text, const TextStyle& style);

// The font file in use: the game's choice, else the system's WenQuanYi Micro Hei (face 0).
const std::string& fontPath();
// Fonts opened from the previous file are closed; texts made before keep their pixels.
void setFontPath(std::string path);

}  // namespace stage::font
