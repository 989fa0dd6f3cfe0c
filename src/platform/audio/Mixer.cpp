/*
 * Plays short sounds from a cache of decoded chunks and one long sound as a stream. play finds or
 * loads the chunk, picks an idle channel and stamps it with a fresh serial, which the returned
 * handle carries as well. Later calls on a handle go through current, which compares the two
 * serials, so stale handles are ignored. Nothing plays until open has succeeded, and close ends
 * every handle.
 */
#include "platform/audio/Mixer.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace pv {

namespace {
constexpr int kMaxChannels = 32;

// Rounds to SDL_mixer's 0..128 scale: 0.5 gives 64, and 1.5 is capped at 128.
int toMixVolume(double v) {
    if (!(v > 0)) return 0;  // NaN too
    return static_cast<int>(std::lround(std::min(v, 1.0) * MIX_MAX_VOLUME));
}
}  // namespace

void Mixer::ChunkFree::operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
void Mixer::MusicFree::operator()(Mix_Music* m) const { Mix_FreeMusic(m); }

Mixer::~Mixer() { close(); }

bool Mixer::open() {
    if (open_) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        // Remembered so that the audio subsystem is shut down here only if it was started here,
        // not when other code had it running already.
        ownsSubsystem_ = true;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_Log("sound unavailable: %s", Mix_GetError());
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return false;
    }
    open_ = true;
    // Passing -1 asks for the channel count without changing it. Serial 0 marks a channel not yet
    // played on, as real serials start at 1.
    serials_.assign(static_cast<size_t>(Mix_AllocateChannels(-1)), 0);
    return true;
}

void Mixer::close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    chunks_.clear();  // only once nothing plays them
    stream_.reset();
    streamSerial_ = 0;
    Mix_CloseAudio();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    open_ = false;
    // nextSerial_ is not reset, so a handle from before the close cannot match a play made after
    // reopening.
    serials_.clear();
}

// The path as spelled is the key, so two spellings of one file are decoded twice. A failed load is
// not remembered and is tried again at the next play.
Mix_Chunk* Mixer::load(const std::filesystem::path& file) {
    const std::string key = file.string();
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.get();
    Mix_Chunk* c = Mix_LoadWAV(key.c_str());
    if (!c) {
        SDL_Log("sound %s: %s", key.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[key].reset(c);
    return c;
}

int Mixer::freeChannel() {
    const int count = static_cast<int>(serials_.size());
    for (int i = 0; i < count; ++i)
        if (!Mix_Playing(i)) return i;
    if (count >= kMaxChannels) return -1;
    // Grows by 8 up to 32 channels. Going from 8 to 16 makes channel 8 the first new one, and its
    // index equals the old count.
    int grown = Mix_AllocateChannels(std::min(kMaxChannels, count + 8));
    serials_.resize(static_cast<size_t>(std::max(grown, count)), 0);
    return grown > count ? count : -1;
}

SoundChannel Mixer::play(const std::filesystem::path& file, double volume, int repeats) {
    if (!open_) return {};
    Mix_Chunk* chunk = load(file);
    if (!chunk) return {};
    const int ch = freeChannel();
    if (ch < 0) return {};
    // The volume goes on before the sound starts, so not a sample plays louder.
    Mix_Volume(ch, toMixVolume(volume));
    // SDL_mixer counts the extra plays here: 2 is heard three times, a negative count once, and -1
    // loops until stopped.
    const int loops = repeats >= kLoopForever ? -1 : std::max(0, repeats);
    if (Mix_PlayChannel(ch, chunk, loops) < 0) return {};
    // Stamped only once the sound has started; from here on the channel's earlier handle is stale.
    serials_[static_cast<size_t>(ch)] = nextSerial_;
    return {ch, nextSerial_++};
}

SoundChannel Mixer::playStream(const std::filesystem::path& file, double volume, int repeats) {
    if (!open_) return {};
    // The music is halted before its file is freed. Further down, 2 repeats become 3 plays, and
    // the largest finite count can still take the added 1 without overflowing.
    Mix_HaltMusic();
    stream_.reset();                // a new file, or the same one from its start
    streamSerial_ = nextSerial_++;  // the old handle is stale from here on, whatever happens next
    Mix_Music* m = Mix_LoadMUS(file.string().c_str());
    if (!m) {
        SDL_Log("sound %s: %s", file.string().c_str(), Mix_GetError());
        return {};
    }
    stream_.reset(m);
    Mix_VolumeMusic(toMixVolume(volume));
    // Music counts plays, not repeats (0 and 1 both play once).
    const int plays = repeats >= kLoopForever ? -1 : std::min(std::max(0, repeats), kLoopForever - 1) + 1;
    if (Mix_PlayMusic(m, plays) < 0) return {};
    return {kStreamChannel, streamSerial_};
}

bool Mixer::current(const SoundChannel& ch) const {
    if (!open_) return false;
    // Tested first because the stream's index lies far outside serials_. For ordinary channels, a
    // handle with serial 17 on channel 3 stops matching once play 25 takes that channel.
    if (ch.index == kStreamChannel) return stream_ && ch.serial == streamSerial_;
    return ch.index >= 0 && static_cast<size_t>(ch.index) < serials_.size() &&
           serials_[static_cast<size_t>(ch.index)] == ch.serial;
}

void Mixer::setVolume(const SoundChannel& ch, double volume) {
    if (!current(ch)) return;
    if (ch.index == kStreamChannel) Mix_VolumeMusic(toMixVolume(volume));
    else Mix_Volume(ch.index, toMixVolume(volume));
}

void Mixer::stop(const SoundChannel& ch) {
    if (!current(ch)) return;
    if (ch.index == kStreamChannel) Mix_HaltMusic();
    else Mix_HaltChannel(ch.index);
}

bool Mixer::playing(const SoundChannel& ch) const {
    if (!current(ch)) return false;
    return ch.index == kStreamChannel ? Mix_PlayingMusic() != 0 : Mix_Playing(ch.index) != 0;
}

std::optional<double> Mixer::volume(const SoundChannel& ch) const {
    if (!current(ch)) return std::nullopt;
    // Passing -1 reads the volume without setting it. The result is the rounded step: 0.3 was
    // stored as 38 and comes back as 0.296875.
    const int v = ch.index == kStreamChannel ? Mix_VolumeMusic(-1) : Mix_Volume(ch.index, -1);
    return static_cast<double>(v) / MIX_MAX_VOLUME;
}

}  // namespace pv
