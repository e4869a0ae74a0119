// The whole program: start to the first drawn frame, start to the home screen against the development
// server, peak memory, and what an idle window costs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "BenchWorld.h"

namespace {
using Clock = std::chrono::steady_clock;

// The client's own folder: a returning player's, the consent given on an earlier run.
const std::string& clientFolder() {
    // Never destroyed: the clean-up at exit must still read the name (see artDir).
    static const std::string* dir = [] {
        auto* pattern = new std::string(
            (std::filesystem::temp_directory_path() / "petwatch-bench-client-XXXXXX").string());
        if (!::mkdtemp(pattern->data())) throw std::runtime_error("bench: no temporary folder");
        std::filesystem::create_directories(*pattern + "/writable");
        std::ofstream(*pattern + "/writable/UserDefault.json") << "{\"userpolicy\": true}";
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(clientFolder(), ec);
        });
        return pattern;
    }();
    return *dir;
}

std::vector<std::string> clientEnv(const std::string& server) {
    return {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
            "PETWATCH_WRITABLE_PATH=" + clientFolder() + "/writable",
            "PETWATCH_SERVER=" + (server.empty() ? std::string("http://127.0.0.1:9") : server)};
}

// A child whose output is read line by line.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string buffered;

    std::string result;  // where the launcher writes the time and peak memory, when launched through it

    // `measured`: through the launcher, whose report counts the program's own memory only.
    static Child start(const std::string& exe, std::vector<std::string> args, std::vector<std::string> env,
                       bool measured = false) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("bench: no pipe");
        Child c;
        std::vector<std::string> argv{exe};
        if (measured) {
            c.result = clientFolder() + "/launch.txt";
            argv = {LAUNCH_EXE, c.result, exe};
        }
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> fullEnv;
        for (char** e = environ; *e; ++e) fullEnv.emplace_back(*e);
        fullEnv.insert(fullEnv.begin(), env.begin(), env.end());  // the first of a name wins
        c.pid = ::fork();
        if (c.pid == 0) {
            ::setpgid(0, 0);  // stopped as a group: the launcher and the program behind it
            ::dup2(fds[1], 1);
            int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 2);
            ::close(fds[0]);
            std::vector<char*> a, e;
            for (auto& s : argv) a.push_back(s.data());
            a.push_back(nullptr);
            for (auto& s : fullEnv) e.push_back(s.data());
            e.push_back(nullptr);
            ::execve(a[0], a.data(), e.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        c.out = fds[0];
        return c;
    }

    // Reads until a line contains `needle` or the time is up; the line, or empty.
    std::string waitFor(std::string_view needle, std::chrono::milliseconds limit) {
        auto deadline = Clock::now() + limit;
        while (true) {
            std::size_t nl;
            while ((nl = buffered.find('\n')) != std::string::npos) {
                std::string line = buffered.substr(0, nl);
                buffered.erase(0, nl + 1);
                if (line.find(needle) != std::string::npos) return line;
            }
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return {};
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buf[4096];
            ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) return {};
            buffered.append(buf, static_cast<std::size_t>(n));
        }
    }

    // Lets it end by itself for a while, then stops it; its peak memory in MiB when launched measured.
    double stop(std::chrono::milliseconds grace = std::chrono::milliseconds(0)) {
        int status = 0;
        auto deadline = Clock::now() + grace;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                ::kill(-pid, SIGTERM);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(out);
        double seconds = 0;
        long kib = 0;
        std::ifstream in(result);
        return result.empty() || !(in >> seconds >> kib) ? 0 : static_cast<double>(kib) / 1024.0;
    }
};

// CPU seconds the process has used so far (user and system).
// A field of /proc/<pid>/status ("Threads", "VmHWM" in KiB); 0 when it cannot be read.
double statusField(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::strtod(line.c_str() + key.size() + 1, nullptr);
    return 0;
}

double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void BM_Process_StartToFirstFrame(benchmark::State& state) {
    auto env = clientEnv({});
    double peak = 0;
    for (auto _ : state) {
        // The run ends right after its first frame, so its whole life bounds start to first frame.
        auto r = bench::runProcess(PETWATCH_EXE, {"--headless", "--frames", "1"}, env);
        if (r.exitCode != 0) {
            state.SkipWithError("petwatch failed");
            break;
        }
        state.SetIterationTime(r.seconds);
        peak = std::max(peak, r.peakRssMiB);
    }
    state.counters["peak_rss_MiB"] = peak;
}

// The headless first-road walk (petwatch_tour) prints each picture it saves; the home's comes once it
// shows the player.
constexpr std::string_view kHomeReadyLine = "MainScene.png";

void BM_Process_StartToHome_DevServer(benchmark::State& state) {
    auto server = Child::start(DEVSERVER_EXE, {"--port", "0"}, {});
    std::string listening = server.waitFor("listening on 127.0.0.1:", std::chrono::seconds(10));
    if (listening.empty()) {
        server.stop();
        state.SkipWithError("devserver did not start");
        return;
    }
    std::string base = "http://" + listening.substr(listening.find("127.0.0.1:"));
    double peak = 0;
    for (auto _ : state) {
        auto begin = Clock::now();
        auto client =
            Child::start(TOUR_EXE, {"--headless", "--walk", clientFolder() + "/walk"}, clientEnv(base), true);
        bool ready = !client.waitFor(kHomeReadyLine, std::chrono::seconds(20)).empty();
        double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        // The walk ends by itself right after the home's picture.
        peak = std::max(peak, client.stop(std::chrono::seconds(5)));
        if (!ready) {
            state.SkipWithError("the home screen never came");
            break;
        }
        state.SetIterationTime(seconds);
    }
    server.stop();
    state.counters["peak_rss_MiB"] = peak;
}

// The program behind the launcher (its only child); 0 while there is none.
pid_t childOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    pid_t child = 0;
    in >> child;
    return child;
}

// The first-road walk to the home shown in a window as it goes: the window's memory and threads on
// the way to the home, as a player's first start has them.
void BM_Process_HomeWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    auto server = Child::start(DEVSERVER_EXE, {"--port", "0"}, {});
    std::string listening = server.waitFor("listening on 127.0.0.1:", std::chrono::seconds(10));
    if (listening.empty()) {
        server.stop();
        state.SkipWithError("devserver did not start");
        return;
    }
    std::vector<std::string> env = clientEnv("http://" + listening.substr(listening.find("127.0.0.1:")));
    env.front() = "SDL_VIDEODRIVER=x11";
    double peak = 0, threads = 0;
    for (auto _ : state) {
        auto begin = Clock::now();
        auto client =
            Child::start(TOUR_EXE, {"--window", "--walk", clientFolder() + "/walk-window"}, env, true);
        bool ready = false;
        while (!ready && Clock::now() - begin < std::chrono::seconds(20)) {
            ready = !client.waitFor(kHomeReadyLine, std::chrono::milliseconds(50)).empty();
            if (pid_t c = childOf(client.pid)) threads = std::max(threads, statusField(c, "Threads"));
        }
        double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        peak = std::max(peak, client.stop(std::chrono::seconds(5)));
        if (!ready) {
            state.SkipWithError("the home screen never came");
            break;
        }
        state.SetIterationTime(seconds);
    }
    server.stop();
    state.counters["peak_rss_MiB"] = peak;
    state.counters["threads"] = threads;
}

void BM_Process_IdleWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    std::vector<std::string> env = clientEnv({});
    env.front() = "SDL_VIDEODRIVER=x11";  // a real window on the display
    double cpu = 0, threads = 0, peakMiB = 0;
    for (auto _ : state) {
        auto client = Child::start(PETWATCH_EXE, {"--window"}, env);
        // Start-up is not idle time: the login screen's progress bar runs for its first two seconds.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        double before = cpuSeconds(client.pid);
        auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        double used = cpuSeconds(client.pid) - before;
        double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        threads = statusField(client.pid, "Threads");
        peakMiB = statusField(client.pid, "VmHWM") / 1024;
        client.stop();
        cpu = 100.0 * used / wall;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_percent"] = cpu;
    state.counters["threads"] = threads;
    state.counters["peak_rss_MiB"] = peakMiB;
}

}  // namespace

BENCHMARK(BM_Process_StartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->Apply(bench::standard);
BENCHMARK(BM_Process_StartToHome_DevServer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->Apply(bench::standard);
BENCHMARK(BM_Process_HomeWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->Apply(bench::standard);
BENCHMARK(BM_Process_IdleWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1)
    ->Apply(bench::standard);
