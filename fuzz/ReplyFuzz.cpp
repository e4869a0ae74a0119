// The reply road: a server's bytes through the envelope, the log, the default handling (toasts, the
// account-change message), the client's own readers of the login and player replies, and every
// lenient reader over every value.
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FuzzWorld.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "stage/HttpClient.h"

namespace {

void readEverything(const Json& v, int depth) {
    if (depth > 12) return;
    auto n = appdf::tonumber(v);
    auto value = appdf::getUserDataValue(v);
    (void)appdf::getUserDataBoolean(v);
    (void)appdf::getUserDataString(v);
    (void)appdf::isnil(v);
    (void)appdf::dataToTimeStamp(v);
    for (auto x : {n, value}) {
        if (!x) continue;
        std::int64_t whole = appdf::toInt64(*x);
        (void)appdf::numberToString(*x);
        (void)appdf::getCoinUnit(*x);
        (void)appdf::stampToTimer(whole);
        (void)appdf::splitNum(whole);
    }
    if (const Json* table = appdf::getUserDataTable(v)) {
        (void)appdf::reverseTable(*table);
        if (table->is_object()) {
            for (auto it = table->begin(); it != table->end(); ++it) {
                (void)appdf::tonumber(*table, it.key());
                (void)appdf::getUserDataString(*table, it.key());
                readEverything(*it, depth + 1);
            }
        } else {
            for (std::size_t i = 0; i < table->size(); ++i)
                readEverything(*appdf::element(*table, i), depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUp();
    fuzz::clearScene();
    GlobalUserItem::reset();
    stage::HttpResponse res;
    res.transportOk = true;
    res.status = 200;
    res.body = std::string(fuzz::text(data, size));
    HttpHelp::deliverReply(res, "http://127.0.0.1:9/vostrel/fuzz", [](Json& reply) {
        readEverything(reply, 0);
        // What the login and player replies do with their data.
        if (const Json* d = appdf::field(reply, "data"); d && !d->is_null()) {
            auto& user = GlobalUserItem::instance();
            user.init(*d);
            user.initDetail(Json(*d));
            user.setPlayerPets(*d);
            user.setWorkData(*d);
            (void)user.vipLevel();
            (void)user.isLogin();
        }
    });
    // Toasts for failures: the server's message is rendered as text.
    fuzz::frames(3);
    return 0;
}
