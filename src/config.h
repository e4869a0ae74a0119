#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The client's settings. Each text setting has a built-in value and can be replaced by an environment
// variable (development runs and tests point the client at a local server that way); an empty
// variable counts as unset. The login password and the default account built in here are stand-ins,
// never real credentials, and no setting is ever written to the log.
namespace config {

inline constexpr int DEBUG_LEVEL = 0;
inline constexpr bool SHOW_FPS = false;
inline constexpr int DESIGN_WIDTH = 320;
inline constexpr int DESIGN_HEIGHT = 360;
// A desktop window opens at this multiple of the design size.
inline constexpr std::string_view WINDOW_TITLE = "petwatch";
inline constexpr float WINDOW_SCALE = 2;
// The folder of the writable path below the user's data folder, unless the writable path is set.
inline constexpr std::string_view WRITABLE_FOLDER = "petwatch";
inline constexpr std::string_view CONTEXT_PATH = "/vostrel";

// Environment variables, one per text setting.
inline constexpr std::string_view ENV_SERVER = "PETWATCH_SERVER";
inline constexpr std::string_view ENV_APPCODE = "PETWATCH_APPCODE";
inline constexpr std::string_view ENV_LOGIN_PASSWORD = "PETWATCH_LOGIN_PASSWORD";
inline constexpr std::string_view ENV_ACCOUNT = "PETWATCH_ACCOUNT";
inline constexpr std::string_view ENV_SERVICE_PICTURE = "PETWATCH_SERVICE_PICTURE";
inline constexpr std::string_view ENV_FILING = "PETWATCH_FILING";
inline constexpr std::string_view ENV_DATA_ROOT = "PETWATCH_DATA_ROOT";
inline constexpr std::string_view ENV_WRITABLE_PATH = "PETWATCH_WRITABLE_PATH";
inline constexpr std::string_view ENV_FONT = "PETWATCH_FONT";

struct Settings {
    // Scheme and host (and port) of the game server, without a path. A host given without a scheme
    // is taken as "https://" and the host.
    std::string server;
    std::string appCode;         // channel code; the Android host's answer replaces it at load
    std::string loginPassword;   // sent as the login's password
    std::string account;         // sent as the account where the host gives none
    std::string servicePicture;  // full https address of the customer-service picture
    std::string filingNumber;    // web-filing number on the login screen
    std::string dataRoot;        // the folder that holds src/ and res/
    std::string writablePath;    // empty: WRITABLE_FOLDER in the user's data folder
    std::string fontFile;        // empty: the engine's own font

    // The base address of every request: `server` followed by the context path.
    std::string httpUrl() const;
};

// Answers the value of an environment variable, or nothing when it is unset.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

Settings defaults();
Settings load();  // from the process environment
Settings load(const Environment& env);

// The settings of this run, loaded from the process environment at the first call.
const Settings& current();
// Reads the process environment again (tests change it).
void reload();

std::string serverUrl();  // current().httpUrl()
const std::string& appCode();
const std::string& loginPassword();
const std::string& defaultAccount();
const std::string& servicePictureUrl();
const std::string& filingNumber();
const std::string& dataRoot();
const std::string& writablePath();

}  // namespace config
