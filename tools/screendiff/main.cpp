#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScreenDiff.h"

// `screendiff NEW_DIR REFERENCE_DIR`: every screenshot of NEW_DIR against the reference of the same name;
// exits 1 naming each screen that differs, lacks a reference or has no new picture, 2 on bad usage.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screendiff NEW_DIR REFERENCE_DIR\n");
        return 2;
    }
    std::filesystem::path fresh = argv[1], references = argv[2];
    for (const auto& dir : {fresh, references}) {
        if (!std::filesystem::is_directory(dir)) {
            std::fprintf(stderr, "screendiff: %s is not a folder\n", dir.string().c_str());
            return 2;
        }
    }
    screendiff::Tolerance tolerance;
    auto result = screendiff::compareFolders(fresh, references, tolerance);
    for (const auto& f : result.findings)
        std::fprintf(stderr, "screendiff: %s: %s\n", f.screen.c_str(), f.detail.c_str());
    if (result.matched.empty() && result.findings.empty())
        std::fprintf(stderr, "screendiff: no screenshots in %s\n", fresh.string().c_str());
    if (!result.passed()) {
        if (!result.findings.empty())
            std::fprintf(stderr,
                         "screendiff: %zu of %zu screens do not match %s; after a change made on purpose, "
                         "scripts/test --update-screens\n",
                         result.findings.size(), result.findings.size() + result.matched.size(),
                         references.string().c_str());
        return 1;
    }
    std::printf("screendiff: %zu screens match %s\n", result.matched.size(), references.string().c_str());
    return 0;
}
