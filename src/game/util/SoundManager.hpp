#pragma once
// Effects and background music under the mute rules: the player's choice
// (`IS_MUTE`) and the temporary silence of pause and background (`muteState`).
namespace pv::game {

class SoundManager {
public:
    static SoundManager key;
    bool muteState() const { return muteState_; }
    void setMuteState(bool m) { muteState_ = m; }

private:
    bool muteState_ = false;
};

}  // namespace pv::game
