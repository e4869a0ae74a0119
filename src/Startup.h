#pragma once
#include <memory>

#include "app/MyApp.h"

// The start-up routine: search paths, settings, the user record, the error trap, then the main
// step (server client, layer stack, the application and its first scene). Returns the application,
// or null when the main step failed (its error is printed by the trap, then once more).
std::unique_ptr<MyApp> startClient();
