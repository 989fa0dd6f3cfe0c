// Effects and music under the player's mute choice and the temporary silence,
// on the real mixer (SDL's dummy audio driver).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/data/StaticKeyEngine.hpp"
#include "game/util/SoundManager.hpp"
#include "platform/audio/Mixer.hpp"
#include "platform/display/AssetStore.hpp"
#include "BuildPaths.hpp"

using namespace pv;
using namespace pv::game;

namespace {

// Plays sequences of music, effect and mute calls through the shared SoundManager, then reads back
// the channel handles, their volumes and whether they still play. The fixture loads the sounds
// folder into its own store, publishes that store through StaticKeyEngine and opens the mixer;
// teardown releases the sound manager first and clears the store pointer after it. The
// parameterised suite replays short lists of steps and compares the end state, while the other
// tests look at missing sounds, streams and handles that outlive their sound. SoundManager and
// StaticKeyEngine are global, so state left by one test would reach the next.
class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment, so the dummy is only
        // a default. It has to be set before the mixer opens the audio device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        StaticKeyEngine::resetForTests();
        assets.enqueue(std::filesystem::path(PV_SOURCE_ASSETS) / "sounds");
        assets.loadAll();
        // The store is a member of the fixture, so this global pointer would dangle after the test
        // if TearDown did not clear it.
        StaticKeyEngine::key.MAIN_ASSETMANAGER = &assets;
        // A skip here leaves out the test body, but TearDown still runs and undoes the setup
        // above.
        if (!snd().mixer().open()) GTEST_SKIP() << "no audio device: " << SDL_GetError();
    }
    void TearDown() override {
        snd().release();
        StaticKeyEngine::key.MAIN_ASSETMANAGER = nullptr;
        StaticKeyEngine::resetForTests();
    }
    static SoundManager& snd() { return SoundManager::key; }
    // An empty optional means that the handle has no channel, which is a different result from a
    // channel at volume 0.
    std::optional<double> bgVolume() { return snd().mixer().volume(snd().backgroundChannel()); }
    std::optional<double> fxVolume() { return snd().mixer().volume(snd().effectChannel()); }

    AssetStore assets{nullptr};
};

// One step of a scenario.
enum class Step { Bg, Hit, MuteOn, MuteOff, PlayerMutes, PlayerUnmutes, StopBg };

void run(Step s) {
    auto& k = StaticKeyEngine::key;
    switch (s) {
        case Step::Bg:
            SoundManager::key.playBgSnd("bg", 0.5, Mixer::kLoopForever);
            break;
        case Step::Hit:
            SoundManager::key.playTempSnd("hit", 0.5);
            break;
        case Step::MuteOn:
            // IS_MUTE is left alone here, so a later MuteOff falls back on the player's choice:
            // with IS_MUTE true, Bg, MuteOn, MuteOff ends at 0.0, not 0.5.
            SoundManager::key.muteState(true);
            break;
        case Step::MuteOff:
            SoundManager::key.muteState(false);
            break;
        // The match's mute toggle: the new choice, then muteState with it.
        case Step::PlayerMutes:
            k.IS_MUTE = true;
            SoundManager::key.muteState(true);
            break;
        case Step::PlayerUnmutes:
            // The flag must change before the call. muteState(false) with IS_MUTE still true
            // leaves the music silent, as the pause and resume row for a muted player expects.
            k.IS_MUTE = false;
            SoundManager::key.muteState(false);
            break;
        case Step::StopBg:
            SoundManager::key.stopBgSnd();
            break;
    }
}

struct MuteCase {
    const char* name;
    bool isMuteAtStart;
    std::vector<Step> steps;
    std::optional<double> bg;  // volume of the music channel; nothing: no channel
    // Kept apart from the volume because stopped music can still report one: after StopBg the
    // table expects 0.5 and not playing.
    bool bgPlaying;
    std::optional<double> fx;  // volume of the last effect's channel; nothing: no channel
};

void PrintTo(const MuteCase& c, std::ostream* os) { *os << c.name; }

class MuteMatrix : public Sound, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(MuteMatrix, ChannelsEndAsTheRulesSay) {
    const MuteCase& c = GetParam();
    StaticKeyEngine::key.IS_MUTE = c.isMuteAtStart;
    for (Step s : c.steps) run(s);
    // Exact comparison works because 0.0 and 0.5 have exact binary forms; a volume such as 0.3
    // could fail here through rounding.
    EXPECT_EQ(bgVolume(), c.bg);
    EXPECT_EQ(snd().mixer().playing(snd().backgroundChannel()), c.bgPlaying);
    EXPECT_EQ(fxVolume(), c.fx);
}

// A muted player's music still starts, on a playing channel at 0.0, so that unmuting can bring it
// in; a muted player's effect gets no channel at all. The temporary silence acts on the channels
// present when it is called, so music started after MuteOn is heard at 0.5. Resuming restores
// music but leaves the effect at 0.0.
INSTANTIATE_TEST_SUITE_P(
    Sound, MuteMatrix,
    ::testing::Values(
        MuteCase{"MusicPlaysAtItsVolume", false, {Step::Bg}, 0.5, true, std::nullopt},
        MuteCase{"MutedPlayerStartsMusicSilent", true, {Step::Bg}, 0.0, true, std::nullopt},
        MuteCase{"UnmutingInTheMatchBringsMusicIn", true, {Step::Bg, Step::PlayerUnmutes}, 0.5, true, std::nullopt},
        MuteCase{"PauseAndResumeWhileMutedStaySilent",
                 true,
                 {Step::Bg, Step::MuteOn, Step::MuteOff},
                 0.0,
                 true,
                 std::nullopt},
        MuteCase{"PauseSilencesBothChannels", false, {Step::Bg, Step::Hit, Step::MuteOn}, 0.0, true, 0.0},
        MuteCase{"ResumeRestoresMusicButNotTheEffect",
                 false,
                 {Step::Bg, Step::Hit, Step::MuteOn, Step::MuteOff},
                 0.5,
                 true,
                 0.0},
        MuteCase{"MutingInTheMatchSilencesMusic", false, {Step::Bg, Step::PlayerMutes}, 0.0, true, std::nullopt},
        MuteCase{"MutedPlayerHearsNoEffect", true, {Step::Hit}, std::nullopt, false, std::nullopt},
        MuteCase{"EffectPlaysAtItsVolume", false, {Step::Hit}, std::nullopt, false, 0.5},
        MuteCase{"MusicStartedDuringPauseIsHeard", false, {Step::MuteOn, Step::Bg}, 0.5, true, std::nullopt},
        MuteCase{"StoppedMusicStaysStoppedAfterResume",
                 false,
                 {Step::Bg, Step::StopBg, Step::MuteOn, Step::MuteOff},
                 0.5,
                 false,
                 std::nullopt},
        MuteCase{"NothingPlayedNothingToMute",
                 false,
                 {Step::MuteOn, Step::MuteOff, Step::StopBg},
                 std::nullopt,
                 false,
                 std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Sound, TwoEffectsBothPlayAndPauseSilencesOnlyTheLater) {
    snd().playTempSnd("six", 0.5);
    // The manager remembers only its latest effect, so the first handle is copied before the
    // second call replaces it.
    const SoundChannel first = snd().effectChannel();
    snd().playTempSnd("wicket", 0.5);
    const SoundChannel second = snd().effectChannel();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first.index, second.index);
    snd().muteState(true);
    EXPECT_EQ(snd().mixer().volume(second), 0.0);
    EXPECT_EQ(snd().mixer().volume(first), 0.5);
}

TEST_F(Sound, NewMusicStopsTheOldAndLoopsUntilStopped) {
    snd().playBgSnd("bg", 0.5, Mixer::kLoopForever);
    const SoundChannel bg = snd().backgroundChannel();
    snd().playBgSnd("wheel03", 0.5, Mixer::kLoopForever);
    EXPECT_FALSE(snd().mixer().playing(bg));
    EXPECT_TRUE(snd().mixer().playing(snd().backgroundChannel()));
    EXPECT_DOUBLE_EQ(snd().backgroundVolume(), 0.5);
    snd().stopBgSnd();
    EXPECT_FALSE(snd().mixer().playing(snd().backgroundChannel()));
}

TEST_F(Sound, EveryGameSoundLoads) {
    for (const char* name : {"bg", "hit", "six", "wicket", "ending", "wheel03", "wheelStop", "starfall"}) {
        // Even "bg" is played as an effect here, because streamed music does not add to
        // loadedSounds; the eight names then give a count of eight.
        snd().playTempSnd(name, 0.5);
        EXPECT_FALSE(snd().effectChannel().empty()) << name;
    }
    EXPECT_EQ(snd().mixer().loadedSounds(), 8u);
}

TEST_F(Sound, AMissingSoundPlaysNothingAndMutingStillWorks) {
    snd().playBgSnd("bg", 0.5, Mixer::kLoopForever);
    // A failed effect leaves an empty handle, not that of an earlier effect.
    snd().playTempSnd("no-such-sound", 0.5);
    EXPECT_TRUE(snd().effectChannel().empty());
    snd().playBgSnd("no-such-sound", 0.25);
    EXPECT_TRUE(snd().backgroundChannel().empty());
    // The requested volume is remembered even though no channel was started.
    EXPECT_DOUBLE_EQ(snd().backgroundVolume(), 0.25);
    snd().muteState(true);
    snd().muteState(false);
}

TEST_F(Sound, AStaleChannelNeverTouchesTheSoundThatReusedIt) {
    Mixer& m = snd().mixer();
    const auto hit = assets.getSound("hit");
    ASSERT_TRUE(hit);
    // Looping keeps the sound from ending by itself, so the channel is freed by the stop below and
    // not by timing.
    SoundChannel a = m.play(*hit, 0.5, Mixer::kLoopForever);
    m.stop(a);
    SoundChannel b = m.play(*hit, 0.75, Mixer::kLoopForever);
    ASSERT_EQ(a.index, b.index);  // the freed channel is the first free one
    // Both handles have the same index, so the mixer must tell them apart by more than that.
    EXPECT_FALSE(m.current(a));
    m.setVolume(a, 0);
    m.stop(a);
    EXPECT_TRUE(m.playing(b));
    EXPECT_EQ(m.volume(b), 0.75);
    m.stop(b);
}

TEST_F(Sound, MusicStreamsFromItsFileAndAnOldHandleLetsTheNewOneBe) {
    Mixer& m = snd().mixer();
    snd().playBgSnd("bg", 0.5, Mixer::kLoopForever);
    const SoundChannel first = snd().backgroundChannel();
    ASSERT_TRUE(m.playing(first));
    EXPECT_EQ(m.loadedSounds(), 0u);                   // nothing decoded whole
    snd().playBgSnd("bg", 0.25, Mixer::kLoopForever);  // the same file again, from its start
    const SoundChannel second = snd().backgroundChannel();
    // Replaying even the same file makes the earlier handle stale, so the volume and stop calls
    // below must not reach the new stream at 0.25.
    EXPECT_FALSE(m.current(first));
    m.setVolume(first, 0);
    m.stop(first);
    EXPECT_TRUE(m.playing(second));
    EXPECT_EQ(m.volume(second), 0.25);
    // An effect's handle never reaches the stream, nor the stream's an effect.
    snd().playTempSnd("hit", 0.5);
    m.stop(snd().effectChannel());
    EXPECT_TRUE(m.playing(second));
    // An unreadable stream leaves no music playing and no live handle.
    EXPECT_TRUE(m.playStream(std::filesystem::path(PV_SOURCE_ASSETS) / "no-such.wav", 0.5, 0).empty());
    // The failed start has already ended the earlier stream; it does not keep the old music going.
    EXPECT_FALSE(m.current(second));
    EXPECT_FALSE(m.playing(second));
}

// Runs without the fixture: after the reset there is no asset store and nothing opens the mixer.
// The play calls must leave both handles empty and the mixer closed, and release must cope with a
// mixer that is not open.
TEST(SoundWithoutAssets, PlaysNothing) {
    StaticKeyEngine::resetForTests();
    SoundManager::key.playTempSnd("hit");
    SoundManager::key.playBgSnd("bg", 0.5);
    SoundManager::key.muteState(true);
    EXPECT_TRUE(SoundManager::key.effectChannel().empty());
    EXPECT_TRUE(SoundManager::key.backgroundChannel().empty());
    EXPECT_FALSE(SoundManager::key.mixer().isOpen());
    SoundManager::key.release();
}

}  // namespace
