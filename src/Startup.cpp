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
#include "stage/HttpClient.h"
#include "stage/Log.h"
#include "stage/Trap.h"

std::unique_ptr<MyApp> startClient() {
    auto& files = stage::FileUtils::instance();
    // The client reports the missing files that matter to it itself.
    files.setPopupNotify(false);
    const auto& settings = config::current();
    if (!settings.dataRoot.empty()) files.setDataRoot(settings.dataRoot);
    files.addSearchPath("src/");
    files.addSearchPath("res/");
    if (!settings.writablePath.empty()) files.setWritablePath(settings.writablePath);
    files.createDirectory(files.getWritablePath());

    stage::HttpClient::globalInit();
    auto& director = stage::Director::instance();
    director.addFramePump([] { stage::HttpClient::instance().deliverFinished(); },
                          [] {
                              auto& http = stage::HttpClient::instance();
                              return http.inFlight() > 0 || http.pendingResults() > 0;
                          });
    installActionTimeline();
    GlobalUserItem::reset();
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
            failure = e.what();
            throw;
        }
    });
    if (!ok) {
        stage::log(failure);
        return nullptr;
    }
    return app;
}
