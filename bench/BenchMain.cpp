// Runs the benchmarks, then prints each figure beside its target and writes them to a JSON file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BenchWorld.h"

namespace bench {
void standard(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("max",
                         [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
    b->ReportAggregatesOnly(true);
}
}  // namespace bench

namespace {

struct Measured {
    std::map<std::string, double> timeMs;  // by aggregate: median, max
    std::map<std::string, std::map<std::string, double>> counters;
    std::string label;
    std::string error;
};

// The console's output, and a copy of every aggregate for the table.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, Measured> results;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            std::string name = r.run_name.function_name;
            auto& m = results[name];
            if (r.error_occurred) {
                m.error = r.error_message;
                continue;
            }
            if (!r.report_label.empty()) m.label = r.report_label;
            double ms = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                        benchmark::GetTimeUnitMultiplier(r.time_unit);
            // A single repetition has no aggregates: it stands for both.
            std::vector<std::string> as = {r.aggregate_name};
            if (r.run_type != Run::RT_Aggregate) as = {"median", "max"};
            for (const auto& a : as) {
                m.timeMs[a] = ms;
                for (const auto& [k, c] : r.counters) m.counters[a][k] = c.value;
            }
        }
    }
};

struct Term {
    double factor;
    const char* bench;
    std::string counter;
};

struct Figure {
    const char* bench;
    std::string what;
    const char* counter;    // null: the time
    const char* aggregate;  // "median" or "max"
    const char* unit;
    std::optional<double> target;
    // Frames: the most this figure may be, as a multiple of the floor (a clear and present of the
    // frame) measured in the same run.
    std::optional<double> floorGoal = std::nullopt;
    // Frames: the multiple of the floor the same scene was before frames were drawn only where they
    // changed (every frame whole), shown beside today's.
    std::optional<double> before = std::nullopt;
    // A target drawn from other figures of the same run: `target` (0 when unset) plus the sum of
    // each figure (its median) times its factor; missing figures leave the row unjudged.
    std::vector<Term> bound = {};
    // The benchmark's label goes on this row too.
    bool labelled = true;
};

constexpr const char* kFloor = "BM_Frame_Floor";

// The frames' medians, in microseconds, of `scripts/bench --benchmark_filter=Frame` at ffb1673, the
// last commit whose frames were all drawn whole, as a multiple of that run's floor (11.8 us).
constexpr double before(double us) {
    return us / 11.8;
}

// The same operation composited by SDL's blitters and by pixman, measured side by side.
std::vector<Figure> sideBySide() {
    static const std::pair<const char*, std::string> kCompared[] = {
        {"BM_Composite_Copy", "opaque 200x150 copied"},
        {"BM_Composite_Over", "200x150 over"},
        {"BM_Composite_Faded", "200x150 over at half opacity"},
        {"BM_Composite_Tinted", "200x150 tinted, over"},
        {"BM_Composite_Nearest_0_75", "200x150 over, nearest at 0.75x"},
        {"BM_Composite_Nearest_1_5", "200x150 over, nearest at 1.5x"},
        {"BM_Composite_Bilinear_1_5", "200x150 over at 1.5x, pixman bilinear"},
    };
    std::vector<Figure> rows;
    for (const auto& [bench, what] : kCompared)
        for (const auto& [counter, by] : {std::pair{"sdl_us", ", SDL"}, std::pair{"pixman_us", ", pixman"}})
            rows.push_back({bench, "compositing: " + what + by, counter, "median", "us", std::nullopt});
    return rows;
}

// Counter names made at run time, for figures that name them by pointer.
const char* kept(std::string name) {
    static std::deque<std::string> names;
    return names.emplace_back(std::move(name)).c_str();
}

// Lists from 10 to 20 000 entries: the engine's containers and the list screens. At the long end a
// list may cost no more than at the short one (the screens: beside twice the parse of their reply,
// the one cost that must grow with it), and its opening may grow no faster than the list.
std::vector<Figure> listFamily() {
    struct Subject {
        const char* bench;
        const char* what;
        bool screen;
    };
    static const Subject kSubjects[] = {
        {"BM_List_Engine_ListView", "ListView, item source", false},
        {"BM_List_Engine_PageView", "PageView, item source", false},
        {"BM_List_Engine_TableView", "TableView", false},
        {"BM_List_Screen_Pets", "pet records", true},
        {"BM_List_Screen_Contest", "contest ranks", true},
        {"BM_List_Screen_Equipment", "equipment pages", true},
    };
    static const char* const kSizes[] = {"10", "100", "1000", "10000", "20000"};
    const std::string shortest = kSizes[0], longest = kSizes[4];
    struct Measure {
        const char* key;
        const char* what;  // null: the opening
        double factor;     // of the same figure at the shortest list; 0: the opening's own bound
    };
    static const Measure kMeasures[] = {{"open", nullptr, 0},
                                        {"steady", "steady frame", 1.5},
                                        {"scroll", "scrolling frame", 1.5},
                                        {"close", "close + its frame", 2}};
    std::vector<Figure> rows;
    for (const auto& s : kSubjects) {
        std::string name = std::string("list ") + s.what + ": ";
        auto row = [&](std::string what, std::string counter, const char* unit) -> Figure& {
            rows.push_back({s.bench, name + what, kept(std::move(counter)), "median", unit, std::nullopt});
            rows.back().labelled = false;
            return rows.back();
        };
        for (const auto& m : kMeasures) {
            std::string what = m.what ? m.what : s.screen ? "reply to first frame" : "build to first frame";
            for (const char* n : kSizes) {
                Figure& f = row(what + " at " + n, std::string(m.key) + "_ms_" + n, "ms");
                if (n != longest) continue;
                f.labelled = true;
                if (m.factor > 0)
                    f.bound = {{m.factor, s.bench, std::string(m.key) + "_ms_" + shortest}};
                else if (s.screen)
                    f.bound = {{2, s.bench, "parse_ms_" + longest}, {1, s.bench, "open_ms_" + shortest}};
                else
                    f.bound = {{2, s.bench, "open_ms_" + shortest}};
            }
        }
        if (s.screen)
            for (const char* n : kSizes)
                row(std::string("parse of the reply at ") + n, "parse_ms_" + std::string(n), "ms");
        row("growth of opening, 1 000 to 20 000", "open_exponent", "power").target = 1.1;
        if (s.screen) {
            row("sizes left out, too slow to try", "sizes_left_out", "sizes").target = 0.0;
            row("entries at 20 000", "largest_entries", "entries").labelled = true;
            row("reply at 20 000", "reply_KiB_20000", "KiB");
        }
    }
    for (const char* screen : {"pets", "contest", "equipment"})
        for (const char* n : kSizes)
            if (n == shortest || n == longest) {
                Figure& f = rows.emplace_back(
                    Figure{"BM_List_Memory", std::string("process: peak RSS, ") + screen + " open at " + n,
                           kept(std::string(screen) + "_peak_rss_MiB_" + n), "max", "MiB", std::nullopt});
                // The harness's process holds more than the watch's client does (made-up art, every
                // sheet frame, the loopback server): what the long list adds to the harness at ten
                // entries must fit, on top of the client's own peak to the home, in the budget. The
                // client's figure comes from the same run: --benchmark_filter='List|StartToHome'.
                if (n == longest) {
                    f.target = 48.0;
                    f.bound = {{1, "BM_List_Memory", kept(std::string(screen) + "_peak_rss_MiB_" + shortest)},
                               {-1, "BM_Process_StartToHome_DevServer", "peak_rss_MiB"}};
                }
            }
    return rows;
}

const std::vector<Figure>& figures() {
    static const std::vector<Figure> f = [] {
        std::vector<Figure> frames = {
            {kFloor, "frame floor: clear + present, 320x360", nullptr, "median", "ms", std::nullopt},
            {"BM_Frame_Home_ToastAndWait", "frame: home after login + toast + wait", nullptr, "median", "ms",
             1.0, 8.0, before(19.0)},
            {"BM_Frame_Home", "frame: home after login", nullptr, "median", "ms", 1.0, 8.0, before(30.8)},
            {"BM_Frame_Home_ArtLarger", "frame: home, art drawn at 0.75x of its size", nullptr, "median",
             "ms", 1.0, 10.0, before(35.3)},
            {"BM_Frame_Home_ArtSmaller", "frame: home, art drawn at 1.5x of its size", nullptr, "median",
             "ms", 1.0, 10.0, before(30.0)},
            {"BM_Frame_Home_Tinted", "frame: home, every picture and text tinted", nullptr, "median", "ms",
             1.0, 10.0, before(34.3)},
            {"BM_Frame_Home_Rotated", "frame: home, a third of its nodes turned 12 degrees", nullptr,
             "median", "ms", 1.0, 10.0, before(37.6)},
            {"BM_Frame_Battle_MidHit", "frame: battle mid-hit", nullptr, "median", "ms", 1.0, 8.0,
             before(14.1)},
            {"BM_Frame_Battle_ArtSmaller", "frame: battle, art drawn at 1.5x of its size", nullptr, "median",
             "ms", 1.0, 10.0, before(14.6)},
            {"BM_Frame_SignIn", "frame: sign-in calendar", nullptr, "median", "ms", 1.0, 8.0, before(46.1)},
            {"BM_Frame_SwitchKeypad", "frame: account switch with its keypad", nullptr, "median", "ms", 1.0,
             8.0, before(48.1)},
            {"BM_Frame_PetScreen", "frame: pet screen, three pets", nullptr, "median", "ms", 1.0, 8.0,
             before(28.6)},
            {"BM_Frame_Travel_Places", "frame: travel places list", nullptr, "median", "ms", 1.0, 8.0,
             before(25.9)},
            {"BM_Frame_Work_Places", "frame: job places", nullptr, "median", "ms", 1.0, 8.0, before(23.1)},
            {"BM_Frame_Travel_MuseumWalk", "frame: museum board mid-walk", nullptr, "median", "ms", 1.0, 8.0,
             before(48.9)},
            // Frames in which only a little changes; before, each was its scene's whole frame. No
            // figure drew the wait indicator over the home without the toast: that one stands for it.
            {"BM_Frame_Partial_Spinner", "frame: only the wait indicator turning", nullptr, "median", "ms",
             std::nullopt, 0.3, before(19.0)},
            {"BM_Frame_Partial_Label", "frame: home, only the score changing", nullptr, "median", "ms",
             std::nullopt, 0.3, before(30.8)},
            {"BM_Frame_Partial_ListRow", "frame: places list, a row scrolling in", nullptr, "median", "ms",
             std::nullopt, std::nullopt, before(25.9)},
            {"BM_Frame_Partial_Skeleton", "frame: home, only the pet playing", nullptr, "median", "ms",
             std::nullopt, 1.0, before(30.8)},
        };
        std::vector<Figure> rest = {
            {"BM_Present_Window2x", "window present: the frame at 2x, changed", nullptr, "median", "ms",
             std::nullopt},
            {"BM_Layout_Largest", "layout build: largest layout", nullptr, "median", "ms", 1.0},
            {"BM_Layout_Largest_Cold", "layout build: largest layout, no picture kept", nullptr, "median",
             "ms", std::nullopt},
            {"BM_Layout_AccountLargest", "layout build: largest account layout", nullptr, "median", "ms",
             1.0},
            {"BM_Layout_WorkLargest", "layout build: largest furnishing and work layout", nullptr, "median",
             "ms", 1.0},
            {"BM_Layout_TravelLargest", "layout build: largest travel layout", nullptr, "median", "ms", 1.0},
            {"BM_Screen_Home", "screen construction: home", nullptr, "median", "ms", std::nullopt},
            {"BM_Screen_Battle", "screen construction: battle", nullptr, "median", "ms", std::nullopt},
            {"BM_Reply_64KiB", "reply road: 64 KiB, bytes to callback, all of it", nullptr, "median", "ms",
             std::nullopt},
            {"BM_Reply_64KiB_EventThread", "reply road: 64 KiB, the event thread's share", nullptr, "median",
             "ms", 0.5},
            {"BM_Reply_64KiB_Loopback", "reply road: 64 KiB over loopback HTTP", nullptr, "median", "ms",
             std::nullopt},
            {"BM_Process_StartToFirstFrame", "process: start to first frame", nullptr, "median", "ms", 100.0},
            {"BM_Process_StartToFirstFrame", "process: peak RSS to first frame", "peak_rss_MiB", "max", "MiB",
             48.0},
            {"BM_Process_StartToHome_DevServer", "process: start to home (devserver)", nullptr, "median",
             "ms", std::nullopt},
            {"BM_Process_StartToHome_DevServer", "process: peak RSS to home", "peak_rss_MiB", "max", "MiB",
             48.0},
            {"BM_Process_HomeWindow", "window: peak RSS to the home (devserver)", "peak_rss_MiB", "max",
             "MiB", 40.0},
            {"BM_Process_HomeWindow", "window: threads on the way to the home", "threads", "max", "threads",
             4.0},
            {"BM_Process_IdleWindow", "idle window: CPU over 5 s", "cpu_percent", "max", "%", 0.5},
            {"BM_Process_IdleWindow", "idle window: threads", "threads", "max", "threads", 4.0},
            {"BM_Process_IdleWindow", "idle window: peak RSS (login screen)", "peak_rss_MiB", "max", "MiB",
             40.0},
            {"BM_Process_HostileReplies", "hostile replies: peak RSS, worst case", "peak_rss_MiB", "max",
             "MiB", 48.0},
            {"BM_Process_HostileReplies", "hostile replies: longest frame, worst case", "longest_frame_ms",
             "max", "ms", 50.0},
        };
        std::vector<Figure> all = std::move(frames);
        std::vector<Figure> compared = sideBySide();
        all.insert(all.end(), compared.begin(), compared.end());
        all.insert(all.end(), rest.begin(), rest.end());
        std::vector<Figure> lists = listFamily();
        all.insert(all.end(), lists.begin(), lists.end());
        return all;
    }();
    return f;
}

std::optional<double> counterOf(const std::map<std::string, Measured>& results, const std::string& bench,
                                const std::string& counter, const std::string& aggregate) {
    auto it = results.find(bench);
    if (it == results.end() || !it->second.error.empty()) return std::nullopt;
    auto a = it->second.counters.find(aggregate);
    if (a == it->second.counters.end()) return std::nullopt;
    auto c = a->second.find(counter);
    if (c == a->second.end()) return std::nullopt;
    return c->second;
}

std::string firstLine(const char* path, const char* key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
    std::string resultsPath;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--results=", 0) == 0)
            resultsPath = a.substr(10);
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 2;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    nlohmann::json out;
    out["machine"] = {{"nproc", ::sysconf(_SC_NPROCESSORS_ONLN)},
                      {"cpu", firstLine("/proc/cpuinfo", "model name")}};
    out["figures"] = nlohmann::json::array();
    std::optional<double> floorMs;
    if (auto fl = collector.results.find(kFloor); fl != collector.results.end() && fl->second.error.empty())
        if (auto t = fl->second.timeMs.find("median"); t != fl->second.timeMs.end() && t->second > 0)
            floorMs = t->second;
    std::printf("\n%-50s %12s %10s %8s %8s %8s  %s\n", "figure", "value", "target", "x floor", "before",
                "goal", "met?");
    bool allMet = true;
    for (const auto& f : figures()) {
        auto it = collector.results.find(f.bench);
        if (it == collector.results.end()) continue;  // filtered out
        const Measured& m = it->second;
        std::string what = f.what;
        if (!m.label.empty() && f.labelled) what += " (" + m.label + ")";
        nlohmann::json row = {{"figure", what}, {"benchmark", f.bench}, {"unit", f.unit}};
        std::optional<double> bound = f.target;
        if (!f.bound.empty()) {
            bound = f.target.value_or(0.0);
            for (const auto& t : f.bound) {
                auto v = counterOf(collector.results, t.bench, t.counter, "median");
                bound = v && bound ? std::optional(*bound + t.factor * *v) : std::nullopt;
            }
        }
        if (bound) row["target"] = *bound;
        if (f.floorGoal) row["floor_goal"] = *f.floorGoal;
        if (f.before) row["x_floor_before"] = *f.before;
        std::optional<double> value;
        if (m.error.empty()) {
            if (!f.counter) {
                if (auto t = m.timeMs.find(f.aggregate); t != m.timeMs.end()) value = t->second;
            } else if (auto a = m.counters.find(f.aggregate); a != m.counters.end()) {
                if (auto c = a->second.find(f.counter); c != a->second.end()) value = c->second;
            }
        }
        auto number = [](double v, const char* unit) {
            char buf[32];
            if (unit[0])
                std::snprintf(buf, sizeof buf, "%.3g %s", v, unit);
            else
                std::snprintf(buf, sizeof buf, "%.1fx", v);
            return std::string(buf);
        };
        std::string target = bound ? "<= " + number(*bound, f.unit) : "-";
        std::string goal = f.floorGoal ? "<= " + number(*f.floorGoal, "") : "-";
        std::string was = f.before ? number(*f.before, "") : "-";
        if (!value) {
            // Not a miss: a figure that could not be measured here (no display, say) is reported.
            row["value"] = nullptr;
            row["note"] = m.error.empty() ? "not measured" : m.error;
            std::printf("%-50s %12s %10s %8s %8s %8s  n/a: %s\n", what.c_str(), "-", target.c_str(), "-",
                        was.c_str(), goal.c_str(), row["note"].get<std::string>().c_str());
            out["figures"].push_back(row);
            continue;
        }
        bool met = !bound || *value <= *bound;
        std::string ratio = "-";
        // A frame's multiple of the floor is shown whether or not it is judged by it.
        if ((f.floorGoal || f.before) && floorMs) {
            double r = *value / *floorMs;
            row["x_floor"] = r;
            ratio = number(r, "");
            if (f.floorGoal) met = met && r <= *f.floorGoal;
        }
        bool judged = bound || (f.floorGoal && floorMs);
        allMet = allMet && met;
        row["value"] = *value;
        row["met"] = judged ? nlohmann::json(met) : nlohmann::json(nullptr);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f %s", *value, f.unit);
        std::printf("%-50s %12s %10s %8s %8s %8s  %s\n", what.c_str(), buf, target.c_str(), ratio.c_str(),
                    was.c_str(), goal.c_str(), judged ? (met ? "yes" : "NO") : "-");
        out["figures"].push_back(row);
    }
    std::printf("machine: %ld cores, %s\n", ::sysconf(_SC_NPROCESSORS_ONLN),
                out["machine"]["cpu"].get<std::string>().c_str());
    if (!resultsPath.empty()) {
        std::ofstream f(resultsPath);
        f << out.dump(2) << "\n";
        std::printf("results: %s\n", resultsPath.c_str());
    }
    return allMet ? 0 : 1;
}
