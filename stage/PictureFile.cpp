#include "stage/PictureFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace stage {
namespace {

std::int64_t be16(std::string_view b, std::size_t at) {
    return (static_cast<std::int64_t>(static_cast<unsigned char>(b[at])) << 8) |
           static_cast<unsigned char>(b[at + 1]);
}

std::int64_t be32(std::string_view b, std::size_t at) {
    return (be16(b, at) << 16) | be16(b, at + 2);
}

std::optional<PictureHeader> pngHeader(std::string_view b) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // The signature, then the first chunk, which must be IHDR: length, type, width, height.
    if (b.size() < 24 || b.substr(0, 8) != kSignature || b.substr(12, 4) != "IHDR") return std::nullopt;
    return PictureHeader{PictureFormat::Png, be32(b, 16), be32(b, 20)};
}

std::optional<PictureHeader> jpegHeader(std::string_view b) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xff || static_cast<unsigned char>(b[1]) != 0xd8)
        return std::nullopt;
    // Segments up to the first start of frame, which holds the size; the decoder reads the same one.
    std::size_t i = 2;
    while (i + 1 < b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xff) return std::nullopt;
        auto marker = static_cast<unsigned char>(b[i + 1]);
        i += 2;
        if (marker == 0xff) {  // fill byte
            --i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // no length
        if (marker == 0xd9 || marker == 0xda) return std::nullopt;           // no frame before the scan
        if (i + 2 > b.size()) return std::nullopt;
        std::int64_t length = be16(b, i);
        if (length < 2) return std::nullopt;
        bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 7 || i + 7 > b.size()) return std::nullopt;
            return PictureHeader{PictureFormat::Jpeg, be16(b, i + 5), be16(b, i + 3)};
        }
        i += static_cast<std::size_t>(length);
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(std::string_view bytes) {
    if (auto h = pngHeader(bytes)) return h;
    return jpegHeader(bytes);
}

PicturePixels decodePicture(std::string_view bytes, const PictureBounds& bounds) {
    auto header = readPictureHeader(bytes);
    if (!header || !bounds.admits(*header) || bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // The format's own loader: SDL_image's general one picks a loader by the content whatever type it
    // is told, and would rasterise an SVG of any size hidden in bytes that only start like a JPEG.
    SDL_Surface* raw = header->format == PictureFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!raw) return nullptr;
    SDL_Surface* s = raw;
    if (raw->format->format != SDL_PIXELFORMAT_ARGB8888) {
        s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (!s) return nullptr;
    }
    PicturePixels out(s, SDL_FreeSurface);
    if (out->w != header->width || out->h != header->height) return nullptr;
    return out;
}

PicturePixels decodePictureFile(const std::string& fullPath, const PictureBounds& bounds) {
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > limits::kTransferBytes)
        return nullptr;
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodePicture(bytes, bounds);
}

}  // namespace stage
