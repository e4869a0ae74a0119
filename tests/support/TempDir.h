#pragma once
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder under TMPDIR (or /tmp), removed with everything in it when this goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }  // no trailing '/'
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// Small file helpers for tests; they fail the calling test on error. Writing makes the folders on the
// way.
void writeTextFile(const std::string& path, std::string_view text);
std::string readTextFile(const std::string& path);

}  // namespace testsupport
