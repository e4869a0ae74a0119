/*
 * Builds the client's settings from built-in defaults overlaid with environment variables, and
 * holds one copy for the whole run. The first accessor call loads that copy. reload() assigns over
 * it in place, so references handed out earlier stay valid but then read the new text.
 */
#include "config.h"

#include <cstdlib>

#ifndef PETWATCH_DEFAULT_DATA_ROOT
#define PETWATCH_DEFAULT_DATA_ROOT "."
#endif

namespace config {

namespace {

std::string withScheme(std::string server) {
    while (!server.empty() && server.back() == '/') server.pop_back();
    if (server.find("://") == std::string::npos) server.insert(0, "https://");
    return server;
}

std::optional<std::string> processEnvironment(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    if (const char* v = std::getenv(std::string(name).c_str())) return std::string(v);
    return std::nullopt;
}

Settings& slot() {
    static Settings settings = load();
    return settings;
}

}  // namespace

std::string Settings::httpUrl() const {
    return withScheme(server) + std::string(CONTEXT_PATH);
}

Settings defaults() {
    Settings s;
    s.server = "https://petwatch.example.com";
    s.appCode = "pw001";
    s.loginPassword = "00000000000000000000000000000000";
    s.account = "000000000000000";
    s.servicePicture = "https://petwatch.example.com/files/kefu.png";
    s.filingNumber = "京ICP备00000000号-1";
    s.dataRoot = PETWATCH_DEFAULT_DATA_ROOT;
    s.writablePath = "";
    s.fontFile = "";
    return s;
}

Settings load() {
    return load(processEnvironment);
}

Settings load(const Environment& env) {
    Settings s = defaults();
    auto take = [&](std::string_view name, std::string& target) {
        // Calling an empty std::function would throw, so without a reader the defaults stand.
        if (!env) return;
        if (auto v = env(name); v && !v->empty()) target = std::move(*v);
    };
    take(ENV_SERVER, s.server);
    take(ENV_APPCODE, s.appCode);
    take(ENV_LOGIN_PASSWORD, s.loginPassword);
    take(ENV_ACCOUNT, s.account);
    take(ENV_SERVICE_PICTURE, s.servicePicture);
    take(ENV_FILING, s.filingNumber);
    take(ENV_DATA_ROOT, s.dataRoot);
    take(ENV_WRITABLE_PATH, s.writablePath);
    take(ENV_FONT, s.fontFile);
    return s;
}

const Settings& current() {
    return slot();
}
void reload() {
    // slot() loads on its first use, so a reload before any accessor call reads the environment
    // twice, to the same end.
    slot() = load();
}

std::string serverUrl() {
    return current().httpUrl();
}
const std::string& appCode() {
    return current().appCode;
}
const std::string& loginPassword() {
    return current().loginPassword;
}
const std::string& defaultAccount() {
    return current().account;
}
const std::string& servicePictureUrl() {
    return current().servicePicture;
}
const std::string& filingNumber() {
    return current().filingNumber;
}
const std::string& dataRoot() {
    return current().dataRoot;
}
const std::string& writablePath() {
    return current().writablePath;
}

}  // namespace config
