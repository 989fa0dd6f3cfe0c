// What the player does on the match screen: touches on the pitch, the power
// meter and the dial, the desktop keys, pause and resume, mute; and the
// broadcasts the screen hears while shown.
#include <SDL_keycode.h>

#include "game/basescreen/BaseChaseScreen.hpp"
#include "game/basescreen/BaseGameScreen.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/services/GAtrack.hpp"
#include "game/util/SoundManager.hpp"
#include "game/util/TimingDial.hpp"
#include "platform/display/Stage.hpp"

namespace pv::game {

namespace {
bool isSwingKey(int code) { return code == SDLK_SPACE; }
bool isPowerKey(int code) { return code == SDLK_LSHIFT || code == SDLK_p; }
}  // namespace

void BaseGameScreen::attachShowListeners() {
    Stage* st = stage();
    if (!st) return;
    auto on = [this](EventDispatcher* d, const char* type, Listener fn) {
        if (d) showListeners_.emplace_back(d, d->addEventListener(type, std::move(fn)));
    };
    EventDispatcher& b = st->broadcasts();
    on(&b, "GAME_PAUSE", [this](Event&) { pauseGame(); });
    on(&b, "VIDEO_REWARD_AVAILABLE", [this](Event&) { _videoAvailable = true; });
    on(&b, "VIDEO_REWARD_STATUS", [this](Event& e) { onVideoStatus(e.data); });
    on(_darkBg, "touch", [this](Event& e) { onDarkTouch(e); });
    on(_resumeBtn, "triggered", [this](Event&) {
        if (_driver.paused()) resumeGame();
    });
    on(_skipBtn, "triggered", [this](Event&) { onReviewButton("tSkipBtn"); });
    on(_continueBtn, "triggered", [this](Event&) { onReviewButton("tContinueBtn"); });
    on(_nodes.tapArea, "touch", [this](Event& e) { onTapArea(e); });
    on(_nodes.dial, "touch", [this](Event& e) { onTapArea(e); });
    on(_nodes.powerMeter, "touch", [this](Event& e) { onMeter(e); });
    on(_pauseBtn, "triggered", [this](Event&) {
        pauseGame();
        services::GAtrack::track.setEvent("GamePage.pauseBtn", "Button");
    });
    on(_muteBtn, "change", [this](Event&) { onMuteChange(); });
    on(st, "keyDown", [this](Event& e) { onKeyDown(e); });
    on(st, "keyUp", [this](Event& e) { onKeyUp(e); });
}

void BaseGameScreen::detachShowListeners() {
    for (auto& [dispatcher, id] : showListeners_) dispatcher->removeEventListener(id);
    showListeners_.clear();
}

// ---------------------------------------------------------------- batting

void BaseGameScreen::swing() {
    _pitch->swing();
    syncNodes();
}

void BaseGameScreen::onTapArea(Event& e) {
    _nodes.battingTouch(*_pitch, e);
    syncNodes();
}

void BaseGameScreen::onMeter(Event& e) {
    PitchNodes::meterTouch(*_pitch, e);
    syncNodes();
}

bool BaseGameScreen::keysPlay() const {
    // As touches would: not under the dark layer, not before the countdown ends.
    return !_darkBg->visible() && !_chaseScreen->visible();
}

void BaseGameScreen::onKeyDown(Event& e) {
    if (!keysPlay()) return;
    if (isSwingKey(e.keyCode)) {
        if (_nodes.tapArea->touchable()) swing();
    } else if (isPowerKey(e.keyCode) && _nodes.powerMeter->visible()) {
        _pitch->powerBegan();
        syncNodes();
    }
}

void BaseGameScreen::onKeyUp(Event& e) {
    // A release always counts: a key let go under the dark layer must not keep charging.
    if (isPowerKey(e.keyCode) && _nodes.powerMeter->visible()) {
        _pitch->powerEnded();
        syncNodes();
    }
}

// ---------------------------------------------------------------- pause and mute

void BaseGameScreen::pauseGame() {
    if (_state == MatchState::Hidden || _state == MatchState::Result) return;
    _driver.setPaused(true);
    // Above everything the screen holds, the target card included.
    _pausePanel->raiseToTop();
    darkLayerUnder(_pausePanel);
    _darkBg->setVisible(true);
    _pausePanel->setVisible(true);
    SoundManager::key.muteState(true);
    if (_pauseBtn) _pauseBtn->setSelected(true);
}

void BaseGameScreen::resumeGame() {
    _driver.setPaused(false);
    // The review panel keeps its dark layer, under it again.
    darkLayerUnder(_reviewPanel);
    if (!_reviewPanel->visible()) _darkBg->setVisible(false);
    _pausePanel->setVisible(false);
    if (_pauseBtn) _pauseBtn->setSelected(false);
    SoundManager::key.muteState(false);
}

void BaseGameScreen::onDarkTouch(Event& e) {
    if (!e.touch || e.touch->phase != TouchPhase::Began || !_pausePanel->visible()) return;
    resumeGame();
}

void BaseGameScreen::onMuteChange() {
    auto& k = StaticKeyEngine::key;
    k.IS_MUTE = _muteBtn->isSelected();
    SoundManager::key.muteState(k.IS_MUTE);
    storeToSO("isMute", k.IS_MUTE);
    services::GAtrack::track.setEvent("GamePage.muteBtn", "Button");
}

}  // namespace pv::game
