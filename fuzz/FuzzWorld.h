#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What every fuzz target shares: the engine set up once, headless, quiet, on a temporary folder, with
// a running scene to draw into.
namespace fuzz {

// The folder the targets write their files in (ends with '/').
const std::string& folder();
// Once per process: log to nowhere, search paths into folder(), pictures the inputs may name.
void setUp();
// The running scene emptied, timers and actions gone, caches that inputs fill cleared.
void clearScene();
// Runs frames of 1/60 s, drawn.
void frames(int n);
// Touches at a few places, as a player would poke at what an input built.
void poke();

std::string_view text(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
