#pragma once
// Effects and background music under the mute rules: the player's choice
// (`IS_MUTE`) keeps effects from starting and starts music silent, so that
// unmuting can bring the music in; the temporary silence of pause and of the
// application going to the background (`muteState`) never touches that choice.
// One instance, `SoundManager::key`; sounds are taken by name from the asset store.
#include <memory>
#include <string>

#include "platform/audio/Mixer.hpp"

namespace pv::game {

class SoundManager {
public:
    static SoundManager key;

    SoundManager() = default;
    ~SoundManager();

    // A new effect channel (an earlier effect plays on to its end); nothing while muted.
    void playTempSnd(const std::string& sound, double volume = 1, int repeat = 0);
    // Replaces the background sound; at volume 0 while muted.
    void playBgSnd(const std::string& sound, double volume = 1, int repeat = 0);
    void stopBgSnd();
    // true: silences both channels; false: gives the music its volume back
    // unless the player muted it (a silenced effect stays silent).
    void muteState(bool state);
    // The last state given to `muteState`.
    bool muteState() const { return silenced_; }
    // The root's name for `muteState` on deactivation and activation.
    void setMuteState(bool state) { muteState(state); }

    const SoundChannel& effectChannel() const { return effect_; }
    const SoundChannel& backgroundChannel() const { return background_; }
    double backgroundVolume() const { return bgVolume_; }
    // The device, opened at the first play.
    Mixer& mixer() { return mixer_; }

    // Stops everything, closes the device and forgets the channels (end of a run).
    void release();

private:
    SoundChannel play(const std::string& sound, double volume, int repeat, bool stream);

    Mixer mixer_;
    bool openFailed_ = false;
    double bgVolume_ = 0;
    SoundChannel effect_;
    SoundChannel background_;
    bool silenced_ = false;
};

}  // namespace pv::game
