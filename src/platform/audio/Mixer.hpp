#pragma once
// Sound playback on SDL_mixer: sound files are decoded once and kept; each play
// takes a free mixing channel and gets a handle to it. A handle goes stale as
// soon as its channel is taken by a later play, so an old handle never touches
// a newer sound that happens to reuse the channel.
//
// One long sound at a time (the background music) can instead be streamed: it
// is read from its file as it plays rather than decoded whole, on a channel of
// its own with a handle that goes stale when the next stream starts.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace pv {

struct SoundChannel {
    int index = -1;
    uint64_t serial = 0;
    bool empty() const { return index < 0; }
};

class Mixer {
public:
    // Plays loop until stopped when asked for this many repeats (or more).
    static constexpr int kLoopForever = 2147483647;

    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the audio device (on first use; true when it is open). Without a
    // device every play returns an empty channel.
    bool open();
    bool isOpen() const { return open_; }
    void close();

    // Plays the file once plus `repeats` more times at `volume` (0..1). Empty
    // channel when the device is closed, the file unreadable or every channel busy.
    SoundChannel play(const std::filesystem::path& file, double volume, int repeats);
    // The same for the one streamed sound: a stream already playing stops first.
    SoundChannel playStream(const std::filesystem::path& file, double volume, int repeats);
    void setVolume(const SoundChannel& ch, double volume);
    void stop(const SoundChannel& ch);
    // Whether the handle still owns its channel (the sound may have ended).
    bool current(const SoundChannel& ch) const;
    bool playing(const SoundChannel& ch) const;
    // The channel's volume (0..1, in the device's 128 steps); nothing for a stale handle.
    std::optional<double> volume(const SoundChannel& ch) const;

    // How many decoded sounds are held (a stream is not one of them).
    size_t loadedSounds() const { return chunks_.size(); }

    // The index every stream handle carries.
    static constexpr int kStreamChannel = 1 << 20;

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* c) const;
    };
    struct MusicFree {
        void operator()(_Mix_Music* m) const;
    };
    Mix_Chunk* load(const std::filesystem::path& file);
    int freeChannel();

    bool open_ = false;
    bool ownsSubsystem_ = false;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;
    std::vector<uint64_t> serials_;  // per channel: the serial of its latest play
    std::unique_ptr<_Mix_Music, MusicFree> stream_;
    uint64_t streamSerial_ = 0;
    uint64_t nextSerial_ = 1;
};

}  // namespace pv
