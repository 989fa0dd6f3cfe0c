// What the player does on the match screen: touches on the pitch, the power
// meter and the dial, the desktop keys, pause and resume, mute; and the
// broadcasts the screen hears while shown.
#include <SDL_keycode.h>

#include "game/basescreen/BaseChaseScreen.hpp"
#include "game/basescreen/BaseGameScreen.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/GameEvents.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/services/GAtrack.hpp"
#include "game/util/SoundManager.hpp"
#include "game/util/TimingDial.hpp"
#include "platform/display/EventType.hpp"
#include "platform/display/Stage.hpp"

namespace pv::game {

namespace {
bool isSwingKey(int code) { return code == SDLK_SPACE; }
bool isPowerKey(int code) { return code == SDLK_LSHIFT || code == SDLK_p; }
}  // namespace

void BaseGameScreen::attachShowListeners() {
    Stage* st = stage();
    if (!st) return;
    EventDispatcher& b = st->broadcasts();
    listen(&b, GameEvent::GAME_PAUSE, [this](Event&) { pauseGame(); });
    listen(&b, GameEvent::VIDEO_REWARD_AVAILABLE, [this](Event&) { _videoAvailable = true; });
    listen(&b, GameEvent::VIDEO_REWARD_STATUS, [this](Event& e) { onVideoStatus(e.data); });
    listen(_darkBg, EventType::TOUCH, [this](Event& e) { onDarkTouch(e); });
    listen(_resumeBtn, EventType::TRIGGERED, [this](Event&) {
        if (_driver.paused()) resumeGame();
    });
    listen(_skipBtn, EventType::TRIGGERED, [this](Event&) { onReviewButton("tSkipBtn"); });
    listen(_continueBtn, EventType::TRIGGERED, [this](Event&) { onReviewButton("tContinueBtn"); });
    listen(_nodes.tapArea, EventType::TOUCH, [this](Event& e) { onTapArea(e); });
    listen(_nodes.dial, EventType::TOUCH, [this](Event& e) { onTapArea(e); });
    listen(_nodes.powerMeter, EventType::TOUCH, [this](Event& e) { onMeter(e); });
    listen(_pauseBtn, EventType::TRIGGERED, [this](Event&) {
        pauseGame();
        services::GAtrack::track.setEvent("GamePage.pauseBtn", "Button");
    });
    listen(_muteBtn, EventType::CHANGE, [this](Event&) { onMuteChange(); });
    listen(st, EventType::KEY_DOWN, [this](Event& e) { onKeyDown(e); });
    listen(st, EventType::KEY_UP, [this](Event& e) { onKeyUp(e); });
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
