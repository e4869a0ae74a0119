// The whole client against a game server that answers with the worst a hostile one can send (the
// cases of the robustness work): its peak memory and its longest frame from the login tap on. The
// server runs in this process; the client is its own process, measured through the launcher.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "HttpHelp.h"
#include "gameserver/CannedReplies.h"
#include "gameserver/FakeGameServer.h"
#include "stage/Limits.h"

namespace {
using testsupport::FakeGameServer;
using testsupport::Reply;

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A picture of about 1 MB that claims 16000 x 16000 pixels: a PNG header and its compressed start.
std::string pictureBomb() {
    std::string idat(1u << 20, '\0');
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(16000) + be32(16000) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0) + be32(static_cast<std::uint32_t>(idat.size())) +
           "IDAT" + idat + be32(0);
}

std::string details(const nlohmann::json& data) {
    return nlohmann::json{{"code", 200}, {"message", "成功"}, {"data", data}}.dump();
}

// Details with `n` furnishing entries.
std::string furnished(std::size_t n) {
    std::string body = R"({"code":200,"message":"成功","data":{"coin":5,"score":3,"isVip":0,"equipages":[)";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) body += ',';
        body +=
            R"({"type":)" + std::to_string(i % 5 + 1) + R"(,"model":"m)" + std::to_string(i) + R"(.png"})";
    }
    return body + "]}}";
}

// Details with a list of `n` empty records.
std::string emptyRecords(std::size_t n) {
    std::string body = R"({"code":200,"message":"成功","data":{"coin":5,"list":[)";
    for (std::size_t i = 0; i < n; ++i) body += i ? ",{}" : "{}";
    return body + "]}}";
}

// The reply of the most entries that the client still decodes.
std::string largestTaken(std::string (*make)(std::size_t)) {
    auto taken = [&](std::size_t n) {
        std::string body = make(n);
        auto cost = HttpHelp::decodedCost(body);
        return body.size() <= stage::limits::kReplyBytes && cost &&
               *cost <= stage::limits::kReplyDecodedBytes;
    };
    std::size_t lo = 1, hi = 1;
    while (taken(hi)) hi *= 2;
    while (hi - lo > 1) {
        std::size_t mid = (lo + hi) / 2;
        (taken(mid) ? lo : hi) = mid;
    }
    return make(lo);
}

struct Case {
    const char* name;
    std::function<void(FakeGameServer&)> script;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"deep",  // nested 200,000 levels (400 KB)
         [](FakeGameServer& s) {
             std::string body = R"({"code":200,"data":{"coin":1,"deep":)";
             body.append(200'000, '[');
             body.append(200'000, ']');
             s.on("GET", "/vostrel/player/playerDetail", Reply::text(body + "}}", 200, "application/json"));
         }},
        {"oversize",  // a valid 20 MiB details reply, 400,000 furnishings
         [](FakeGameServer& s) {
             s.on("GET", "/vostrel/player/playerDetail",
                  Reply::text(furnished(400'000), 200, "application/json"));
         }},
        {"at_limit",  // the largest furnishing reply taken: its values just within the memory a reply may
                      // take
         [](FakeGameServer& s) {
             s.on("GET", "/vostrel/player/playerDetail",
                  Reply::text(largestTaken(furnished), 200, "application/json"));
         }},
        {"dense_at_limit",  // the largest reply of empty records taken
         [](FakeGameServer& s) {
             s.on("GET", "/vostrel/player/playerDetail",
                  Reply::text(largestTaken(emptyRecords), 200, "application/json"));
         }},
        {"dense_2MiB",  // 2 MiB of empty records: 44 MiB once decoded
         [](FakeGameServer& s) {
             s.on("GET", "/vostrel/player/playerDetail",
                  Reply::text(emptyRecords(stage::limits::kReplyBytes / 3 - 40), 200, "application/json"));
         }},
        {"picture_bomb",  // five furnishings, each a 1 MB picture of 16000 x 16000
         [](FakeGameServer& s) {
             nlohmann::json equipages = nlohmann::json::array();
             for (int i = 1; i <= 5; ++i) {
                 std::string path = "/pics/bomb" + std::to_string(i) + ".png";
                 s.on("GET", path, Reply::text(pictureBomb(), 200, "image/png"));
                 equipages.push_back({{"type", i}, {"model", s.url(path)}});
             }
             s.on("GET", "/vostrel/player/playerDetail",
                  Reply::text(details({{"coin", 1}, {"score", 2}, {"equipages", equipages}}), 200,
                              "application/json"));
         }},
        {"pictures_at_bound",  // five furnishings, each a downloaded picture of the largest size taken
         [](FakeGameServer& s) {
             nlohmann::json equipages = nlohmann::json::array();
             for (int i = 1; i <= 5; ++i) {
                 std::string file =
                     bench::makePicture("hostile/large" + std::to_string(i) + ".png", 512, 512);
                 std::ifstream in(file, std::ios::binary);
                 std::stringstream bytes;
                 bytes << in.rdbuf();
                 std::string path = "/pics/mega" + std::to_string(i) + ".png";
                 s.on("GET", path, Reply::text(bytes.str(), 200, "image/png"));
                 equipages.push_back({{"type", i}, {"model", s.url(path)}});
             }
             s.on("GET", "/vostrel/player/playerDetail",
                  Reply::text(details({{"coin", 1}, {"score", 2}, {"equipages", equipages}}), 200,
                              "application/json"));
         }},
        {"long_message",  // a failure whose message is 200,000 characters
         [](FakeGameServer& s) {
             s.on("GET", "/vostrel/player/playerDetail",
                  Reply::json({{"code", 500}, {"message", std::string(200'000, 'x')}}));
         }},
        {"huge_numbers",  // coins and score past any box
         [](FakeGameServer& s) {
             s.on("GET", "/vostrel/player/playerDetail",
                  Reply::text(
                      details({{"coin", 1e308}, {"score", -1e300}, {"equipages", nlohmann::json::array()}}),
                      200, "application/json"));
         }},
    };
    return all;
}

std::string devData() {
    return bench::sourceRoot() + "/tools/devserver/data";
}

void BM_Process_HostileReplies(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dir =
        (fs::temp_directory_path() / ("petwatch-bench-hostile-" + std::to_string(::getpid()))).string();
    double worstRss = 0, worstFrame = 0;
    std::string worstRssCase, worstFrameCase;
    for (auto _ : state) {
        for (const auto& c : cases()) {
            fs::remove_all(dir);
            fs::create_directories(dir + "/writable");
            std::ofstream(dir + "/writable/UserDefault.json") << "{\"userpolicy\": true}";
            FakeGameServer server;
            testsupport::serveCannedReplies(server, devData());
            c.script(server);
            std::string out = dir + "/walk.txt";
            auto r = bench::runProcess(
                TOUR_EXE, {"--headless", "--walk", dir + "/walk"},
                {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                 "PETWATCH_WRITABLE_PATH=" + dir + "/writable", "PETWATCH_SERVER=" + server.baseUrl()},
                out);
            double frame = -1;
            std::ifstream in(out);
            for (std::string line; std::getline(in, line);)
                std::sscanf(line.c_str(), "walk: longest frame after the login %lf ms", &frame);
            if (r.exitCode != 0 || frame < 0) {
                state.SkipWithError((std::string("the walk failed against ") + c.name).c_str());
                fs::remove_all(dir);
                return;
            }
            state.counters[std::string(c.name) + "_rss_MiB"] = r.peakRssMiB;
            state.counters[std::string(c.name) + "_frame_ms"] = frame;
            if (r.peakRssMiB > worstRss) worstRss = r.peakRssMiB, worstRssCase = c.name;
            if (frame > worstFrame) worstFrame = frame, worstFrameCase = c.name;
        }
    }
    fs::remove_all(dir);
    state.counters["peak_rss_MiB"] = worstRss;
    state.counters["longest_frame_ms"] = worstFrame;
    state.SetLabel("worst memory: " + worstRssCase + ", worst frame: " + worstFrameCase);
}

}  // namespace

BENCHMARK(BM_Process_HostileReplies)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->Apply(bench::standard);
