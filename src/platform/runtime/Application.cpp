/*
 * Sets up SDL, then drives everything from `frame`, which handles input, polls the pumps, advances
 * the timers and the stage by a fixed step, and draws. `run` repeats it until `quit_` is set, or
 * hands over to the script runner, whose commands call the same touch, key and activation methods
 * as real input and then step frames themselves. Construction can fail part way, so `ok()` has to
 * be checked before the stage or renderer is used.
 */
#include "platform/runtime/Application.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/display/AssetStore.hpp"
#include "platform/display/EventType.hpp"

namespace pv {

namespace {
// Each frame counts as this much time however long it really took, so 60 calls of `frame` move the
// clocks by one second even if they run in a few milliseconds.
constexpr double kFrame = 1.0 / 60.0;

// Walks the tree depth first. "children" is set after `describe`, so a node's own description
// cannot replace it.
nlohmann::json dumpNode(const Node& n) {
    Rect b = n.boundsIn(nullptr);
    nlohmann::json j{{"class", nodeClassName(n)}, {"name", n.name},       {"visible", n.visible()},
                     {"alpha", n.alpha()},        {"x", n.x()},           {"y", n.y()},
                     {"width", n.width()},        {"height", n.height()}, {"bounds", {b.x, b.y, b.width, b.height}}};
    n.describe(j);
    nlohmann::json kids = nlohmann::json::array();
    for (auto& c : n.children()) kids.push_back(dumpNode(*c));
    j["children"] = std::move(kids);
    return j;
}

// Splits on runs of whitespace and knows no quoting, so a script argument cannot contain a space.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}
}  // namespace

// Each fatal step sets `error_` and returns with `renderer_` still null, which is what `ok()`
// tests. The stage is made last, so it exists only when everything before it worked.
Application::Application(Options options) : opt_(std::move(options)) {
    // SDL chooses its drivers during initialisation, so the variables must be set before SDL_Init.
    // The final 1 overrides values already in the environment.
    if (opt_.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Draw straight into the offscreen window's memory: backing it with a GL
        // texture loads a whole GL stack (tens of MB) and makes frames slower.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // A given seed wins. Without one, headless runs use 1 so that they repeat exactly, and
    // windowed runs start from the clock.
    random_.reseed(opt_.seed ? *opt_.seed : (opt_.headless ? 1 : static_cast<uint64_t>(std::time(nullptr))));
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error_ = std::string("cannot start video: ") + SDL_GetError();
        return;
    }
    // Audio is started apart from video so that a machine without a sound device only gets a log
    // line and still runs.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) SDL_Log("audio unavailable: %s", SDL_GetError());
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    // Without this SDL also reports a finger as a mouse, and one tap would reach the stage twice,
    // as touch 0 and as the finger's own id.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");

    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (opt_.headless ? 0 : SDL_WINDOW_SHOWN);
    window_ = SDL_CreateWindow("Pitchvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt_.screenWidth,
                               opt_.screenHeight, flags);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return;
    }
    if (!opt_.headless)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // This is the usual path for headless runs and the fallback when no accelerated renderer can
    // be had.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("cannot make a renderer: ") + SDL_GetError();
        return;
    }
    stage_ = std::make_unique<Stage>(opt_.screenWidth, opt_.screenHeight);
}

Application::~Application() {
    // As a member the stage would otherwise be destroyed after this body, when the renderer and
    // SDL are already gone. Whatever it holds of theirs has to be released first.
    stage_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

std::string Application::platform() const { return std::string(SDL_GetPlatform()); }
std::string Application::version() const { return Options::programVersion(); }

// Pumps run in the order they were added and are kept as long as the application, so whatever the
// callbacks capture must still be alive at the last frame.
void Application::addPump(std::function<void(int)> pump, std::function<bool()> busy) {
    pumps_.push_back({std::move(pump), std::move(busy)});
}

bool Application::openURL(const std::string& url) {
    openedURLs_.push_back(url);
    if (opt_.headless) {
        SDL_Log("open URL: %s", url.c_str());
        return true;
    }
    return SDL_OpenURL(url.c_str()) == 0;
}

// Only raises the flag: the current frame runs to its end and the loops stop at their next check.
// If called twice, the later status counts.
void Application::exit(int status) {
    quit_ = true;
    exitStatus_ = status;
}

// The guard makes ACTIVATE fire only on a real change, so a restore followed by a focus gain
// raises it once. The state is set before the dispatch, so listeners already see the new value and
// a nested call returns at once.
void Application::activate() {
    if (active_) return;
    active_ = true;
    events_.dispatchEventWith(EventType::ACTIVATE);
    stage_->setDirty();
}

void Application::deactivate() {
    if (!active_) return;
    active_ = false;
    events_.dispatchEventWith(EventType::DEACTIVATE);
}

void Application::pressKey(int code) {
    bool prevented = stage_->key(code);
    if (!prevented && code == keys::Back) exit(0);  // the system's own Back leaves the app
}

void Application::touch(int id, TouchPhase phase, Vec2 p) { stage_->touch(id, phase, p); }

// Scales by the ratio of stage to window size: with a stage 480 wide in a window 960 wide, x = 480
// becomes 240. A window without a size returns the point unchanged, which avoids dividing by zero.
Vec2 Application::pixelsToStage(double px, double py) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return {px, py};
    return {px * stage_->stageWidth() / w, py * stage_->stageHeight() / h};
}

void Application::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            exit(0);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            deactivate();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            activate();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    deactivate();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    activate();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    stage_->setDirty();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            // A held key counts as one press; otherwise holding Back would send it again and
            // again.
            if (e.key.repeat) break;
            SDL_Keycode k = e.key.keysym.sym;
            int code = (k == SDLK_ESCAPE || k == SDLK_AC_BACK)     ? keys::Back
                       : (k == SDLK_MENU || k == SDLK_APPLICATION) ? keys::Menu
                       : (k == SDLK_HOME || k == SDLK_AC_HOME)     ? keys::Home
                                                                   : static_cast<int>(k);
            pressKey(code);
            break;
        }
        case SDL_KEYUP: {
            Event up(EventType::KEY_UP);
            up.keyCode = e.key.keysym.sym;
            stage_->invokeListeners(up);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The left button acts as touch 0. Other buttons and mouse events that SDL made from a
            // touch are ignored.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            touch(0, mouseDown_ ? TouchPhase::Began : TouchPhase::Ended, pixelsToStage(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only between press and release, so hovering sends no touches.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touch(0, TouchPhase::Moved, pixelsToStage(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                            : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                     : TouchPhase::Moved;
            // The added 1 keeps fingers clear of the mouse's id 0: finger 0 becomes 1 and finger
            // 2003 becomes 4. SDL gives finger positions as fractions of the window, so they are
            // multiplied by the stage size directly, without pixelsToStage.
            touch(static_cast<int>(e.tfinger.fingerId % 1000) + 1, ph,
                  {e.tfinger.x * stage_->stageWidth(), e.tfinger.y * stage_->stageHeight()});
            break;
        }
        default:
            break;
    }
}

// The order matters: input and network events are delivered before the clocks move, so their
// effects show in the picture drawn by this same frame.
void Application::frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);

    bool busy = false;
    // Asking stops at the first busy pump, so a `busy` callback must not count on being called
    // every frame. An empty one means never busy.
    for (auto& p : pumps_) busy = busy || (p.busy && p.busy());
    // Headless runs keep virtual time, but a reply on loopback needs real time to arrive.
    int wait = (opt_.headless && busy) ? 4 : 0;
    // Every pump gets the wait, not just the busy one, so two pumps that both use it fully cost 8
    // real milliseconds per frame.
    for (auto& p : pumps_) p.pump(wait);

    time_ += kFrame;
    timers_.advance(kFrame);
    stage_->advanceTime(kFrame);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // When `render` reports nothing drawn, presenting is skipped, so `framesRendered_` can be
    // lower than the number of frames run.
    if (stage_->render(renderer_, w, h)) {
        SDL_RenderPresent(renderer_);
        ++framesRendered_;
    }
    stage_->collectGarbage();
    // Paced, a headless run keeps the virtual clock in step with the servers' real one.
    if (opt_.headless && opt_.paced) paceFrame();
}

// Draws without advancing any clock, so a shot does not change the timing of a script. The pixels
// are read before SDL_RenderPresent because the back buffer's content is undefined afterwards.
bool Application::screenshot(const std::filesystem::path& file) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    stage_->render(renderer_, w, h, true);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    std::error_code ec;
    // An error here is not reported by itself; saving the PNG then fails and gives false.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    ok = ok && IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    SDL_RenderPresent(renderer_);
    return ok;
}

nlohmann::json Application::dump() const {
    return {{"stage", {{"width", stage_->stageWidth()}, {"height", stage_->stageHeight()}}},
            {"root", dumpNode(*stage_)}};
}

// Returns false with `err` set when the line fails; blank and comment lines succeed. Built-in
// names are compared first, so an added command with the same name is never reached.
bool Application::runScriptLine(const std::string& raw, std::string& err) {
    // A '#' starts a comment wherever it stands, even inside a word. With none, `find` gives npos
    // and the whole line is kept.
    std::string line = raw.substr(0, raw.find('#'));
    auto w = words(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    auto num = [&](size_t i, double& out) {
        if (i >= w.size()) {
            err = cmd + ": missing argument";
            return false;
        }
        char* end = nullptr;
        out = std::strtod(w[i].c_str(), &end);
        // The whole word must be a number: "12" leaves `end` at the terminator, while "12px"
        // leaves it at 'p' and is refused.
        if (!end || *end) {
            err = cmd + ": not a number: " + w[i];
            return false;
        }
        return true;
    };
    if (cmd == "wait") {
        double ms;
        if (!num(1, ms) || ms < 0) {
            // `num` has already explained a missing or malformed number; only a negative one
            // arrives here without a text.
            if (err.empty()) err = "wait: bad time";
            return false;
        }
        // Rounds to whole frames: 100 ms gives 6, 20 ms gives 1 (from 1.2), and 8 ms gives none
        // (from 0.48).
        int frames = static_cast<int>(std::lround(ms / 1000.0 * 60.0));
        for (int i = 0; i < frames && !quit_; ++i) frame();
    } else if (cmd == "tap" || cmd == "press" || cmd == "move" || cmd == "release") {
        double x, y;
        if (!num(1, x) || !num(2, y)) return false;
        if (cmd == "tap") {
            touch(0, TouchPhase::Began, {x, y});
            // The frame in between lets the stage process the press before the release comes. A
            // tap therefore takes two frames, the other touch commands one.
            frame();
            touch(0, TouchPhase::Ended, {x, y});
        } else {
            touch(0,
                  cmd == "press"  ? TouchPhase::Began
                  : cmd == "move" ? TouchPhase::Moved
                                  : TouchPhase::Ended,
                  {x, y});
        }
        frame();
    } else if (cmd == "key") {
        if (w.size() < 2) {
            err = "key: which key?";
            return false;
        }
        int code = w[1] == "back" ? keys::Back : w[1] == "menu" ? keys::Menu : w[1] == "home" ? keys::Home : 0;
        if (!code) {
            err = "key: unknown key " + w[1] + " (back, menu, home)";
            return false;
        }
        pressKey(code);
        frame();
    } else if (cmd == "deactivate") {
        deactivate();
        frame();
    } else if (cmd == "activate") {
        activate();
        frame();
    } else if (cmd == "shot" || cmd == "dump") {
        if (w.size() < 2) {
            err = cmd + ": needs a NAME";
            return false;
        }
        std::filesystem::path file = opt_.outDir / (w[1] + (cmd == "shot" ? ".png" : ".json"));
        std::error_code ec;
        std::filesystem::create_directories(opt_.outDir, ec);
        if (cmd == "shot") {
            if (!screenshot(file)) {
                err = "shot: cannot write " + file.string();
                return false;
            }
        } else {
            std::ofstream out(file);
            out << dump().dump(1);
            // One check after writing also covers a file that could not be opened, since the
            // stream is then already in a failed state.
            if (!out) {
                err = "dump: cannot write " + file.string();
                return false;
            }
        }
    } else if (cmd == "quit") {
        exit(0);
    } else if (auto it = commands_.find(cmd); it != commands_.end()) {
        std::vector<std::string> args(w.begin() + 1, w.end());
        if (auto e = it->second(args)) {
            err = cmd + ": " + *e;
            return false;
        }
    } else {
        err = "unknown command: " + cmd;
        return false;
    }
    return true;
}

// Gives 2 for an unreadable script or a failed line, 3 for a missing asset in a strict run, and
// otherwise the status passed to `exit`, or 0 when the script simply ends.
int Application::runScript() {
    std::ifstream in(*opt_.script);
    if (!in) {
        SDL_Log("script: cannot read %s", opt_.script->c_str());
        return 2;
    }
    std::string line;
    int n = 0;
    while (!quit_ && std::getline(in, line)) {
        ++n;
        std::string err;
        if (!runScriptLine(line, err)) {
            SDL_Log("script %s:%d: %s", opt_.script->c_str(), n, err.c_str());
            return 2;
        }
        // Checked after every line, even one that quits, so the log names the line by which the
        // asset was found missing.
        if (assets_ && assets_->strict() && !assets_->missing().empty()) {
            SDL_Log("script %s:%d: missing asset: %s", opt_.script->c_str(), n, assets_->missing().front().c_str());
            return 3;
        }
    }
    return exitStatus_;
}

int Application::run() {
    if (!ok()) return 1;
    if (opt_.script) return runScript();
    // The 300 frames below make 5 seconds of the application's own time, usually much less in real
    // time unless the run is paced.
    if (opt_.headless) {
        // Without a script a headless run shows a few seconds and stops.
        for (int i = 0; i < 300 && !quit_; ++i) frame();
        return exitStatus_;
    }
    while (!quit_) {
        frame();
        // Vertical sync alone would not hold the speed: the software renderer is made without it,
        // and a frame that presents nothing does not wait for it.
        paceFrame();
    }
    return exitStatus_;
}

// Sleeps until a deadline and then moves that deadline on by one period, so small oversleeps do
// not add up. With a deadline of 100 ms, a frame done at 95 sleeps until 100 and the next is due
// at 116.667; one done at 130 does not sleep and sets the next to 146.667. The first call finds
// the deadline at its zero default and returns without sleeping.
void Application::paceFrame() {
    const auto now = std::chrono::steady_clock::now();
    if (nextFrameAt_ > now) std::this_thread::sleep_until(nextFrameAt_);
    else nextFrameAt_ = now;  // fell behind: don't try to catch up in a burst
    nextFrameAt_ += std::chrono::microseconds(16667);
}

}  // namespace pv
