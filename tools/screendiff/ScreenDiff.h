#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Compares the tour's screenshots with the references kept in the tree. Two renderings of one screen
// may differ by a level or two where a compiler or a library version rounds a blend differently, and
// in a few edge pixels of a glyph; anything past that is a change somebody made.
namespace screendiff {

// Pixels as 0xAARRGGBB, row after row.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    Picture() = default;
    Picture(int w, int h, std::uint32_t fill = 0xff000000u)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Tolerance {
    // A pixel is the same while none of its four channels moved by more than this many levels.
    int levels = 4;
    // How many pixels may differ past `levels`: one in `pixelsPerStray` of the picture, rounded down.
    std::int64_t pixelsPerStray = 5000;

    std::int64_t allowedStrays(std::int64_t pixels) const {
        return pixelsPerStray > 0 ? pixels / pixelsPerStray : 0;
    }
};

struct Comparison {
    bool sameSize = true;
    std::int64_t strays = 0;   // pixels past the tolerance's levels (every pixel when the sizes differ)
    std::int64_t allowed = 0;  // how many of them the tolerance lets through
    int largest = 0;           // the largest channel difference seen
    bool matches() const { return sameSize && strays <= allowed; }
};

// The largest difference between two pixels over their four channels.
int channelDifference(std::uint32_t a, std::uint32_t b);

Comparison compare(const Picture& fresh, const Picture& reference, const Tolerance& tolerance);

// The picture that shows where `fresh` left `reference`: the fresh picture greyed and dimmed, with
// every pixel past the tolerance in full red. When the sizes differ it covers both, and whatever only
// one of them covers is red too.
Picture differencePicture(const Picture& fresh, const Picture& reference, const Tolerance& tolerance);

// PNG files through SDL_image; nothing when the file is missing or not a picture.
std::optional<Picture> loadPng(const std::filesystem::path& path);
bool savePng(const Picture& picture, const std::filesystem::path& path);

// The difference pictures written beside the fresh ones; never taken for screens themselves.
inline constexpr const char* kDiffSuffix = ".diff.png";

struct Finding {
    enum class Kind { Differs, NoReference, NoNewPicture, Unreadable };
    std::string screen;  // the file's name without ".png" ("MainScene", "PolicyDialog.user")
    Kind kind;
    std::string detail;  // one line for a person
};

struct FolderResult {
    std::vector<std::string> matched;
    std::vector<Finding> findings;  // by screen name
    bool passed() const { return findings.empty() && !matched.empty(); }
};

// Every `<screen>.png` of `freshDir` against `<screen>.png` of `referenceDir`, and every reference that
// has no fresh picture. Difference pictures of an earlier comparison are removed first; one is written
// as `<screen>.diff.png` in `freshDir` for each screen that differs. An empty `freshDir` never passes.
FolderResult compareFolders(const std::filesystem::path& freshDir, const std::filesystem::path& referenceDir,
                            const Tolerance& tolerance);

}  // namespace screendiff
