// The reply road: a 64 KiB JSON reply from its bytes to the screen's callback (decode, envelope, the
// log lines, the callback's lenient reads, the default handling).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "BenchWorld.h"
#include "HttpHelp.h"
#include "gameserver/FakeGameServer.h"
#include "stage/Director.h"
#include "stage/HttpClient.h"
#include "stage/Log.h"

namespace {

// A list reply of the usual shape, grown to `bytes` when dumped: the kind a shop or bag screen gets.
nlohmann::json listReply(std::size_t bytes) {
    nlohmann::json list = nlohmann::json::array();
    nlohmann::json reply = {
        {"code", 200}, {"message", "操作成功"}, {"data", {{"total", 0}, {"list", nullptr}}}};
    std::size_t size = 0;
    for (int i = 0; size < bytes; ++i) {
        nlohmann::json item = {
            {"id", 10000 + i},
            {"name", "宠物零食" + std::to_string(i)},
            {"price", std::to_string(120 + i % 50)},  // the server sends numbers as texts too
            {"num", i % 7},
            {"icon", "icon/prop_" + std::to_string(i % 40) + ".png"},
            {"desc", "吃了以后宠物心情变好，体力恢复十点。"},
            {"isNew", i % 3 == 0 ? nlohmann::json(1) : nlohmann::json(nullptr)},
            {"createTime", "2024-05-01 12:00:00"},
        };
        size += item.dump().size() + 1;
        list.push_back(std::move(item));
    }
    reply["data"]["total"] = list.size();
    reply["data"]["list"] = std::move(list);
    return reply;
}

// What a screen's callback does with such a reply: every field through the lenient readers (dates stay
// texts until a cell shows one).
struct Reads {
    double sum = 0;
    std::size_t texts = 0;
};
void readLikeAScreen(const Json& reply, Reads& out) {
    const Json* list = appdf::getUserDataTable(appdf::getUserDataTable(reply, "data"), "list");
    if (!list) return;
    for (const auto& item : *list) {
        out.sum += appdf::getUserDataValue(item, "id").value_or(0);
        out.sum += appdf::tonumber(item, "price").value_or(0);
        out.sum += appdf::getUserDataValue(item, "num").value_or(0);
        out.sum += appdf::getUserDataBoolean(item, "isNew") ? 1 : 0;
        out.texts += appdf::getUserDataString(item, "name").value_or("").size();
        out.texts += appdf::getUserDataString(item, "icon").value_or("").size();
        out.texts += appdf::getUserDataString(item, "desc").value_or("").size();
        out.texts += appdf::getUserDataString(item, "createTime").value_or("").size();
    }
}

void BM_Reply_64KiB(benchmark::State& state) {
    auto& world = bench::World::boot();
    stage::HttpResponse res;
    res.transportOk = true;
    res.status = 200;
    res.body = listReply(64 * 1024).dump();
    res.headers = {{"Content-Type", "application/json"}};
    Reads reads;
    std::function<void(Json&)> callback = [&reads](Json& reply) {
        if (reply.value("success", false)) readLikeAScreen(reply, reads);
    };
    std::string logged = HttpHelp::HTTP_URL() + "/shop/list?playerId=1";
    // The whole road on one thread: the transfer thread's half, then the event thread's.
    for (auto _ : state) {
        stage::HttpResponse r = res;
        HttpHelp::prepareReply(r);
        HttpHelp::deliverReply(r, logged, callback);
    }
    benchmark::DoNotOptimize(reads);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * res.body.size()));
    state.counters["body_KiB"] = static_cast<double>(res.body.size()) / 1024;
    state.counters["log_KiB_per_reply"] = static_cast<double>(world.logBytes()) / 1024 /
                                          static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

// The event thread's half alone: what a frame pays when the reply arrives.
void BM_Reply_64KiB_EventThread(benchmark::State& state) {
    bench::World::boot();
    stage::HttpResponse res;
    res.transportOk = true;
    res.status = 200;
    res.body = listReply(64 * 1024).dump();
    Reads reads;
    std::function<void(Json&)> callback = [&reads](Json& reply) {
        if (reply.value("success", false)) readLikeAScreen(reply, reads);
    };
    std::string logged = HttpHelp::HTTP_URL() + "/shop/list?playerId=1";
    // The log written as the client writes it, a frame's flush included, to a console that drops it.
    std::FILE* console = std::fopen("/dev/null", "w");
    stage::setLogStream(console);
    stage::setLogToStdout(console != nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        stage::HttpResponse r = res;
        HttpHelp::prepareReply(r);
        state.ResumeTiming();
        HttpHelp::deliverReply(r, logged, callback);
        stage::flushLog();
        state.PauseTiming();
        r = {};  // the body and what is left of the decoded reply go with the transfer's copy
        state.ResumeTiming();
    }
    stage::setLogToStdout(false);
    stage::setLogStream(nullptr);
    if (console) std::fclose(console);
    benchmark::DoNotOptimize(reads);
}

// A screen asking the loopback fake server: the same road plus libcurl, the worker thread and the wait.
class AskingView : public ViewBase {
public:
    static std::shared_ptr<AskingView> create(ViewArgs a = {}) { return build<AskingView>(std::move(a)); }
};

void BM_Reply_64KiB_Loopback(benchmark::State& state) {
    auto& world = bench::World::boot([](testsupport::FakeGameServer& server) {
        server.on("GET", "/vostrel/shop/list", testsupport::Reply::json(listReply(64 * 1024)));
    });
    world.advance(0.05);
    for (auto& v : UIHelp::getInstance()->shownViews()) v->removeFromParent();
    auto view = UIHelp::getInstance()->showLayer<AskingView>();
    auto& http = stage::HttpClient::instance();
    auto& director = stage::Director::instance();
    Reads reads;
    for (auto _ : state) {
        bool done = false;
        view->onGetRequest("/shop/list", {{"playerId", 1}}, false, [&](Json& reply) {
            readLikeAScreen(reply, reads);
            done = true;
        });
        while (!done) {
            http.waitForResults(std::chrono::milliseconds(1000));
            director.frame(0, false);
        }
    }
    benchmark::DoNotOptimize(reads);
    world.server()->clearRequests();
}

}  // namespace

BENCHMARK(BM_Reply_64KiB)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Reply_64KiB_EventThread)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Reply_64KiB_Loopback)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2)
    ->Repetitions(5)
    ->Apply(bench::standard);
