#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Keeps the log lines written while it lives instead of printing them.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(std::string_view needle) const { return count(needle) > 0; }
    std::size_t count(std::string_view needle) const;

    std::vector<std::string> lines;
};

}  // namespace testsupport
