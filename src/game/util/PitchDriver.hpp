#pragma once
// What keeps a drawn pitch (PitchNodes over the batting core) running for one
// showing of a screen, so that every match screen and the training drive it
// the same way and keep only their own rules:
//   - time: the physics tick on the runtime's timers (`setTick` from a
//     countdown's start to the innings' end) and the display clock's frames,
//     both bound to the showing;
//   - events: after every tick, frame or call that moves the core, each event
//     it raised goes to the screen's handler, then the screen copies the core
//     onto its nodes (`afterStep`);
//   - pause: the player's pause holds the tick and the batsman's stance;
//   - background: while the application is in the background (outside a
//     two-player match) the tick is held too, so no ball flies on unseen.
//
// A screen makes one, calls `start` in its show and `stop` in its hide:
//   driver_.start(*this, showing(), app);
//   driver_.setTick(true);          // the countdown starts
//   driver_.removeBall();           // a caught ball's end, from outside
//   driver_.setPaused(true / false);
#include <functional>
#include <utility>
#include <vector>

#include "game/pitch/Pitch.hpp"
#include "platform/display/Clock.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/Ticker.hpp"

namespace pv {
class Application;
class Node;
}  // namespace pv

namespace pv::game {

class PitchNodes;

class PitchDriver {
public:
    using EventHandler = std::function<void(const pitch::PitchEvent&)>;

    PitchDriver(pitch::Pitch& core, PitchNodes& nodes) : core_(core), nodes_(nodes) {}
    ~PitchDriver();
    PitchDriver(const PitchDriver&) = delete;
    PitchDriver& operator=(const PitchDriver&) = delete;

    // The screen's own handling of each event, and what it copies onto its
    // nodes after each step (at least `PitchNodes::sync`).
    void setHandlers(EventHandler onEvent, std::function<void()> afterStep);
    void setTickMs(int ms) { tickMs_ = ms; }
    int tickMs() const { return tickMs_; }

    // From the screen's show to its hide; `app` may be null (no runtime: no tick).
    void start(Node& screen, Token showing, Application* app);
    void stop();

    void setTick(bool wanted);
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    bool inBackground() const { return background_; }
    bool ticking() const { return tickRunning_; }

    // Every event the core holds to the handler, then the nodes copied.
    void drain();
    // The delivery ends where the ball is (the tick's end test, a catch's end).
    void removeBall();

private:
    void applyTick();
    void onTick();
    void onFrame(double seconds);
    void onBackground(bool away);

    pitch::Pitch& core_;
    PitchNodes& nodes_;
    EventHandler onEvent_;
    std::function<void()> afterStep_;
    int tickMs_ = 34;
    Node* screen_ = nullptr;
    Token showing_;
    Application* app_ = nullptr;
    CallGroup tickGroup_;
    Ticker frames_;
    CallGroup appListening_;  // the application's activation, while started
    bool tickWanted_ = false;
    bool tickRunning_ = false;
    bool paused_ = false;
    bool background_ = false;
};

}  // namespace pv::game
