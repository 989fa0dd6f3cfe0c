/*
 * Steps the batting core from a repeating timer and from display frames. Tick, frame and
 * removeBall all finish in drain, which empties the core's events into the handler before the
 * after-step callback runs. The tick depends on several flags at once, so setTick, setPaused and
 * onBackground just record theirs and let applyTick decide afresh.
 */
#include "game/util/PitchDriver.hpp"

#include "game/data/StaticKeyEngine.hpp"
#include "game/util/PitchNodes.hpp"
#include "platform/display/EventType.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

PitchDriver::~PitchDriver() { stop(); }

void PitchDriver::setHandlers(EventHandler onEvent, std::function<void()> afterStep) {
    onEvent_ = std::move(onEvent);
    afterStep_ = std::move(afterStep);
}

void PitchDriver::start(Node& screen, Token showing, Application* app) {
    // Clears tickWanted_ and the pause along with any earlier showing, so setTick(true) has to
    // come after start.
    stop();
    screen_ = &screen;
    showing_ = std::move(showing);
    app_ = app;
    frames_.start(screen, [this](double dt) {
        onFrame(dt);
        return true;
    });
    if (app_) {
        EventDispatcher& events = app_->events();
        events.addEventListener(
            EventType::DEACTIVATE, [this](Event&) { onBackground(true); }, appListening_.token());
        events.addEventListener(
            EventType::ACTIVATE, [this](Event&) { onBackground(false); }, appListening_.token());
        background_ = !app_->active();
    }
}

void PitchDriver::stop() {
    appListening_.cancelAll();
    frames_.stop();
    tickWanted_ = false;
    paused_ = false;
    background_ = false;
    core_.setPaused(false);
    // With tickWanted_ already false this cancels the timer and cannot create a new one.
    applyTick();
    screen_ = nullptr;
    showing_.reset();
    app_ = nullptr;
}

void PitchDriver::setTick(bool wanted) {
    tickWanted_ = wanted;
    applyTick();
}

void PitchDriver::setPaused(bool paused) {
    paused_ = paused;
    core_.setPaused(paused);
    applyTick();
}

void PitchDriver::onBackground(bool away) {
    // A two-player match plays on: the server's clock does not stop.
    if (away && StaticKeyEngine::key.isMultiPlayerRunning) return;
    background_ = away;
    applyTick();
}

void PitchDriver::applyTick() {
    // Restarting drops the running timer first, so there is never a second one.
    tickGroup_.cancelAll();
    tickRunning_ = false;
    if (!tickWanted_ || paused_ || background_ || !app_ || !screen_) return;
    // The interval is read here: 34 ms becomes 0.034 s, and a later setTickMs counts from the next
    // applyTick.
    app_->timers().delayedCall(
        tickMs_ / 1000.0, [this] { onTick(); }, {showing_, tickGroup_.token()}, screen_, 0);
    tickRunning_ = true;
}

void PitchDriver::onTick() {
    nodes_.tick(core_);
    drain();
}

void PitchDriver::onFrame(double seconds) {
    core_.advance(seconds);
    drain();
}

void PitchDriver::removeBall() {
    core_.removeBall();
    drain();
}

void PitchDriver::drain() {
    // A handler that calls removeBall re-enters drain, so the new events are handled before the
    // rest of the current batch.
    if (onEvent_) PitchNodes::drainEvents(core_, onEvent_);
    if (afterStep_) afterStep_();
}

}  // namespace pv::game
