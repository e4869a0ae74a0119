#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/Node.h"
#include "stage/Renderer.h"
#include "stage/Scheduler.h"
#include "stage/Touch.h"
#include "stage/render/Present.h"

struct SDL_Window;

namespace stage {

class Label;

class Scene : public Node {
public:
    Scene();
    static std::shared_ptr<Scene> create();
    std::string_view typeName() const override { return "Scene"; }
};
using ScenePtr = std::shared_ptr<Scene>;

enum class TransitionKind { None, Fade };

struct RunOptions {
    bool headless = true;
    int frames = -1;  // headless: stop after this many frames (-1: until quit)
    double frameSeconds = 1.0 / 60;
    std::string screenshot;  // headless: saved after the last frame
    // The window opens at the design size times this; it can be resized, the design is shown whole.
    float windowScale = 1;
    std::string title = "stage";
};

// The one director: the running scene, the clocks, timers, actions, touch and drawing.
//
// One frame, in this fixed order:
//   1. frame pumps (finished background work, such as HTTP replies), in the order added;
//   2. input (window events; tests inject touches directly at any time);
//   3. timers due in this step, in the order they were scheduled;
//   4. actions, in the order they were started;
//   5. nodes removed during the frame are released;
//   6. drawing (skipped by advance()).
class Director {
public:
    static Director& instance();

    void runWithScene(ScenePtr scene);
    void replaceScene(ScenePtr scene, TransitionKind kind = TransitionKind::None, float seconds = 0);
    ScenePtr getRunningScene() const { return scene_; }

    // The design size; the window shows it whole, letterboxed. The game sets it at start-up, before
    // anything is drawn or loaded: pictures loaded before a change are not drawn after it, and scenes
    // made before it keep the old size.
    static constexpr Size kDefaultDesignSize{640, 480};
    void setDesignSize(Size size);
    Size getWinSize() const { return design_; }
    Size getVisibleSize() const { return design_; }

    // Action clock: seconds of simulated time since start.
    double getTime() const { return time_; }
    // Steps the world forward by `seconds` in steps of at most stepSeconds, without drawing.
    void advance(double seconds);
    void setStepSeconds(double s) { step_ = s > 0 ? s : step_; }
    double getStepSeconds() const { return step_; }
    // One whole frame of dt seconds.
    void frame(double dt, bool render = true);
    void render();

    // Frame statistics: the frames per second of the frames drawn, over each half second of the
    // frame clock, shown in the lower-left corner above everything. Off until the game asks.
    void setDisplayStats(bool on);
    bool isDisplayStats() const { return stats_ != nullptr; }
    // What the statistics show; empty while off or before the first half second.
    std::string getStatsText() const;

    // Wall clock in whole seconds (the click cool-down). Tests set it.
    std::int64_t wallSeconds() const;
    void setWallClock(std::function<std::int64_t()> clock) { wallClock_ = std::move(clock); }
    void setWallSeconds(std::int64_t s);

    // A timer of no node (services): it runs whatever is in the tree. A delay of 0 calls it in the
    // next frame's timer step.
    ScheduleHandle scheduleOnce(std::function<void(float)> callback, float delay);
    void unschedule(ScheduleHandle handle) { scheduler_.unschedule(handle); }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    TouchDispatcher& getTouchDispatcher() { return touches_; }
    Renderer& getRenderer();

    // `pending` tells whether the pump has work on the way (replies in flight): the window then keeps
    // drawing at its frame rate instead of sleeping.
    int addFramePump(std::function<void()> pump, std::function<bool()> pending = {});
    void removeFramePump(int id);

    // How long a window may sleep before the next frame is needed: 0 while anything moves (actions,
    // timers that run every frame, a fade, a pump's pending work), else the time to the next timer,
    // at most kMaxIdleSeconds. Input wakes the window earlier.
    static constexpr double kMaxIdleSeconds = 1.0;
    double idleSeconds() const;

    // Touch in design coordinates (origin bottom-left).
    void injectTouch(TouchPhase phase, Vec2 design, int id = 0) { touches_.dispatch(phase, design, id); }
    // A window point to design coordinates under the show-all scaling.
    Vec2 windowToDesign(Vec2 windowPoint, int windowW, int windowH) const;
    // Where the frame lands in a window of that size: a whole-number scale when the window is at
    // least the design size (each pixel becomes a square block, the cheapest present there is),
    // centred, with black bars.
    struct Placement {
        int x = 0, y = 0, w = 0, h = 0;
        int scale = 0;  // 0: the window is smaller than the design, the frame is shrunk to fit
    };
    Placement placeInWindow(int windowW, int windowH) const;
    // Copies what the frames drawn since the last present changed into a window's surface (all of
    // it when `force`d after the window lost its contents, or when the surface's size changed);
    // false when nothing was copied.
    bool presentTo(SDL_Surface* target, bool force = false);

    // The loop ends after the event being handled; never from inside it.
    void requestQuit() { quitRequested_ = true; }
    bool isQuitRequested() const { return quitRequested_; }
    void clearQuitRequest() { quitRequested_ = false; }

    // Keeps a removed node alive until the end of the frame, so code running inside it can finish.
    void releaseLater(NodePtr node);
    // Node::requestLayout's queue, run before every touch and every drawing and at the end of each
    // frame's updates.
    void queueLayout(std::weak_ptr<Node> node);
    void runLayoutPass();

    int run(const RunOptions& options);
    // Draws every frame from now on and shows it in a window of its own, for runs that the code
    // drives (a walk) to be watched, and a window's cost measured on the way; false when no window
    // opens. The window stays until the program ends.
    bool showFramesInWindow(const RunOptions& options);
    bool saveScreenshot(const std::string& path);

    // Ends the scene and forgets every timer, action, listener and pump (tests).
    void reset();

private:
    Director();
    void flushReleases();
    void endScene();
    int runWindowed(const RunOptions& options);
    SDL_Window* openWindow(const RunOptions& options);
    SDL_Window* shownIn_ = nullptr;
    void present(SDL_Window* window, bool force);

    Size design_ = kDefaultDesignSize;
    ScenePtr scene_;
    double fadeStart_ = 0, fadeLength_ = 0;
    double time_ = 0;
    double step_ = 1.0 / 60;
    std::function<std::int64_t()> wallClock_;
    std::optional<std::int64_t> fixedWall_;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    std::unique_ptr<Renderer> renderer_;  // made at first use, at the design size of that moment
    // Renderers replaced by a change of design size: SDL frees a renderer's textures with it, and
    // sprites may still hold some.
    std::vector<std::unique_ptr<Renderer>> retired_;
    struct Pump {
        int id;
        std::function<void()> run;
        std::function<bool()> pending;
    };
    std::vector<Pump> pumps_;
    int nextPump_ = 1;
    std::vector<NodePtr> releases_;
    std::vector<std::weak_ptr<Node>> layoutQueue_;
    bool quitRequested_ = false;
    std::shared_ptr<Label> stats_;
    int statsFrames_ = 0;
    double statsSeconds_ = 0;
    render::Presenter presenter_;
};

}  // namespace stage
