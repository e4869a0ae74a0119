/*
 * Prepares what the benchmarks time: a client started against made-up pictures and a scripted
 * loopback server, then driven to a chosen screen. World::boot clears the previous world and the
 * shared singletons, sets the environment and search paths, and then starts the client. The screen
 * builders below alternate advance, which moves scene time, with settle, which waits for replies,
 * and throw when a step did not show what it should. One world lives at a time, and it shares the
 * log counter and the art scale with the rest of the process, so a scale has to be set before the
 * boot that is to use it. The rest measures: two routines side by side, the box of pixels that
 * change, and a child process's time and memory.
 */
#include "BenchWorld.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "HttpHelp.h"
#include "Startup.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/CombatView.h"
#include "app/views/activity/SignView.h"
#include "app/views/common/TopicView.h"
#include "config.h"
#include "gameserver/FakeGameServer.h"
#include "stage/Audio.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/Host.h"
#include "stage/HttpClient.h"
#include "stage/Log.h"
#include "stage/SpriteFrame.h"
#include "stage/UserDefault.h"
#include "stage/ui/ListView.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Outside valgrind these client requests have next to no effect, so the calls can stay in ordinary
// runs.
#define PETWATCH_COUNT_START() CALLGRIND_START_INSTRUMENTATION
#define PETWATCH_COUNT_STOP() CALLGRIND_STOP_INSTRUMENTATION
#else
// Without the header both expand to nothing, and countingStarts and countingStops still compile.
#define PETWATCH_COUNT_START()
#define PETWATCH_COUNT_STOP()
#endif

namespace bench {
namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::Reply;

namespace {
// Holds the one live world. It must be emptied before a new world is set up, because the
// destructor resets singletons that the new one shares.
std::unique_ptr<World>& slot() {
    static std::unique_ptr<World> w;
    return w;
}
// Bytes logged since the last boot. It stands outside World so that the log sink needs no pointer
// to a world that may be gone.
std::size_t& logCounter() {
    static std::size_t n = 0;
    return n;
}

std::string makeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "petwatch-bench-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so the pattern has to be a writable
    // string and is itself the result.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("bench: no temporary folder");
    return pattern;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("bench: cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    // Opening a stream does not create folders, so the parents come first.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct Art {
    // What boot registers with the sprite frame cache. A name used by several layouts is listed
    // once for each use, all pointing at the same file.
    std::vector<std::pair<std::string, fs::path>> frames;  // sheet frame name, its picture
};

// Every picture a layout names gets a file, every sheet frame a picture of its own; sized by the node.
void scanLayout(const json& node, Art& art) {
    if (!node.is_object()) return;
    int w = 64, h = 64;
    if (auto s = node.find("size");
        s != node.end() && s->is_array() && s->size() == 2 && (*s)[0].is_number()) {
        // A declared size is held to 4..320 by 4..360, so [500, 2] becomes 320x4. A node without a
        // usable size keeps 64x64.
        w = std::clamp(static_cast<int>((*s)[0].get<double>()), 4, 320);
        h = std::clamp(static_cast<int>((*s)[1].get<double>()), 4, 360);
    }
    for (auto it = node.begin(); it != node.end(); ++it) {
        // Strings are picked by their ending, whatever their key, so a new kind of picture
        // property needs no change here.
        if (!it->is_string() || !it->get<std::string>().ends_with(".png")) continue;
        const std::string& name = it->get_ref<const std::string&>();
        // Sheet frames get files under frames/, so that a frame and a loose picture of the same
        // name do not share one file.
        if (it.key() == "frame" || it.key().ends_with("Frame"))
            art.frames.emplace_back(name, makePicture("frames/" + name, w, h));
        else
            makePicture(name, w, h);
    }
    // Children are sized by their own "size"; nothing is inherited from the parent node.
    if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
        for (const auto& k : *kids) scanLayout(k, art);
}

// The scale shared by art(), currentArtDir() and makePicture(); all three must see the same value
// while a set is being made.
double& drawnAt() {
    static double scale = 1;
    return scale;
}

// Made once for each scale the art is drawn at.
const Art& art() {
    // A map's entries do not move when others are added, so the references handed out stay valid
    // as further scales are made.
    static std::map<double, Art> byScale;
    if (auto it = byScale.find(drawnAt()); it != byScale.end()) return it->second;
    Art& made = byScale[drawnAt()];
    made = [] {
        Art a;
        // Where two layouts name the same picture, the first one scanned sets its size, since
        // makePicture keeps a file that exists.
        for (const auto& e : fs::recursive_directory_iterator(sourceRoot() + "/src/ui"))
            if (e.is_regular_file() && e.path().extension() == ".json")
                scanLayout(json::parse(readFile(e.path())), a);
        // Pictures that the scripted replies ask for are among these: hero.png is the icon of both
        // roles in battleMidHit, and the files under family/ carry the model names sent by
        // homeAfterLogin.
        for (auto [name, w, h] :
             std::initializer_list<std::tuple<const char*, int, int>>{{"Default/frame_1.png", 64, 40},
                                                                      {"Default/loading.png", 64, 64},
                                                                      {"hero.png", 80, 80},
                                                                      {"family/sky_lan.png", 200, 40},
                                                                      {"family/diban_lan.png", 120, 40},
                                                                      {"family/fangzi_lan.png", 180, 150},
                                                                      {"family/hua_lan.png", 100, 60},
                                                                      {"family/cao_lan.png", 100, 60}})
            makePicture(name, w, h);
        // The home's pet: the test skeleton as "gou2", both of its bones moving.
        json pet = json::parse(readFile(sourceRoot() + "/tests/data/spine/pet/pet.json"));
        // The walk's bones with the head's track taken from the wave, stored as the skeleton's
        // single animation under the name "animation".
        json moving = pet["animations"]["walk"];
        moving["bones"]["head"] = pet["animations"]["wave"]["bones"]["head"];
        pet["animations"] = {{"animation", moving}};
        // Written below the current scale's folder, because boot adds that one folder to the
        // search path.
        writeFile(fs::path(currentArtDir()) / "spine/gou2/gou2.json", pet.dump());
        writeFile(fs::path(currentArtDir()) / "spine/gou2/gou2.atlas",
                  readFile(sourceRoot() + "/tests/data/spine/pet/pet.atlas"));
        // The page belongs to the copied atlas, so it is 64x32 at every scale; makePicture leaves
        // spine/ pictures unscaled.
        makePicture("spine/gou2/pet.png", 64, 32);
        return a;
    }();
    return made;
}

// The pointers lead into the strings of v, which must outlive the result and stay unchanged. The
// closing null is the end mark that execve needs.
std::vector<char*> cStrings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (auto& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}
}  // namespace

void countingStarts() {
    PETWATCH_COUNT_START();
}

// Ends the counted stretch begun by countingStarts. With the variable set, each call appends its
// iteration count as a line of its own, so several benchmarks in one run keep separate counts.
void countingStops(std::int64_t iterations) {
    PETWATCH_COUNT_STOP();
    if (const char* path = std::getenv("PETWATCH_BENCH_ITERATIONS"))
        std::ofstream(path, std::ios::app) << iterations << "\n";
}

// Each iteration runs a block of A and then a block of B, so a slow change in the machine's speed
// falls on both alike instead of on whichever ran last.
void sideBySide(benchmark::State& state, const std::string& a, const std::function<void()>& runA,
                const std::string& b, const std::function<void()>& runB, int block) {
    // This thread's CPU time, which leaves out waiting and the work of other threads.
    auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    auto timeBlock = [&](const std::function<void()>& run) {
        double start = cpuSeconds();
        for (int i = 0; i < block; ++i) run();
        // Microseconds for one call: a block of 100 that takes 0.002 s gives 20. The block must be
        // at least 1.
        return (cpuSeconds() - start) / block * 1e6;
    };
    std::vector<double> as, bs;
    for (auto _ : state) {
        as.push_back(timeBlock(runA));
        bs.push_back(timeBlock(runB));
    }
    // Takes its list by value because nth_element reorders it. An even count gives the upper of
    // the two middle values: 1, 2, 3, 4 gives 3.
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    double ma = median(as), mb = median(bs);
    // The names are built from a and b: with "sdl" and "pixman" they are sdl_us and pixman_us, the
    // counters that BenchMain's compositing rows look up.
    state.counters[a + "_us"] = ma;
    state.counters[b + "_us"] = mb;
    state.counters[b + "_over_" + a] = ma > 0 ? mb / ma : 0;
}

// Runs the frames and returns the smallest box around every pixel that changed in any of them.
// Each frame is compared with the one before it, so a pixel that changes and changes back still
// counts.
PixelBox changedOver(int frames, const std::function<void()>& frame) {
    // The surface and its pixel pointer are taken once, so the renderer must keep the same surface
    // through all the frames.
    SDL_Surface* s = stage::Director::instance().getRenderer().frameSurface();
    const auto* pixels = static_cast<const std::uint32_t*>(s->pixels);
    // The pitch is in bytes and a pixel is four of them. Rows may be padded, so indexes use the
    // stride and not the width.
    const int stride = s->pitch / 4;
    std::vector<std::uint32_t> last(pixels, pixels + static_cast<std::ptrdiff_t>(stride) * s->h);
    // The box starts inside out, so the first changed pixel sets all four sides; x1 still at -1
    // means that nothing changed.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int i = 0; i < frames; ++i) {
        frame();
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                auto& was = last[static_cast<std::size_t>(y * stride + x)];
                if (was == pixels[y * stride + x]) continue;
                was = pixels[y * stride + x];
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    }
    if (x1 < 0) return {};
    // Both edges are inclusive, hence the added one: x0 = 10 and x1 = 19 make a width of 10.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

const std::string& sourceRoot() {
    static const std::string root = PETWATCH_SOURCE_ROOT_DIR;
    return root;
}

const std::string& artDir() {
    // Never destroyed: the clean-up at exit runs after the destructors of statics made before it
    // was registered, this one included, and must still read the name.
    static const std::string* dir = [] {
        // The art sits one level below the temporary folder, leaving room beside it for the other
        // scales' folders and runProcess's result file.
        auto* d = new std::string(makeTempDir() + "/art");
        fs::create_directories(*d);
        // The folder outlives every world; the process's end is its only user.
        std::atexit([] {
            std::error_code ec;
            // Removing the parent takes those neighbours along with the art. The error code keeps
            // a failed removal from throwing during exit.
            fs::remove_all(fs::path(artDir()).parent_path(), ec);
        });
        return d;
    }();
    return *dir;
}

// Reaches a world through the next boot, which makes the pictures and adds their folder. Zero or a
// negative scale counts as 1, since makePicture divides by it.
void setArtDrawnAt(double scale) {
    drawnAt() = scale > 0 ? scale : 1;
}

// Each scale has a folder of its own, so that makePicture's check for an existing file cannot
// return a picture cut for another scale. At 0.75 the folder's name ends in art-x0.75.
std::string currentArtDir() {
    if (drawnAt() == 1) return artDir();
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-x%g", drawnAt());
    return artDir() + suffix;
}

// Writes the picture unless its file is already there, in which case the size asked for is
// ignored. Returns the full path either way.
std::string makePicture(const std::string& relativeName, int width, int height) {
    fs::path full = fs::path(currentArtDir()) / relativeName;
    if (fs::exists(full)) return full.string();
    // The node's size stays; the picture is cut to be drawn at the chosen scale.
    const bool background = width >= 240 && height >= 270;
    // A skeleton's atlas names pixel rectangles of its page: that page keeps its size.
    const double scale = relativeName.starts_with("spine/") ? 1 : drawnAt();
    // At scale 1.5 a 64 pixel node gets a picture 43 wide, at 0.75 one 85 wide. The floor of one
    // pixel keeps the surface valid.
    width = std::max(1, static_cast<int>(std::lround(width / scale)));
    height = std::max(1, static_cast<int>(std::lround(height / scale)));
    fs::create_directories(full.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw std::runtime_error("bench: no surface");
    // The colours follow from the name, so a picture comes out the same each time it is made in a
    // run while different names mostly look different.
    auto seed = static_cast<std::uint32_t>(std::hash<std::string>{}(relativeName));
    for (int y = 0; y < height; ++y) {
        // Rows are reached through the pitch, which may be larger than four bytes times the width.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < width; ++x) {
            std::uint32_t r = (seed + static_cast<std::uint32_t>(x * 255 / width)) & 0xff;
            std::uint32_t g = ((seed >> 8) + static_cast<std::uint32_t>(y * 255 / height)) & 0xff;
            std::uint32_t b = (seed >> 16) & 0xff;
            // Backgrounds are opaque as real ones are; the rest have a half-clear edge.
            bool edge = !background && (x < 2 || y < 2 || x >= width - 2 || y >= height - 2);
            // The two-pixel rim is half clear, so that drawing such a picture involves real
            // blending and not just copying.
            std::uint32_t a = edge ? 128 : 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    if (IMG_SavePNG(s, full.c_str()) != 0) throw std::runtime_error("bench: cannot write " + full.string());
    SDL_FreeSurface(s);
    return full.string();
}

// Builds a fresh world and makes it the current one. A null script means no server at all; a
// reference from an earlier boot is dead as soon as this begins.
World& World::boot(const Script& script) {
    // The old world goes first: its destructor resets the Director and UIHelp, which would undo
    // the set-up below if it ran later.
    slot().reset();
    applyPlatformSettings();
    const Art& made = art();
    auto& d = stage::Director::instance();
    d.reset();
    // The renderer is used by one world after another, so its textures are dropped and each boot
    // loads its pictures afresh.
    d.getRenderer().dropCachedTextures();
    auto& frames = stage::SpriteFrameCache::instance();
    frames.clear();
    // Each sheet frame is registered under the name the layouts use, backed by its own loose
    // picture.
    for (const auto& [name, file] : made.frames)
        frames.addSpriteFrame(
            stage::SpriteFrame::fromTexture(d.getRenderer().loadTexture(file.string()), name), name);
    UIHelp::resetInstance();
    GlobalUserItem::reset();
    HttpHelp::reset();
    stage::setLogToStdout(false);
    // Each line counts one byte more than its text, for the line break.
    stage::setLogSink([](std::string_view l) { logCounter() += l.size() + 1; });
    logCounter() = 0;

    auto w = std::unique_ptr<World>(new World());
    w->temp_ = makeTempDir();
    std::string address = "http://127.0.0.1:9";
    if (script) {
        w->server_ = std::make_unique<testsupport::FakeGameServer>();
        // The script runs before the client starts, so the routes are in place for its first
        // request.
        script(*w->server_);
        address = w->server_->baseUrl();
    }
    ::setenv("PETWATCH_SERVER", address.c_str(), 1);
    ::setenv("PETWATCH_WRITABLE_PATH", (w->temp_ + "/writable").c_str(), 1);
    ::setenv("PETWATCH_DATA_ROOT", sourceRoot().c_str(), 1);
    // Must follow the environment variables set above, or the reload would miss this world's
    // values.
    config::reload();
    auto& files = stage::FileUtils::instance();
    files.clearSearchPaths();
    files.setWritablePath(w->temp_ + "/writable");
    // Comes after the writable path is set. That folder is new for each world, so nothing saved by
    // an earlier one carries over.
    stage::UserDefault::instance().reload();
    // A returning player: the consent was given on an earlier run.
    stage::UserDefault::instance().setBoolForKey("userpolicy", true);
    stage::Host::install(std::make_unique<stage::DesktopHost>());
    stage::Audio::useRecorder();
    d.setWallSeconds(w->wall_);
    files.addSearchPath(currentArtDir() + "/");
    // Start-up comes last, when the host, audio recorder, clock and search path it may rely on are
    // all in place.
    w->app_ = startClient();
    if (!w->app_) throw std::runtime_error("bench: start-up failed");
    // The world becomes current once start-up has worked; on an exception the slot stays empty and
    // current() throws.
    slot() = std::move(w);
    return *slot();
}

World& World::current() {
    if (!slot()) throw std::logic_error("bench: no world");
    return *slot();
}

// Requests are given time to finish while their server still exists. Then the scene goes before
// the app, and the server after both. Removal of the folder ignores errors, because a destructor
// must not throw.
World::~World() {
    settle();
    stage::Director::instance().reset();
    app_.reset();
    UIHelp::resetInstance();
    server_.reset();
    std::error_code ec;
    fs::remove_all(temp_, ec);
}

void World::warmUp(int frames) {
    // Steps of a sixtieth of a second: warmUp(120) is two seconds of scene time.
    for (int i = 0; i < frames; ++i) stage::Director::instance().frame(1.0 / 60, true);
}

void World::advance(double seconds) {
    stage::Director::instance().advance(seconds);
}

// Waits up to ten seconds of real time until no request is in flight and no result is pending. A
// follow-up request sent while a reply is handled keeps the loop going.
bool World::settle() {
    auto& http = stage::HttpClient::instance();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (http.inFlight() == 0 && http.pendingResults() == 0) return true;
        http.waitForResults(std::chrono::milliseconds(20));
        // A frame of zero seconds lets results be handled without moving the scene's time on.
        stage::Director::instance().frame(0, false);
    }
    // Running out of time is reported and not thrown; the screen builders turn it into an
    // exception through need.
    return false;
}

stage::NodePtr World::find(const std::string& path) {
    auto scene = stage::Director::instance().getRunningScene();
    // Null for a missing scene as well as for a missing path. tap accepts null, so the two can be
    // chained.
    return scene ? scene->findPath(path) : nullptr;
}

// Sends a press and a release at the middle of the node. True means that the touch was sent, not
// that this node was the one to take it.
bool World::tap(const stage::NodePtr& node) {
    if (!node || !node->isVisibleInTree()) return false;
    auto& d = stage::Director::instance();
    // The wall clock moves on a second for each tap, so two taps in a row carry different times.
    d.setWallSeconds(++wall_);
    auto size = node->getContentSize();
    auto p = node->convertToWorldSpace({size.width / 2, size.height / 2});
    d.injectTouch(stage::TouchPhase::Began, p);
    d.injectTouch(stage::TouchPhase::Ended, p);
    return true;
}

std::size_t World::logBytes() const {
    return logCounter();
}

namespace {
// Wraps data in the envelope that the scripted replies share; ok(nullptr) gives a success without
// data.
json ok(json data) {
    return {{"code", 200}, {"message", "成功"}, {"data", std::move(data)}};
}

// The player's own id for a pet is 5000 plus its kind, so kind 2 becomes 5002. Kinds must differ
// within one list for the ids to differ.
json pet(int kind, int form) {
    return {{"petId", kind},  {"playerPetId", 5000 + kind}, {"status", 1}, {"evolutionType", form},
            {"redStatus", 1}, {"upgradeRedStatus", 0}};
}

// Turns a failed step into an exception, so that a wrong screen is not timed as if it were the
// right one.
void need(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("bench: " + what);
}
}  // namespace

// Times frames in which little changes, after checking that this is so. mostOfFrame is a share of
// the frame's area: 0.1 of a 320x360 design allows a box of 11520 pixels.
void partialFrames(benchmark::State& state, World& world, const char* shot, double mostOfFrame,
                   const std::function<void()>& change) {
    world.warmUp(120);
    auto& director = stage::Director::instance();
    // The same closure is checked and then timed, so the figure covers the very change that was
    // measured.
    auto frame = [&] {
        if (change) change();
        director.frame(1.0 / 60, true);
    };
    PixelBox changed = changedOver(60, frame);
    // A frame with no change at all would give a flattering time for the wrong thing, so it is
    // refused too.
    need(!changed.empty(), std::string(shot) + ": nothing changed");
    auto design = director.getWinSize();
    need(changed.area() <= mostOfFrame * design.width * design.height,
         std::string(shot) + ": more changed than the figure is about");
    // The label reaches BenchMain's table, where it follows the figure's name in brackets.
    state.SetLabel(std::to_string(changed.w) + "x" + std::to_string(changed.h) + " px");
    if (const char* shots = std::getenv("PETWATCH_BENCH_SHOTS"))
        director.saveScreenshot(std::string(shots) + "/" + shot + ".png");
    timedLoop(state, frame);
}

// Reaches the home as a player does, through the login button, so that the login reply and the
// requests after it fill the screen.
World& homeAfterLogin() {
    auto& w = World::boot([](testsupport::FakeGameServer& s) {
        s.on("POST", "/vostrel/login/login",
             Reply::json(ok({{"token", "t-1"},
                             {"id", 10001},
                             {"nickname", "小星星"},
                             {"sex", 2},
                             {"vipType", 0},
                             {"coin", 500},
                             {"vim", 3}})));
        json equipages = json::array();
        const char* models[] = {"sky_lan.png", "diban_lan.png", "fangzi_lan.png", "hua_lan.png",
                                "cao_lan.png"};
        // Types run from 1 to 5 in the order of the models above, so reordering the list changes
        // which type each picture is sent for.
        for (int i = 0; i < 5; ++i) equipages.push_back({{"type", i + 1}, {"model", models[i]}});
        s.on("GET", "/vostrel/player/playerDetail",
             Reply::json(ok({{"coin", 128000}, {"score", 3560}, {"isVip", 1}, {"equipages", equipages}})));
        s.on("POST", "/vostrel/player/pet/list",
             Reply::json(ok({{"playerPets", json::array({pet(1, 2), pet(2, 1), pet(3, 0)})}})));
    });
    w.advance(0.02 + 2 + 0.05);  // the login screen and its progress bar
    need(w.tap(w.find("LoginView/btn_login")), "no login button");
    need(w.settle(), "no login reply");
    w.advance(0.15);
    need(w.settle() && w.settle(), "no details or pets");
    need(w.find("MainScene/scrollView/pet_item/pet") != nullptr, "the home shows no pet");
    need(w.find("LoginView") == nullptr, "the login screen stayed");
    return w;
}

// Shows the sign-in calendar without logging in: the player is filled in by hand, and the week
// comes from the development server's own data.
World& signInCalendar() {
    std::ifstream in(sourceRoot() + "/tools/devserver/data/permit/list.json");
    std::stringstream week;
    week << in.rdbuf();
    auto& w = World::boot([&](testsupport::FakeGameServer& s) {
        s.on("GET", "/vostrel/permit/list", Reply::text(week.str(), 200, "application/json"));
        s.on("POST", "/vostrel/player/pet/list", Reply::json(ok({{"playerPets", json::array()}})));
    });
    w.advance(0.05);
    // The start-up screens are removed, so that they are not drawn together with the one being
    // timed.
    for (auto& v : UIHelp::getInstance()->shownViews()) v->removeFromParent();
    GlobalUserItem::instance().userInfo.playerId = 7;
    GlobalUserItem::instance().userDetail = {{"coin", 500}, {"isVip", 1}};
    auto sign = UIHelp::getInstance()->showLayer<SignView>();
    need(w.settle(), "no sign-in record");
    w.advance(0.2);
    auto list = sign->getRootNode()->findAs<stage::ui::ListView>("bg/listview");
    // The data file has to yield exactly seven rows, or the scene is rejected.
    need(list && list->getItemCount() == 7, "no calendar");
    return w;
}

World& battleMidHit() {
    // A long replay (hits on both sides, turn about), so that the whole run stays inside it.
    json bouts = json::array();
    for (int i = 0; i < 400; ++i) {
        // Each hit takes one point, from 1000 to 999 at first and from 601 to 600 at the last, so
        // neither side's bar runs empty during the replay.
        json hit = {{"startBlood", 1000 - i}, {"endBlood", 999 - i}, {"bloodLimit", 1000}};
        bouts.push_back({{i % 2 ? "fight" : "watch", hit}});
    }
    // watchFirst agrees with the list, whose entry 0 is a "watch" hit.
    json session = {{"watchFirst", true}, {"bouts", bouts}};
    auto& w = World::boot([&](testsupport::FakeGameServer& s) {
        json roles = {{"bizData",
                       {{"watchRole", {{"score", 100}, {"icon", "hero.png"}}},
                        {"fightRole", {{"score", 80}, {"icon", "hero.png"}}}}}};
        s.on("GET", "/vostrel/player/tower/api/enterTower", Reply::json(ok(roles)));
        json options = json::array(
            {{{"content", "选项一"}, {"answerType", 2}}, {{"content", "选项二"}, {"answerType", 3}}});
        // The right answer is 2, the answerType of the first option.
        s.on("GET", "/vostrel/question/getOneQuestion",
             Reply::json(
                 ok({{"id", 901},
                     {"questions",
                      json::array({{{"topicText", "1+1=?"}, {"options", options}, {"answer", 2}}})}})));
        s.on("POST", "/vostrel/question/saveQuestion", Reply::json(ok(nullptr)));
        s.on("POST", "/vostrel/player/tower/api/boutTower",
             Reply::json(ok({{"combatResult", 3}, {"boutNum", 4}, {"sessions", json::array({session})}})));
        s.on("POST", "/vostrel/player/pet/list", Reply::json(ok({{"playerPets", json::array()}})));
    });
    // The battle alone, as its screen is tried: without the login screen the home opens over itself.
    w.advance(0.05);
    for (auto& v : UIHelp::getInstance()->shownViews()) v->removeFromParent();
    GlobalUserItem::instance().userInfo.playerId = 7;
    GlobalUserItem::instance().token = "tok";
    ViewArgs args;
    args.values = std::make_shared<json>(json{{"fromPage", CombatView::FIGHT_TYPE_TOWER}});
    args.data = std::make_shared<json>(json{{"eventId", 31}, {"playerCustomsId", 52}});
    UIHelp::getInstance()->showLayer<CombatView>(std::move(args));
    need(w.settle(), "no enter reply");
    w.advance(2.05);
    need(w.settle(), "no question");
    std::shared_ptr<TopicView> topic;
    // The client opens the question dialog itself, so it is looked up by type among the views
    // shown.
    for (auto& v : UIHelp::getInstance()->shownViews())
        if (auto t = std::dynamic_pointer_cast<TopicView>(v)) topic = t;
    need(topic != nullptr, "no question dialog");
    auto bottom = topic->getRootNode()->findByName("bottom");
    need(bottom && !bottom->getChildren().empty() && w.tap(bottom->getChildren()[0]), "no answer to tap");
    w.advance(1.55);
    need(w.settle(), "no bout reply");
    // Two full rounds and 1.75 s more, which stops the scene in the middle of a hit.
    w.advance(CombatView::kRoundSeconds * 2 + 1.75);  // a hit's text rising, the bars moving
    return w;
}

// Runs exe through the launcher, which is given a file to leave the elapsed seconds and peak
// memory in. An exit code of -1 means that a signal ended the launcher or that its file could not
// be read.
ProcessResult runProcess(const std::string& exe, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv, const std::string& outputFile) {
    // Named after this process, so runs started by separate benchmark processes do not share a
    // result file.
    std::string result = artDir() + "/../launch-" + std::to_string(::getpid()) + ".txt";
    std::vector<std::string> argv{LAUNCH_EXE, result, exe};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env(extraEnv);  // the first of a name wins
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    // Both arrays are built before the fork: in a process with several threads the child should
    // not allocate memory before execve.
    auto cargv = cStrings(argv);
    auto cenv = cStrings(env);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("bench: fork failed");
    if (pid == 0) {
        // The child leaves by _exit with 127 if execve fails. A plain exit would run artDir's
        // clean-up there and delete the pictures the parent still uses.
        int devnull = ::open("/dev/null", O_WRONLY);
        int out =
            outputFile.empty() ? devnull : ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out < 0 ? devnull : out, 1);
        ::dup2(devnull, 2);
        ::execve(cargv[0], cargv.data(), cenv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProcessResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    long kib = 0;
    std::ifstream in(result);
    if (!(in >> r.seconds >> kib)) r.exitCode = -1;
    // The launcher's figure is in KiB: 49152 becomes 48 MiB.
    r.peakRssMiB = static_cast<double>(kib) / 1024.0;
    return r;
}

}  // namespace bench
