/*
 * Brings the client up in a fixed order: search paths, platform settings, the writable folder,
 * HTTP, then the trapped main step that creates and runs the application. The frame pump
 * registered on the way ties network replies to the director's frames.
 */
#include "Startup.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "config.h"
#include "extensions/ActionTimeline.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/Font.h"
#include "stage/HttpClient.h"
#include "stage/Log.h"
#include "stage/Trap.h"

void applyPlatformSettings() {
    auto& director = stage::Director::instance();
    director.setDesignSize(
        {static_cast<float>(config::DESIGN_WIDTH), static_cast<float>(config::DESIGN_HEIGHT)});
    director.setDisplayStats(config::SHOW_FPS);
    stage::setDebugLevel(config::DEBUG_LEVEL);
    // An empty font setting leaves the engine's own font choice untouched.
    if (!config::current().fontFile.empty()) stage::font::setFontPath(config::current().fontFile);
}

stage::RunOptions windowOptions() {
    stage::RunOptions options;
    options.title = config::WINDOW_TITLE;
    options.windowScale = config::WINDOW_SCALE;
    return options;
}

std::unique_ptr<MyApp> startClient() {
    auto& files = stage::FileUtils::instance();
    // The client reports the missing files that matter to it itself.
    files.setPopupNotify(false);
    const auto& settings = config::current();
    if (!settings.dataRoot.empty()) files.setDataRoot(settings.dataRoot);
    files.addSearchPath("src/");
    files.addSearchPath("res/");
    applyPlatformSettings();
    files.setWritablePath(settings.writablePath.empty()
                              ? stage::FileUtils::userDataFolder(config::WRITABLE_FOLDER)
                              : settings.writablePath);
    files.createDirectory(files.getWritablePath());

    stage::HttpClient::globalInit();
    auto& director = stage::Director::instance();
    // The first function hands over finished replies; the second reports work outstanding while a
    // transfer is running or a result still awaits delivery.
    director.addFramePump([] { stage::HttpClient::instance().deliverFinished(); },
                          [] {
                              auto& http = stage::HttpClient::instance();
                              return http.inFlight() > 0 || http.pendingResults() > 0;
                          });
    installActionTimeline();
    GlobalUserItem::reset();
    // Must come before app->run(), since screens are looked up by their registered names.
    registerViews();

    std::unique_ptr<MyApp> app;
    std::string failure;
    bool ok = stage::trap("start-up", [&] {
        try {
            HttpHelp::load();
            UIHelp::getInstance();
            app = AppBase::create<MyApp>();
            app->run();
        } catch (const std::exception& e) {
            // Keeps the text for the log below, then rethrows so that the trap sees the failure
            // too. Something thrown that is not a std::exception passes by and leaves `failure`
            // empty.
            failure = e.what();
            throw;
        }
    });
    // `app` may already be set when run() throws; returning null destroys it with the local
    // pointer.
    if (!ok) {
        stage::log(failure);
        return nullptr;
    }
    return app;
}
