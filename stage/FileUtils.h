#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

// File access for the engine and the client: a data root holding the shipped files, ordered search
// paths below it, and one writable folder per user.
class FileUtils {
public:
    static FileUtils& instance();

    // The folder where src/ and res/ lie. Relative search paths are taken below it.
    void setDataRoot(std::string root);
    const std::string& dataRoot() const { return dataRoot_; }

    void addSearchPath(std::string path);  // appended; tried in the order added
    void clearSearchPaths();
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Absolute names pass through unchanged; others are looked up through the search paths, then
    // below the data root. Empty when the file is nowhere.
    std::string fullPathForFilename(std::string_view name) const;
    bool isFileExist(std::string_view name) const;  // a regular file, through fullPathForFilename
    std::optional<std::string> getStringFromFile(std::string_view name) const;

    // Ends with '/'. Until set, the user data folder named kDefaultFolder.
    const std::string& getWritablePath() const { return writablePath_; }
    void setWritablePath(std::string path);
    // The folder `name` (a plain name) in the user's data folder: $XDG_DATA_HOME, else
    // ~/.local/share, else /tmp. Ends with '/'.
    static std::string userDataFolder(std::string_view name);
    static constexpr std::string_view kDefaultFolder = "stage";

    bool createDirectory(const std::string& path) const;  // with parents; true when it exists after
    // Writes to a temporary file next to the target, then renames it over the target, so a reader
    // never sees half a file. False (and the target untouched) on any failure.
    bool writeFileAtomic(const std::string& path, std::string_view data) const;

    // Joins a folder and a name that came from outside; refuses names that would leave the folder.
    static std::optional<std::string> safeJoin(std::string_view folder, std::string_view name);
    static bool isSafeRelativeName(std::string_view name);

    // Whether the engine reports a file it was asked to use and found nowhere (on by default). A
    // client that reports the missing files that matter to it itself switches this off.
    void setPopupNotify(bool notify) { popupNotify_ = notify; }
    bool isPopupNotify() const { return popupNotify_; }

private:
    FileUtils();
    std::string dataRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    bool popupNotify_ = true;
};

}  // namespace stage
