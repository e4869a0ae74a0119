// Picture files as a server sends them: the header reader, the bounded decoder for downloads and for
// shipped files, and the renderer taking the decoded pixels.
#include <SDL.h>

#include "FuzzWorld.h"
#include "stage/Director.h"
#include "stage/PictureFile.h"
#include "stage/Renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    std::string_view bytes = fuzz::text(data, size);
    if (auto header = stage::readPictureHeader(bytes)) {
        // The decoder never makes more pixels than its bounds admit.
        if (!stage::kShippedPictures.admits(*header) && stage::decodePicture(bytes, stage::kShippedPictures))
            __builtin_trap();
    }
    auto pixels = stage::decodePicture(bytes, stage::kRemotePictures);
    if (pixels && (static_cast<std::int64_t>(pixels->w) * pixels->h > stage::limits::kRemotePicturePixels))
        __builtin_trap();
    (void)stage::decodePicture(bytes, stage::kShippedPictures);
    if (pixels) {
        auto& renderer = stage::Director::instance().getRenderer();
        (void)renderer.adoptTexture("/fuzz/picture.png", pixels);
        renderer.dropCachedTextures();
    }
    return 0;
}
