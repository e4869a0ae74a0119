#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace stage {

// All console output of the engine and the client goes through here, so tests can read it back.
void log(std::string_view line);

// A sink sees every line in addition to stdout; pass an empty function to remove it.
void setLogSink(std::function<void(std::string_view)> sink);

// When false the lines reach only the sink (tests keep their output readable).
void setLogToStdout(bool on);

}  // namespace stage
