#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "stage/Limits.h"

struct SDL_Surface;

namespace stage {

// The picture files the engine decodes, PNG and JPEG, judged by their header before any pixel is made:
// a file of a few kilobytes can claim a picture of gigabytes.
enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
    PictureFormat format;
    std::int64_t width = 0, height = 0;
};

// The format and pixel size from the first bytes of a file; nothing for anything else.
std::optional<PictureHeader> readPictureHeader(std::string_view bytes);

struct PictureBounds {
    std::int64_t side;    // width and height each
    std::int64_t pixels;  // width times height
    bool admits(const PictureHeader& h) const {
        return h.width > 0 && h.height > 0 && h.width <= side && h.height <= side &&
               h.width * h.height <= pixels;
    }
};
inline constexpr PictureBounds kShippedPictures{limits::kPictureSide, limits::kPicturePixels};
inline constexpr PictureBounds kRemotePictures{limits::kPictureSide, limits::kRemotePicturePixels};

// Decoded pixels, ARGB8888; freed with the last holder, on whichever thread that is.
using PicturePixels = std::shared_ptr<SDL_Surface>;

// The pixels of a PNG or JPEG, or null for anything else, a broken file, and a picture past `bounds`
// (which is never decoded). Any thread may call these.
PicturePixels decodePicture(std::string_view bytes, const PictureBounds& bounds);
PicturePixels decodePictureFile(const std::string& fullPath, const PictureBounds& bounds);

}  // namespace stage
