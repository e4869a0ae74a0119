#include "BenchWorld.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Appdf.h"
#include "HttpHelp.h"
#include "Startup.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "config.h"
#include "stage/Audio.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/Host.h"
#include "stage/Log.h"
#include "stage/SpriteFrame.h"
#include "stage/UserDefault.h"
#include "stage/ui/Button.h"
#include "stage/ui/ListView.h"
#include "stage/ui/LoadingBar.h"
#include "stage/ui/Text.h"

namespace bench {
namespace fs = std::filesystem;

namespace {
std::unique_ptr<World>& slot() {
    static std::unique_ptr<World> w;
    return w;
}
std::size_t& logCounter() {
    static std::size_t n = 0;
    return n;
}

std::string makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "petwatch-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("bench: no temporary folder");
    return pattern;
}

// Search paths for a bench run: made-up art first (it also holds copies of the skeletons, whose page
// pictures must lie beside their atlas), then the shipped folders, then the bench's and tests' data.
void useBenchSearchPaths() {
    auto& files = stage::FileUtils::instance();
    files.clearSearchPaths();
    files.addSearchPath(artDir() + "/");
    files.addSearchPath(sourceRoot() + "/src/");
    files.addSearchPath(sourceRoot() + "/res/");
    files.addSearchPath(sourceRoot() + "/bench/data/");
    files.addSearchPath(sourceRoot() + "/tests/data/");
}

std::optional<std::string> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A skeleton's files copied into the art folder, with a picture for each page of its atlas.
void copySkeleton(const std::string& jsonName, const std::string& atlasName) {
    for (const auto& name : {jsonName, atlasName}) {
        fs::path dst = fs::path(artDir()) / name;
        if (fs::exists(dst)) continue;
        for (const char* root : {"/bench/data/", "/tests/data/", "/res/", "/src/"}) {
            fs::path src = fs::path(sourceRoot() + root) / name;
            if (!fs::exists(src)) continue;
            fs::create_directories(dst.parent_path());
            fs::copy_file(src, dst);
            break;
        }
    }
    auto atlas = readFile(fs::path(artDir()) / atlasName);
    if (!atlas) return;
    std::string folder = fs::path(atlasName).parent_path().string();
    std::istringstream lines(*atlas);
    std::string line, page;
    bool expectPage = true;
    while (std::getline(lines, line)) {
        std::string t = appdf::trim(line);
        if (t.empty()) {
            expectPage = true;
            continue;
        }
        if (expectPage) {
            page = t;
            expectPage = false;
            continue;
        }
        int w = 0, h = 0;
        if (!page.empty() && std::sscanf(t.c_str(), "size: %d, %d", &w, &h) == 2) {
            makePicture((folder.empty() ? "" : folder + "/") + page, w, h);
            page.clear();
        }
    }
}

void scanLayout(const nlohmann::json& node) {
    if (!node.is_object()) return;
    int w = 64, h = 64;
    if (auto s = node.find("size"); s != node.end() && s->is_array() && s->size() == 2) {
        w = std::max(4, static_cast<int>((*s)[0].get<double>()));
        h = std::max(4, static_cast<int>((*s)[1].get<double>()));
    }
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it->is_string() && it->get<std::string>().ends_with(".png")) makePicture(it->get<std::string>(), w, h);
    }
    if (auto j = node.find("json"); j != node.end() && j->is_string()) {
        std::string json = j->get<std::string>();
        std::string atlas = node.value("atlas", json.substr(0, json.size() - 5) + ".atlas");
        copySkeleton(json, atlas);
    }
    if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
        for (const auto& k : *kids) scanLayout(k);
}

std::vector<char*> cStrings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (auto& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}
}  // namespace

const std::string& sourceRoot() {
    static const std::string root = PETWATCH_SOURCE_ROOT_DIR;
    return root;
}

const std::string& artDir() {
    static const std::string dir = [] {
        std::string d = makeTempDir() + "/art";
        fs::create_directories(d);
        // The folder outlives every world; the process's end is its only user.
        std::atexit([] { std::error_code ec; fs::remove_all(fs::path(artDir()).parent_path(), ec); });
        return d;
    }();
    return dir;
}

std::string makePicture(const std::string& relativeName, int width, int height) {
    fs::path full = fs::path(artDir()) / relativeName;
    if (fs::exists(full)) return full.string();
    fs::create_directories(full.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw std::runtime_error("bench: no surface");
    std::uint32_t seed = static_cast<std::uint32_t>(std::hash<std::string>{}(relativeName));
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < width; ++x) {
            std::uint32_t r = (seed + x * 255 / std::max(1, width)) & 0xff;
            std::uint32_t g = ((seed >> 8) + y * 255 / std::max(1, height)) & 0xff;
            std::uint32_t b = (seed >> 16) & 0xff;
            bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            std::uint32_t a = edge ? 128 : 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    if (IMG_SavePNG(s, full.c_str()) != 0) throw std::runtime_error("bench: cannot write " + full.string());
    SDL_FreeSurface(s);
    return full.string();
}

void makePicturesForLayout(const std::string& layoutFile) {
    auto text = readFile(layoutFile);
    if (!text) throw std::runtime_error("bench: no layout " + layoutFile);
    scanLayout(nlohmann::json::parse(*text));
    makePicture("Default/frame_1.png", 64, 40);
    makePicture("Default/loading.png", 64, 64);
}

World& World::boot(const std::string& server) {
    slot().reset();
    auto& d = stage::Director::instance();
    d.reset();
    d.getRenderer().dropCachedTextures();
    stage::SpriteFrameCache::instance().clear();
    UIHelp::resetInstance();
    GlobalUserItem::reset();
    HttpHelp::reset();
    stage::setLogToStdout(false);
    stage::setLogSink([](std::string_view l) { logCounter() += l.size() + 1; });
    logCounter() = 0;

    auto w = std::unique_ptr<World>(new World());
    w->temp_ = makeTempDir();
    ::setenv("PETWATCH_SERVER", server.empty() ? "http://127.0.0.1:9" : server.c_str(), 1);
    ::setenv("PETWATCH_WRITABLE_PATH", (w->temp_ + "/writable").c_str(), 1);
    config::reload();
    auto& files = stage::FileUtils::instance();
    files.clearSearchPaths();
    files.setWritablePath(w->temp_ + "/writable");
    stage::UserDefault::instance().reload();
    stage::Host::install(std::make_unique<stage::DesktopHost>());
    stage::Audio::useRecorder();
    d.setWallSeconds(1'000'000);
    w->app_ = startClient();
    if (!w->app_) throw std::runtime_error("bench: start-up failed");
    useBenchSearchPaths();
    slot() = std::move(w);
    return *slot();
}

World& World::current() {
    if (!slot()) throw std::logic_error("bench: no world");
    return *slot();
}

World::~World() {
    auto& d = stage::Director::instance();
    d.reset();
    app_.reset();
    UIHelp::resetInstance();
    std::error_code ec;
    fs::remove_all(temp_, ec);
}

void World::warmUp(int frames) {
    for (int i = 0; i < frames; ++i) stage::Director::instance().frame(1.0 / 60, true);
}

std::size_t World::logBytes() const { return logCounter(); }

void PetRoomView::onCreate(const ViewArgs&) {
    for (const char* b : {"btn_study", "btn_pet", "btn_travel", "btn_family", "btn_bowl"})
        addClickListener(findPath(b));
    // A home screen's countdown: one text that changes every second.
    schedule(
        [this](float) {
            left_ = left_ > 0 ? left_ - 1 : 3600;
            if (auto t = findAs<stage::ui::Text>("txt_time")) t->setString(appdf::stampToTimer(left_));
        },
        1);
}

void TaskListView::onCreate(const ViewArgs&) {
    auto list = findAs<stage::ui::ListView>("list_tasks");
    auto row = findPath("row");
    if (!list || !row) throw std::runtime_error("bench: task list layout incomplete");
    for (int i = 0; i < 12; ++i) {
        auto item = row->clone();
        item->setVisible(true);
        item->setName("row_" + std::to_string(i));
        if (auto t = item->findAs<stage::ui::Text>("txt_task")) t->setString("答对 " + std::to_string(5 + i) + " 道题");
        if (auto t = item->findAs<stage::ui::Text>("txt_progress")) t->setString(std::to_string(i) + "/" + std::to_string(5 + i));
        if (auto b = item->findAs<stage::ui::LoadingBar>("bar_task")) b->setPercent(100.0f * i / (5 + i));
        if (auto b = item->findPath("btn_get")) addClickListener(b);
        list->pushBackCustomItem(item);
    }
}

ProcessResult runProcess(const std::string& exe, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv) {
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        std::string_view key = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& x : extraEnv) replaced = replaced || std::string_view(x).substr(0, x.find('=')) == key;
        if (!replaced) env.emplace_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    auto cargv = cStrings(argv);
    auto cenv = cStrings(env);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("bench: fork failed");
    if (pid == 0) {
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execve(exe.c_str(), cargv.data(), cenv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage ru {};
    ::wait4(pid, &status, 0, &ru);
    ProcessResult r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.peakRssMiB = static_cast<double>(ru.ru_maxrss) / 1024.0;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace bench
