/*
 * Drives the whole program from one object: it steps the clock, timers and actions, draws the
 * scene and shows the result in a window or a screenshot. Each way of running ends in frame():
 * advance() calls it without drawing, run() with a fixed step when headless, and the window loop
 * with measured time. Scenes and nodes that leave are queued and freed after the updates of a
 * frame, so code still running inside them can return. Layout requests are queued as well and
 * worked off before drawing. The renderer is made on first use and replaced when the design size
 * changes.
 */
#include "stage/Director.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "stage/Label.h"
#include "stage/Log.h"
#include "stage/Trap.h"

namespace stage {

namespace {
// The frame rate shown is an average over this much frame time.
constexpr double kStatsSeconds = 0.5;
constexpr float kStatsFontSize = 12;
}  // namespace

Scene::Scene() {
    setContentSize(Director::instance().getWinSize());
}

std::shared_ptr<Scene> Scene::create() {
    return std::make_shared<Scene>();
}

Director& Director::instance() {
    // Never destroyed: textures and nodes held by other process-wide objects may outlive any
    // destruction order we could pick.
    static Director* director = new Director();
    return *director;
}

Director::Director() = default;

// The negated test also turns away NaN, which fails every comparison. The old renderer is retired
// rather than destroyed; the next getRenderer() makes one at the new size.
void Director::setDesignSize(Size size) {
    if (!(size.width >= 1 && size.height >= 1)) throw std::invalid_argument("setDesignSize: empty size");
    if (size == design_) return;
    design_ = size;
    if (renderer_) {
        renderer_->dropCachedTextures();
        retired_.push_back(std::move(renderer_));
    }
    // Its text was drawn by the old renderer.
    if (stats_) setDisplayStats(true);
}

Renderer& Director::getRenderer() {
    if (!renderer_) renderer_ = createSoftwareRenderer(design_);
    return *renderer_;
}

// Only the first scene is entered directly; with one already running this is a replacement without
// a transition.
void Director::runWithScene(ScenePtr scene) {
    if (scene_) {
        replaceScene(std::move(scene));
        return;
    }
    scene_ = std::move(scene);
    if (scene_) trap("scene enter", [&] { scene_->enterTree(); });
}

// scene_ is emptied before the exit code runs, so getRunningScene() gives null during it. The last
// step queues the scene instead of freeing it, as the call may come from one of its own nodes.
void Director::endScene() {
    if (!scene_) return;
    auto old = std::move(scene_);
    scene_.reset();
    trap("scene exit", [&] {
        old->exitTree();
        old->cleanupTree();
    });
    releaseLater(std::move(old));
}

// Touches are cancelled while the old scene is still in place. The new scene becomes the running
// one before enterTree, so code called on entering already finds it there.
void Director::replaceScene(ScenePtr scene, TransitionKind kind, float seconds) {
    touches_.cancelAll();
    endScene();
    scene_ = std::move(scene);
    if (kind == TransitionKind::Fade && seconds > 0) {
        // The fade is measured on the action clock and starts in full black over the new scene;
        // render() ends it.
        fadeStart_ = time_;
        fadeLength_ = seconds;
    }
    if (scene_) trap("scene enter", [&] { scene_->enterTree(); });
}

// The last step is whatever remains: 0.04 seconds at a step of 0.0167 gives two full steps and one
// of about 0.0067. The small tolerance keeps rounding leftovers from causing an extra, almost
// empty frame.
void Director::advance(double seconds) {
    double left = seconds;
    while (left > 1e-9) {
        double dt = std::min(step_, left);
        frame(dt, false);
        left -= dt;
    }
}

void Director::frame(double dt, bool draw) {
    // Runs over a copy, because a pump may add or remove pumps. One added here first runs in the
    // next frame, and one removed here still runs in this one.
    auto pumps = pumps_;
    for (auto& pump : pumps) trap("background work", pump.run);
    // The clock moves first, so timers and actions that read getTime() see the time at the end of
    // the step.
    time_ += dt;
    scheduler_.update(dt);
    actions_.update(dt);
    runLayoutPass();
    flushReleases();
    // A destructor does the flush so that it happens on the early return below as well as after
    // drawing.
    struct FlushAtEnd {
        ~FlushAtEnd() { flushLog(); }
    } flushAtEnd;
    // With a window from showFramesInWindow, frames from advance() are drawn too.
    if (!draw && !shownIn_) return;
    if (stats_) {
        ++statsFrames_;
        statsSeconds_ += dt;
        // Thirty steps of 1/60 may add up to slightly less than 0.5; the tolerance still closes
        // the half second there, giving 30 / 0.5 = "60.0 fps".
        if (statsSeconds_ >= kStatsSeconds - 1e-9) {
            char text[32];
            std::snprintf(text, sizeof text, "%.1f fps", statsFrames_ / statsSeconds_);
            stats_->setString(text);
            statsFrames_ = 0;
            statsSeconds_ = 0;
        }
    }
    render();
    if (shownIn_) {
        // Keeps the window responsive; the events stay in SDL's queue and are not turned into
        // touches here.
        SDL_PumpEvents();
        present(shownIn_, false);
    }
}

// Turning it on again builds a new label and restarts the count, which setDesignSize relies on.
void Director::setDisplayStats(bool on) {
    statsFrames_ = 0;
    statsSeconds_ = 0;
    if (!on) {
        stats_.reset();
        return;
    }
    stats_ = Label::create({}, kStatsFontSize);
    stats_->setAnchorPoint({0, 0});
    stats_->setPosition(2, 2);
    stats_->setTextColor({255, 255, 255, 255});
    stats_->enableOutline({0, 0, 0, 255}, 1);
}

std::string Director::getStatsText() const {
    return stats_ ? stats_->getString() : std::string();
}

// Drawing order is stacking order: the scene, the black fade over it, then the statistics, which
// the fade therefore doesn't darken.
void Director::render() {
    runLayoutPass();
    Renderer& renderer = getRenderer();
    renderer.beginFrame({0, 0, 0, 255});
    if (scene_) scene_->visit(renderer, DrawState{});
    if (fadeLength_ > 0) {
        double t = (time_ - fadeStart_) / fadeLength_;
        if (t >= 1) {
            fadeLength_ = 0;
        } else {
            // The black thins out with time: a quarter of the way through, 255 * 0.75 gives an
            // alpha of 191. At the end fadeLength_ becomes 0, which also lets idleSeconds() report
            // idle time again.
            auto a = static_cast<std::uint8_t>(std::clamp(255.0 * (1 - t), 0.0, 255.0));
            renderer.drawColor(Quad::fromRect(Affine{}, {0, 0, design_.width, design_.height}), {0, 0, 0, a});
        }
    }
    if (stats_) stats_->visit(renderer, DrawState{});
    renderer.endFrame();
}

// A fixed time wins over an installed clock, and that over the system's; reset() drops the first
// two.
std::int64_t Director::wallSeconds() const {
    if (fixedWall_) return *fixedWall_;
    if (wallClock_) return wallClock_();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Director::setWallSeconds(std::int64_t s) {
    fixedWall_ = s;
}

ScheduleHandle Director::scheduleOnce(std::function<void(float)> callback, float delay) {
    return scheduler_.schedule({}, false, std::move(callback), 0, 0, delay);
}

// Ids are not reused, even after reset(), so removing with an old id does not hit a newer pump.
int Director::addFramePump(std::function<void()> pump, std::function<bool()> pending) {
    int id = nextPump_++;
    pumps_.push_back({id, std::move(pump), std::move(pending)});
    return id;
}

void Director::removeFramePump(int id) {
    std::erase_if(pumps_, [&](const auto& p) { return p.id == id; });
}

// A pump added without a pending function never keeps the window awake.
double Director::idleSeconds() const {
    if (fadeLength_ > 0 || actions_.hasRunning()) return 0;
    for (const auto& p : pumps_)
        if (p.pending && p.pending()) return 0;
    return std::min(kMaxIdleSeconds, scheduler_.secondsToNextCall());
}

// For a 640x480 design, a 1500x1000 window gives the whole-number scale min(2, 2) = 2: a 1280x960
// picture at (110, 20). A 320x300 window gives 0 in integer division, so the picture shrinks by
// 0.5 to 320x240 at (0, 30). An empty window gets a placement of all zeros, which callers check
// for.
Director::Placement Director::placeInWindow(int w, int h) const {
    Placement p;
    int dw = static_cast<int>(std::lround(design_.width)), dh = static_cast<int>(std::lround(design_.height));
    if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0) return p;
    p.scale = std::min(w / dw, h / dh);
    if (p.scale >= 1) {
        p.w = dw * p.scale;
        p.h = dh * p.scale;
    } else {
        float s = std::min(static_cast<float>(w) / static_cast<float>(dw),
                           static_cast<float>(h) / static_cast<float>(dh));
        p.w = std::max(1, static_cast<int>(static_cast<float>(dw) * s));
        p.h = std::max(1, static_cast<int>(static_cast<float>(dh) * s));
    }
    p.x = (w - p.w) / 2;
    p.y = (h - p.h) / 2;
    return p;
}

// Window y runs down and design y runs up, hence the flip. In the 1500x1000 example the window
// point (110, 20) becomes (0, 480), the top left corner. Points on the black bars give coordinates
// outside the design.
Vec2 Director::windowToDesign(Vec2 p, int w, int h) const {
    Placement at = placeInWindow(w, h);
    if (at.w <= 0 || at.h <= 0) return {};
    float sx = static_cast<float>(at.w) / design_.width, sy = static_cast<float>(at.h) / design_.height;
    float x = (p.x - static_cast<float>(at.x)) / sx;
    float yTop = (p.y - static_cast<float>(at.y)) / sy;
    return {x, design_.height - yTop};
}

void Director::releaseLater(NodePtr node) {
    if (node) releases_.push_back(std::move(node));
}

void Director::queueLayout(std::weak_ptr<Node> node) {
    layoutQueue_.push_back(std::move(node));
}

// The queue holds weak pointers, so a node freed since its request is skipped.
void Director::runLayoutPass() {
    // A layout may ask for another (a list inside a list); each round runs what the last one asked.
    while (!layoutQueue_.empty()) {
        auto batch = std::move(layoutQueue_);
        layoutQueue_.clear();
        for (auto& weak : batch) {
            auto node = weak.lock();
            if (!node) continue;
            // Cleared before the layout runs; clearing it afterwards would wipe out a request the
            // node makes during updateLayout.
            node->layoutRequested_ = false;
            trap("layout", [&] { node->updateLayout(); });
        }
    }
}

void Director::flushReleases() {
    // Releasing may run destructors that release more; loop until quiet.
    while (!releases_.empty()) {
        // The nodes are freed from a separate list, so a destructor that calls releaseLater does
        // not change the vector being cleared.
        auto batch = std::move(releases_);
        releases_.clear();
        batch.clear();
    }
}

bool Director::saveScreenshot(const std::string& path) {
    return getRenderer().saveScreenshot(path);
}

// The scene goes first, so timers and actions its exit code starts are cleared with the rest, and
// the flush comes after endScene has queued it. The design size, renderer, statistics and step
// length stay as they are.
void Director::reset() {
    touches_.clear();
    endScene();
    scheduler_.clear();
    actions_.clear();
    pumps_.clear();
    flushReleases();
    time_ = 0;
    fadeLength_ = 0;
    fixedWall_.reset();
    wallClock_ = nullptr;
    quitRequested_ = false;
}

// Headless frames follow each other without waiting, each a fixed step long, so simulated time
// does not depend on the machine's speed. The result is an exit code: 1 when no window opens or
// the screenshot cannot be written.
int Director::run(const RunOptions& options) {
    if (!options.headless) return runWindowed(options);
    for (int i = 0; (options.frames < 0 || i < options.frames) && !quitRequested_; ++i)
        frame(options.frameSeconds, true);
    if (!options.screenshot.empty() && !saveScreenshot(options.screenshot)) {
        log("screenshot: cannot write " + options.screenshot);
        return 1;
    }
    return 0;
}

SDL_Window* Director::openWindow(const RunOptions& options) {
    // The window's surface would otherwise be an OpenGL texture: a software GL driver, some 90 MiB
    // and thirty threads to show a 320x360 picture. The environment variable still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log(std::string("window: cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    // A scale of zero or less counts as 1.
    float scale = options.windowScale > 0 ? options.windowScale : 1;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(std::lround(design_.width * scale)),
                         static_cast<int>(std::lround(design_.height * scale)), SDL_WINDOW_RESIZABLE);
    if (!window) {
        log(std::string("window: cannot open: ") + SDL_GetError());
        return nullptr;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    logInfo("window: " + std::to_string(w) + "x" + std::to_string(h) + " for a design of " +
            std::to_string(std::lround(design_.width)) + "x" + std::to_string(std::lround(design_.height)));
    return window;
}

// Further calls keep the window already open and ignore the new options.
bool Director::showFramesInWindow(const RunOptions& options) {
    if (!shownIn_) shownIn_ = openWindow(options);
    return shownIn_ != nullptr;
}

// Each round waits for an event or the deadline, handles the events queued, and draws once the
// frame is due. A round that ends too early goes back to waiting without counting as a frame.
int Director::runWindowed(const RunOptions& options) {
    SDL_Window* window = openWindow(options);
    if (!window) return 1;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool mouseDown = false;
    bool woken = true;  // an event came since the last frame: the next one is drawn at the frame rate
    bool lost = true;   // the window's contents are gone (first show, uncovered): present in full
    int frames = 0;
    while (!quitRequested_ && (options.frames < 0 || frames < options.frames)) {
        SDL_Event ev;
        auto frameDeadline = last + std::chrono::duration<double>(options.frameSeconds);
        // Nothing moving: sleep until the next timer or an event instead of drawing the same frame
        // again (a watch's battery).
        double idle = woken ? 0 : idleSeconds();
        auto deadline =
            idle > options.frameSeconds
                ? last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(idle))
                : frameDeadline;
        // Cut to whole milliseconds, so the last fraction before the deadline is spent polling.
        auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        bool got = waitMs > 0 ? SDL_WaitEventTimeout(&ev, static_cast<int>(waitMs)) : SDL_PollEvent(&ev);
        if (got) woken = true;
        while (got) {
            int w = 0, h = 0;
            // Read for each event, since a resize earlier in the same batch changes where the
            // picture lies.
            SDL_GetWindowSize(window, &w, &h);
            switch (ev.type) {
                case SDL_QUIT:
                    requestQuit();
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        lost = true;
                        getRenderer().redrawWhole();
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.button == SDL_BUTTON_LEFT) {
                        mouseDown = true;
                        injectTouch(TouchPhase::Began,
                                    windowToDesign({float(ev.button.x), float(ev.button.y)}, w, h));
                    }
                    break;
                // Moves and releases count only after a left press, so each Ended has its Began.
                case SDL_MOUSEMOTION:
                    if (mouseDown)
                        injectTouch(TouchPhase::Moved,
                                    windowToDesign({float(ev.motion.x), float(ev.motion.y)}, w, h));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT && mouseDown) {
                        mouseDown = false;
                        injectTouch(TouchPhase::Ended,
                                    windowToDesign({float(ev.button.x), float(ev.button.y)}, w, h));
                    }
                    break;
                default:
                    break;
            }
            // Events still queued after a quit are left unhandled.
            if (quitRequested_) break;
            got = SDL_PollEvent(&ev);
        }
        auto now = clock::now();
        // An event during a long sleep brings the frame forward, but not to less than one frame
        // length after the last.
        if (now < (woken ? std::min(deadline, frameDeadline) : deadline)) continue;
        bool slept = deadline > frameDeadline && !woken;
        // A long step after a stall is cut short; a planned sleep is time the timers must see whole.
        double cap = slept ? kMaxIdleSeconds + 0.25 : 0.25;
        double dt = std::min(cap, std::chrono::duration<double>(now - last).count());
        last = now;
        woken = false;
        frame(dt, true);
        present(window, lost);
        lost = false;
        ++frames;
    }
    SDL_DestroyWindow(window);
    presenter_.forget();
    return 0;
}

bool Director::presentTo(SDL_Surface* win, bool force) {
    SDL_Surface* frame = getRenderer().frameSurface();
    if (!win || !frame) return false;
    // Uses the size of the surface being written to, so the copy stays within it even while the
    // window is being resized.
    const Placement at = placeInWindow(win->w, win->h);
    return presenter_.present(*frame, *win, {at.x, at.y, at.w, at.h, at.scale}, force,
                              getRenderer().takeChanged());
}

void Director::present(SDL_Window* window, bool force) {
    SDL_Surface* win = SDL_GetWindowSurface(window);
    if (!presentTo(win, force)) return;
    std::vector<SDL_Rect> sent;
    for (const auto& r : presenter_.sent()) sent.push_back({r[0], r[1], r[2], r[3]});
    // No rectangles after a successful copy means the whole window is updated.
    if (sent.empty())
        SDL_UpdateWindowSurface(window);
    else
        SDL_UpdateWindowSurfaceRects(window, sent.data(), static_cast<int>(sent.size()));
}

}  // namespace stage
