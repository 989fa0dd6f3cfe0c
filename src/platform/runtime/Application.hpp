#pragma once
// The application runtime: window (or headless offscreen surface), the main
// loop, the two clocks, input, activation, keys, pumps of network work, and the
// headless script runner.
//
// Two clocks: the display framework's (the stage's, stopped while the
// application is in the background) and the runtime's timers (`timers()`),
// which keep running.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Clock.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Options.hpp"
#include "platform/runtime/Random.hpp"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace pv {

class AssetStore;

// Key codes the game sees for the phone's system keys.
namespace keys {
constexpr int Back = 16777238;
constexpr int Menu = 16777234;
constexpr int Home = 36;
}  // namespace keys

class Application {
public:
    explicit Application(Options options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    const Options& options() const { return opt_; }

    Stage& stage() { return *stage_; }
    Clock& timers() { return timers_; }
    Random& random() { return random_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Runtime events: "activate", "deactivate".
    EventDispatcher& events() { return events_; }

    int screenWidth() const { return opt_.screenWidth; }
    int screenHeight() const { return opt_.screenHeight; }
    std::string platform() const;
    std::string version() const;
    bool active() const { return active_; }
    // Asks the runtime to keep running while in the background (desktop: always does).
    void setKeepRunningInBackground(bool keep) { keepRunning_ = keep; }
    bool keepRunningInBackground() const { return keepRunning_; }

    // Work polled once per frame (network). `busy` tells whether it waits for
    // something; headless runs then give it a few real milliseconds per frame.
    void addPump(std::function<void(int waitMs)> pump, std::function<bool()> busy);
    // Opens a URL in the system browser (headless: only recorded).
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    // For strict-asset runs: a missing name fails the run.
    void setAssetStore(const AssetStore* store) { assets_ = store; }

    // Extra headless script commands: the handler gets the words after the
    // command and returns an error text, or nothing.
    using ScriptCommand = std::function<std::optional<std::string>(const std::vector<std::string>&)>;
    void addScriptCommand(const std::string& name, ScriptCommand fn) { commands_[name] = std::move(fn); }

    // Runs until exit; returns the exit status.
    int run();
    // One frame of 1/60 s (headless: virtual time). Public for tests.
    void frame();
    void exit(int status = 0);
    bool exiting() const { return quit_; }

    void activate();
    void deactivate();
    // A key press as the system delivers it: listeners first, then the default action.
    void pressKey(int code);
    // Touch in display-stage units.
    void touch(int id, TouchPhase phase, Vec2 stagePoint);

    // PNG of the current frame.
    bool screenshot(const std::filesystem::path& file);
    // JSON tree of the stage (see the README for its members).
    nlohmann::json dump() const;

    int framesRendered() const { return framesRendered_; }
    double now() const { return time_; }

private:
    void handleEvent(const SDL_Event& e);
    Vec2 pixelsToStage(double px, double py) const;
    bool runScriptLine(const std::string& line, std::string& err);
    int runScript();
    // Holds the loop to 60 frames a second of real time.
    void paceFrame();

    Options opt_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Stage> stage_;
    Clock timers_;
    Random random_;
    EventDispatcher events_;
    bool active_ = true;
    bool keepRunning_ = false;
    bool quit_ = false;
    int exitStatus_ = 0;
    double time_ = 0;
    std::chrono::steady_clock::time_point nextFrameAt_{};
    int framesRendered_ = 0;
    struct Pump {
        std::function<void(int)> pump;
        std::function<bool()> busy;
    };
    std::vector<Pump> pumps_;
    std::vector<std::string> openedURLs_;
    const AssetStore* assets_ = nullptr;
    std::map<std::string, ScriptCommand> commands_;
    bool mouseDown_ = false;
};

}  // namespace pv
