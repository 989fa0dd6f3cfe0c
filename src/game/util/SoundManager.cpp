/*
 * Plays named sounds through one mixer and keeps the latest effect channel and the music channel,
 * so both can be silenced later. The device is opened by the first sound that is actually found,
 * and a failed opening is remembered until release.
 */
#include "game/util/SoundManager.hpp"

#include "game/data/StaticKeyEngine.hpp"
#include "platform/display/AssetStore.hpp"

namespace pv::game {

SoundManager SoundManager::key;

SoundManager::~SoundManager() { release(); }

SoundChannel SoundManager::play(const std::string& sound, double volume, int repeat, bool stream) {
    const AssetStore* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    if (!assets) return {};
    auto file = assets->getSound(sound);
    if (!file) return {};
    // A device that would not open is not asked again on every ball.
    if (openFailed_) return {};
    if (!mixer_.open()) {
        openFailed_ = true;
        return {};
    }
    return stream ? mixer_.playStream(*file, volume, repeat) : mixer_.play(*file, volume, repeat);
}

void SoundManager::playTempSnd(const std::string& sound, double volume, int repeat) {
    if (StaticKeyEngine::key.IS_MUTE) return;
    effect_ = play(sound, volume, repeat, false);
}

void SoundManager::playBgSnd(const std::string& sound, double volume, int repeat) {
    mixer_.stop(background_);
    // Keeps the requested volume even when the music starts muted: a request for 0.5 plays at 0,
    // and muteState(false) raises it to 0.5 once IS_MUTE is off.
    bgVolume_ = volume;
    // Music is long: it streams from its file instead of being held decoded.
    background_ = play(sound, StaticKeyEngine::key.IS_MUTE ? 0 : volume, repeat, true);
}

void SoundManager::stopBgSnd() { mixer_.stop(background_); }

void SoundManager::muteState(bool state) {
    silenced_ = state;
    if (state) {
        mixer_.setVolume(effect_, 0);
        mixer_.setVolume(background_, 0);
    } else if (!StaticKeyEngine::key.IS_MUTE) {
        mixer_.setVolume(background_, bgVolume_);
    }
}

void SoundManager::release() {
    mixer_.close();
    // Lets the next play try the device again after an earlier failure.
    openFailed_ = false;
    effect_ = {};
    background_ = {};
    bgVolume_ = 0;
    silenced_ = false;
}

}  // namespace pv::game
