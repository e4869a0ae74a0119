// The sprite-sheet loader: any text read as a .plist sheet over a 64x64 picture; every frame it loads is
// drawn plain, scaled, mirrored and as a nine-slice. A bad sheet may only be refused with a
// std::runtime_error.
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <stdexcept>

#include "FuzzWorld.h"
#include "stage/Director.h"
#include "stage/Sprite.h"
#include "stage/SpriteFrame.h"
#include "stage/ui/ImageView.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    fuzz::clearScene();
    auto& cache = stage::SpriteFrameCache::instance();
    std::string_view text = fuzz::text(data, size);
    try {
        cache.addSpriteFramesFromString(text, fuzz::folder(), "sheet.plist");
    } catch (const std::runtime_error& e) {
        if (std::getenv("FUZZ_VERBOSE")) std::fprintf(stderr, "refused: %s\n", e.what());
        return 0;
    }
    auto scene = stage::Director::instance().getRunningScene();
    // The frame names are the keys of the sheet; trying every key finds every frame.
    std::string s(text);
    int shown = 0;
    for (std::size_t at = s.find("<key>"); at != std::string::npos && shown < 32;
         at = s.find("<key>", at + 5)) {
        std::size_t end = s.find("</key>", at);
        if (end == std::string::npos) break;
        std::string name = s.substr(at + 5, end - at - 5);
        auto frame = cache.getSpriteFrameByName(name);
        if (!frame) continue;
        ++shown;
        auto sprite = stage::Sprite::createWithSpriteFrame(frame);
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
        auto big = stage::Sprite::createWithSpriteFrame(frame);
        big->setPosition(200, 200);
        big->setScale(2.5f, -1.5f);
        big->setFlippedX(true);
        scene->addChild(big);
        auto nine = stage::ui::ImageView::create(name, stage::ui::TextureResType::Plist);
        nine->setScale9Enabled(true);
        nine->setContentSize({90, 50});
        nine->setPosition(160, 300);
        scene->addChild(nine);
    }
    fuzz::frames(2);
    return 0;
}
