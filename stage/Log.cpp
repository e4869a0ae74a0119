#include "stage/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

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
std::atomic<int> level{0};
}  // namespace

void log(std::string_view line) {
    std::lock_guard lock(logMutex());
    if (toStdout) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (sinkSlot()) sinkSlot()(line);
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
