// The layout loader: any JSON document built into a node tree, drawn, touched, cloned and taken down.
// A bad layout may only ever be refused with a LayoutError.
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "FuzzWorld.h"
#include "stage/Director.h"
#include "stage/LayoutLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    fuzz::clearScene();
    auto doc = nlohmann::json::parse(fuzz::text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    stage::NodePtr node;
    try {
        node = stage::LayoutLoader::instance().build(doc, "fuzz");
    } catch (const stage::LayoutError& e) {
        if (std::getenv("FUZZ_VERBOSE")) std::fprintf(stderr, "refused: %s\n", e.what());
        return 0;
    }
    auto scene = stage::Director::instance().getRunningScene();
    scene->addChild(node);
    fuzz::frames(2);
    fuzz::poke();
    fuzz::frames(2);
    auto copy = node->clone();
    scene->addChild(copy);
    fuzz::frames(1);
    node->removeFromParent();
    fuzz::frames(1);
    return 0;
}
