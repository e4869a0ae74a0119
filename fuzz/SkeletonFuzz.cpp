// The skeleton loader: an atlas and a skeleton file (the input split at a line "@@", or the input as
// the skeleton over a fixed atlas), then every animation played, mixed, queued and drawn. A bad pair
// may only be refused with a SkeletonError.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzWorld.h"
#include "stage/Director.h"
#include "stage/Skeleton.h"

namespace {
// Three regions that do not overlap on the 64 by 32 pet.png drawn by setUp; tail is the rotated
// one, so the fixed atlas covers both orientations.
constexpr std::string_view kAtlas =
    "pet.png\nsize: 64,32\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
    "body\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n"
    "head\n  rotate: false\n  xy: 16, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n"
    "tail\n  rotate: true\n  xy: 32, 0\n  size: 8, 16\n  orig: 8, 16\n  offset: 0, 0\n  index: -1\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    fuzz::clearScene();
    std::string_view in = fuzz::text(data, size);
    std::string_view atlasText = kAtlas, jsonText = in;
    // Splits at the first separator: in "A\n@@\nB" it is found at 1, the atlas is "A" and the
    // skeleton starts at 1 + 4 = 5. Later separators stay in the skeleton text. Both views point
    // into the input, so nothing is copied.
    if (auto cut = in.find("\n@@\n"); cut != std::string_view::npos) {
        atlasText = in.substr(0, cut);
        jsonText = in.substr(cut + 4);
    }
    std::shared_ptr<const stage::skel::SkeletonData> data_;
    try {
        auto atlas = stage::skel::parseAtlas(atlasText, fuzz::folder(), "fuzz.atlas");
        data_ = stage::skel::parseSkeleton(jsonText, std::move(atlas), 1, "fuzz.json");
    } catch (const stage::SkeletonError& e) {
        if (std::getenv("FUZZ_VERBOSE")) std::fprintf(stderr, "refused: %s\n", e.what());
        return 0;
    }
    auto scene = stage::Director::instance().getRunningScene();
    auto s = stage::Skeleton::createWithData(data_);
    s->setPosition(160, 120);
    scene->addChild(s);
    auto names = s->getAnimationNames();
    s->setDefaultMix(0.1f);
    for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
        s->setAnimation(0, names[i], i % 2 == 0);
        // Track 1 gets the following animation, wrapping at the end: with three names, i = 2
        // queues names[0]. The delay is negative for i = 0, 3 and 6, so both signs are tried.
        s->addAnimation(1, names[(i + 1) % names.size()], true, i % 3 == 0 ? -0.05f : 0.2f);
        // Queues more work from inside the completion callback, while a frame is running. It holds
        // s and names by reference, so it must be removed before they go out of scope.
        s->setCompleteListener([&s, &names](int track, const std::string&, int loops) {
            if (loops > 2 && !names.empty()) s->addAnimation(track, names.front(), false);
        });
        fuzz::frames(3);
        (void)s->getSkeletonBounds();
    }
    for (const auto& skin : data_->skins) s->setSkin(skin.name);
    for (const auto& bone : data_->bones) (void)s->getBonePose(bone.name);
    s->setFlippedX(true);
    s->setTimeScale(3);
    fuzz::frames(2);
    s->clearTracks();
    fuzz::frames(1);
    // The scene still holds the skeleton after the return, and a listener left on it would refer
    // to locals that are gone.
    s->setCompleteListener({});
    return 0;
}
