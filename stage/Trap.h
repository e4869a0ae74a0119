#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace stage {

// The line that marks an error in the log.
inline constexpr std::string_view kErrorPrefix = "ERROR: ";

// Runs fn. An exception that escapes it is printed as one line (prefix and the error's text) followed
// by the traceback of where it was thrown, and then swallowed, so the caller's loop goes on with its
// next event. Returns false when fn failed. `where` names the kind of call in the traceback header.
bool trap(std::string_view where, const std::function<void()>& fn);

// The handler itself: prints the error line and the traceback, and returns the text unchanged.
std::string reportError(std::string_view text);

// Demangled stack of the calling thread.
std::string currentTraceback(int skip = 0);

// The traceback captured when the exception now being handled was thrown (empty when unknown).
std::string lastThrowTraceback();

}  // namespace stage
