#pragma once
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace stage {

// All console output of the engine and the client goes through here, so tests can read it back.
// Lines are buffered: the director flushes the console once a frame, so a busy frame never waits on
// a slow terminal or pipe line by line.
void log(std::string_view line);
// Several lines under one lock and one write (a reply's log: its address, then its body).
void logLines(std::initializer_list<std::string_view> lines);
// Hands buffered lines to the console.
void flushLog();
// Where console lines go instead of stdout (null: stdout again); the benchmarks write to /dev/null.
void setLogStream(std::FILE* stream);

// A sink sees every line in addition to stdout; pass an empty function to remove it.
void setLogSink(std::function<void(std::string_view)> sink);

// When false the lines reach only the sink (tests keep their output readable).
void setLogToStdout(bool on);

// The engine's informational lines (what it opened, and how) are logged only from debug level 1 on;
// faults always are. The level is 0 until the game sets it.
void setDebugLevel(int level);
int debugLevel();
void logInfo(std::string_view line);

}  // namespace stage
