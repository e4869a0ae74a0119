/*
 * Sends log lines to a C stream and to an optional callback, with one mutex guarding both targets
 * and their settings. A single line takes the same road as several: the lines are joined into one
 * buffer, each with its newline, written with one fwrite, then handed to the callback one at a
 * time. The debug level is atomic, so checking it takes no lock.
 */
#include "stage/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace stage {
namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
std::function<void(std::string_view)>& sinkSlot() {
    static std::function<void(std::string_view)> sink;
    return sink;
}
bool toStdout = true;
std::FILE* stream = nullptr;  // null: stdout
std::atomic<int> level{0};
}  // namespace

void log(std::string_view line) {
    logLines({line});
}

void logLines(std::initializer_list<std::string_view> lines) {
    std::lock_guard lock(logMutex());
    if (toStdout) {
        std::string text;
        std::size_t size = 0;
        for (auto l : lines) size += l.size() + 1;
        text.reserve(size);
        for (auto l : lines) {
            text += l;
            text += '\n';
        }
        std::fwrite(text.data(), 1, text.size(), stream ? stream : stdout);
    }
    // Called with the mutex held, so a sink must not log or change the log's settings itself.
    if (sinkSlot())
        for (auto l : lines) sinkSlot()(l);
}

void flushLog() {
    std::lock_guard lock(logMutex());
    if (toStdout) std::fflush(stream ? stream : stdout);
}

void setLogStream(std::FILE* s) {
    std::lock_guard lock(logMutex());
    // Lines already buffered go out on the old stream before the switch.
    if (stream) std::fflush(stream);
    stream = s;
}

void setLogSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(logMutex());
    sinkSlot() = std::move(sink);
}

void setLogToStdout(bool on) {
    std::lock_guard lock(logMutex());
    toStdout = on;
}

void setDebugLevel(int l) {
    level = l;
}

int debugLevel() {
    return level;
}

void logInfo(std::string_view line) {
    if (level >= 1) log(line);
}

}  // namespace stage
