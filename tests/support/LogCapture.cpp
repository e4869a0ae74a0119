/*
 * Diverts log lines into a vector for the object's lifetime and counts the lines that match.
 */
#include "support/LogCapture.h"

#include "stage/Log.h"

namespace testsupport {

LogCapture::LogCapture() {
    stage::setLogToStdout(false);
    stage::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
}

LogCapture::~LogCapture() {
    // The sink captures this, so it must go before the object does.
    stage::setLogSink({});
    stage::setLogToStdout(true);
}

std::size_t LogCapture::count(std::string_view needle) const {
    std::size_t n = 0;
    for (const auto& l : lines)
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

}  // namespace testsupport
