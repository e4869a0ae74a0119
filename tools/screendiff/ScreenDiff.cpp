/*
 * Pairs the PNG screens of two folders by name and reports each one whose pixels moved past a
 * tolerance. compareFolders drives the rest: it clears old difference pictures, indexes both
 * folders, loads each pair as Pictures and hands them to compare. A pair that fails gets a
 * differencePicture saved beside the fresh screen. Both functions use the same test per pixel, so
 * for pictures of one size the red pixels are exactly the strays counted.
 */
#include "ScreenDiff.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <system_error>

namespace screendiff {

namespace {

constexpr std::uint32_t kMarked = 0xffff0000u;

// The length is tested first, because the unsigned subtraction would wrap round for a string
// shorter than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The screens of a folder by name: its `.png` files that are not difference pictures.
std::map<std::string, std::filesystem::path> screensIn(const std::filesystem::path& dir) {
    std::map<std::string, std::filesystem::path> screens;
    // With an error code, a folder that cannot be opened gives an empty range, and so an empty
    // map, instead of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        std::string name = entry.path().filename().string();
        // Both tests are needed: "Home.diff.png" ends with ".png" too and would otherwise become a
        // screen named "Home.diff".
        if (!endsWith(name, ".png") || endsWith(name, kDiffSuffix)) continue;
        screens.emplace(name.substr(0, name.size() - 4), entry.path());
    }
    return screens;
}

void removeOldDifferences(const std::filesystem::path& dir) {
    std::error_code ec;
    // The paths are gathered before the first removal, so that the folder does not change under
    // the iterator. A file that cannot be removed is passed over silently.
    std::vector<std::filesystem::path> old;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (endsWith(entry.path().filename().string(), kDiffSuffix)) old.push_back(entry.path());
    for (const auto& path : old) std::filesystem::remove(path, ec);
}

std::string sizeText(const Picture& p) {
    return std::to_string(p.width) + "x" + std::to_string(p.height);
}

}  // namespace

// Each byte becomes an int before the subtraction, so that a negative difference does not wrap.
// For 0xff102030 and 0xff0e2733 the channels differ by 3, 7, 2 and 0 from the lowest up, and the
// answer is 7.
int channelDifference(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int d = std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
        largest = std::max(largest, d);
    }
    return largest;
}

Comparison compare(const Picture& fresh, const Picture& reference, const Tolerance& tolerance) {
    Comparison c;
    if (fresh.width != reference.width || fresh.height != reference.height) {
        c.sameSize = false;
        // Pixels of different sizes cannot be paired, so the larger picture's count stands for the
        // strays, while `allowed` and `largest` stay 0.
        c.strays = std::max<std::int64_t>(fresh.pixels.size(), reference.pixels.size());
        return c;
    }
    // With the default tolerance a 1280x720 picture has 921600 pixels, and 184 of them may stray.
    // A difference of 4 levels is still let through, 5 is a stray.
    c.allowed = tolerance.allowedStrays(static_cast<std::int64_t>(fresh.pixels.size()));
    for (std::size_t i = 0; i < fresh.pixels.size(); ++i) {
        int d = channelDifference(fresh.pixels[i], reference.pixels[i]);
        c.largest = std::max(c.largest, d);
        if (d > tolerance.levels) ++c.strays;
    }
    return c;
}

Picture differencePicture(const Picture& fresh, const Picture& reference, const Tolerance& tolerance) {
    // Starts all red and covers the larger width and height: 100x50 against 80x60 gives 100x60.
    // Only pixels that both pictures cover and that agree are painted over, so a corner that
    // neither covers stays red.
    Picture out(std::max(fresh.width, reference.width), std::max(fresh.height, reference.height), kMarked);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            bool inFresh = x < fresh.width && y < fresh.height;
            bool inReference = x < reference.width && y < reference.height;
            if (!inFresh || !inReference) continue;
            std::uint32_t p = fresh.at(x, y);
            if (channelDifference(p, reference.at(x, y)) > tolerance.levels) continue;
            // Grey at a third of its brightness over white, so that the red stands out and the screen
            // can still be recognised.
            std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // The weights add up to 100, so the brightness is 0 to 255 and a third of it 0 to 85.
            // Black becomes 170 and white 255, which never overflows a byte.
            std::uint32_t grey = 170 + (r * 30 + g * 59 + b * 11) / 100 / 3;
            out.at(x, y) = 0xff000000u | grey << 16 | grey << 8 | grey;
        }
    }
    return out;
}

std::optional<Picture> loadPng(const std::filesystem::path& path) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(path.string().c_str()),
                                                                SDL_FreeSurface);
    if (!loaded) return std::nullopt;
    // The file may hold any pixel format; after this conversion each pixel is one 32-bit value
    // laid out as Picture expects.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> argb(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
    if (!argb) return std::nullopt;
    Picture p(argb->w, argb->h);
    for (int y = 0; y < argb->h; ++y) {
        // A surface row is `pitch` bytes long, which can be more than four times the width, so
        // rows are stepped in bytes before the cast.
        auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        std::copy(row, row + argb->w, p.pixels.begin() + static_cast<std::ptrdiff_t>(y) * p.width);
    }
    return p;
}

bool savePng(const Picture& picture, const std::filesystem::path& path) {
    // An empty picture, such as a default Picture, is refused before a surface is made.
    if (picture.width <= 0 || picture.height <= 0) return false;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_ARGB8888),
        SDL_FreeSurface);
    if (!surface) return false;
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        auto from = picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
        std::copy(from, from + picture.width, row);
    }
    return IMG_SavePNG(surface.get(), path.string().c_str()) == 0;
}

FolderResult compareFolders(const std::filesystem::path& freshDir, const std::filesystem::path& referenceDir,
                            const Tolerance& tolerance) {
    FolderResult result;
    // Done before any comparison, so that a screen that matches now does not keep the difference
    // picture of an earlier run.
    removeOldDifferences(freshDir);
    auto fresh = screensIn(freshDir);
    auto references = screensIn(referenceDir);
    using Kind = Finding::Kind;
    // Each fresh screen ends either in `matched` or in one finding.
    for (const auto& [screen, path] : fresh) {
        auto ref = references.find(screen);
        if (ref == references.end()) {
            result.findings.push_back(
                {screen, Kind::NoReference, "no reference " + (referenceDir / (screen + ".png")).string()});
            continue;
        }
        auto a = loadPng(path);
        auto b = loadPng(ref->second);
        if (!a || !b) {
            // When neither file can be read, the fresh one is named.
            result.findings.push_back(
                {screen, Kind::Unreadable, "cannot read " + (a ? ref->second : path).string()});
            continue;
        }
        Comparison c = compare(*a, *b, tolerance);
        if (c.matches()) {
            result.matched.push_back(screen);
            continue;
        }
        auto diffPath = freshDir / (screen + kDiffSuffix);
        std::string detail = c.sameSize ? std::to_string(c.strays) + " pixels differ by more than " +
                                              std::to_string(tolerance.levels) + " levels (" +
                                              std::to_string(c.allowed) + " allowed, largest difference " +
                                              std::to_string(c.largest) + ")"
                                        : "the size changed from " + sizeText(*b) + " to " + sizeText(*a);
        // A failed save changes only the detail; the screen is reported as differing either way.
        if (savePng(differencePicture(*a, *b, tolerance), diffPath))
            detail += ", see " + diffPath.string();
        else
            detail += ", cannot write " + diffPath.string();
        result.findings.push_back({screen, Kind::Differs, detail});
    }
    for (const auto& [screen, path] : references)
        if (!fresh.count(screen))
            result.findings.push_back({screen, Kind::NoNewPicture,
                                       "no new picture " + (freshDir / (screen + ".png")).string() +
                                           " for the reference " + path.string()});
    // References without a fresh picture were appended last, so the sort puts them among the
    // others. A screen has one finding at most, so no ties arise.
    std::sort(result.findings.begin(), result.findings.end(),
              [](const Finding& a, const Finding& b) { return a.screen < b.screen; });
    return result;
}

}  // namespace screendiff
