#pragma once
#include <memory>

#include "app/MyApp.h"
#include "stage/Director.h"

// Hands the engine what src/config says about the platform: the design size, the frame statistics,
// the debug level and the font. Every start applies it before anything is drawn: the client, a lone
// layout, the test and benchmark harnesses.
void applyPlatformSettings();
// The desktop window: its title and its size against the design size.
stage::RunOptions windowOptions();

// The start-up routine: search paths, settings, the user record, the error trap, then the main
// step (server client, layer stack, the application and its first scene). Returns the application,
// or null when the main step failed (its error is printed by the trap, then once more).
std::unique_ptr<MyApp> startClient();
