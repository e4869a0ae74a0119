#include <gmock/gmock.h>

#include "Startup.h"

// Every test, the engine's own included, runs on the game's platform settings, as the client does.
int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    applyPlatformSettings();
    return RUN_ALL_TESTS();
}
