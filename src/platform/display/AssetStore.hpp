#pragma once
// Loads a folder of assets: pictures (SVG rasterised at the screen's density,
// PNG) by path name without extension, texture lists by prefix for frame clips,
// sounds and font files. Names use '/' whatever the system.
//
// SVG pictures are rasterised by worker threads into surfaces; textures are
// made on the calling (main) thread only, as the queue is worked through in
// name order. A picture asked for before its turn is finished at once, so no
// caller ever sees one missing. Rasterised pictures can be kept in a cache
// folder, keyed by the file's content and the scale, so a later start decodes
// them instead of rasterising again.
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Texture.hpp"

struct SDL_Renderer;
struct SDL_Surface;

namespace pv {

class AssetStore {
public:
    struct Options {
        double scale = 1;      // GPU pixels per picture unit
        bool packed16 = true;  // keep pictures at 4 bits per channel, where the renderer keeps 16-bit textures
        bool strict = false;   // a missing name is an error (tests)
        // Rasterised pictures are kept here between runs (none: no cache).
        std::optional<std::filesystem::path> cacheDir;
        // Workers rasterising pictures; 0 = by the machine's cores (at most 4).
        int threads = 0;
        // Pictures whose names start with one of these are cut to their drawn
        // area (they keep their size in units; only the empty border goes).
        std::vector<std::string> trimPrefixes;
        // Files whose names start with one of these load after all others and do
        // not count in the progress: loading is complete without them, and they
        // go on loading behind it (or at once when asked for).
        std::vector<std::string> laterPrefixes;
        // Pictures whose names start with one of these are made only when a
        // screen first draws them (or asks for one whose size the file does not
        // tell): screens most runs never open cost no memory. They do not count
        // in the progress and no worker takes them.
        std::vector<std::string> onDemandPrefixes;
        // Files whose names start with one of these are not the store's (others load them).
        std::vector<std::string> skipPrefixes;
    };

    AssetStore(SDL_Renderer* renderer, Options options);
    AssetStore(SDL_Renderer* renderer) : AssetStore(renderer, Options{}) {}
    ~AssetStore();
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    // Queues every file below `folder`.
    void enqueue(const std::filesystem::path& folder);
    // Loads queued files for about `budgetMs` of real time (at least one file);
    // returns the progress ratio 0..1. Reaches 1 exactly once all files that
    // count are loaded; later files go on loading in further steps.
    double loadStep(int budgetMs = 12);
    // Loads exactly `count` queued files (fewer at the end): the same steps on
    // every machine, for runs on a virtual clock.
    double loadFiles(size_t count);
    void loadAll();
    double progress() const;
    // Files that count in the progress are still loading.
    bool loading() const;
    // Any queued file is still to load (later files included, files made on
    // demand not).
    bool pending() const {
        advance();
        return next_ < queue_.size();
    }

    // A missing name returns nothing (and, when strict, is recorded as a failure).
    std::optional<Texture> getTexture(const std::string& name) const;
    // Every texture whose name starts with `prefix`, in name order.
    std::vector<Texture> getTextures(const std::string& prefix) const;
    std::vector<std::string> getTextureNames(const std::string& prefix = {}) const;
    // Path of a sound by name ("hit" for sounds/hit.wav), or nothing.
    std::optional<std::filesystem::path> getSound(const std::string& name) const;
    // Path of a font file by file stem ("Vera"), or nothing.
    std::optional<std::filesystem::path> getFontFile(const std::string& name) const;

    // A 1 by 1 picture of one colour (0xAARRGGBB), made once per store.
    Texture pixel(uint32_t argb);
    // Adds a texture made elsewhere (generated pictures, test fixtures).
    void addTexture(const std::string& name, Texture tex);
    // Binds a scale-9 grid to a texture name: every picture made of it later stretches by it.
    bool setScale9Grid(const std::string& name, const Rect& grid);

    const std::vector<std::string>& missing() const { return missing_; }
    const std::vector<std::string>& failures() const { return failures_; }
    bool strict() const { return opt_.strict; }
    SDL_Renderer* renderer() const { return renderer_; }
    const Options& options() const { return opt_; }
    // Pictures taken from the cache and pictures rasterised, so far.
    size_t cacheHits() const { return cacheHits_; }
    size_t rasterised() const { return rasterised_; }

    // One picture file (SVG or PNG) made into a texture at once, through the
    // cache when given one (pictures needed before the store exists).
    static std::optional<Texture> loadPicture(SDL_Renderer* renderer, const std::filesystem::path& file, double scale,
                                              const std::optional<std::filesystem::path>& cacheDir);

    // The work of one picture, done on a worker or the main thread.
    struct Job;

private:
    void startWorkers();
    void workerLoop();
    void workerJobs();
    static void sweepCache(const std::filesystem::path& dir);
    void finish(size_t index) const;  // main thread: waits for or does the work, makes the texture
    // A picture not made yet: a texture that makes it when first drawn, when
    // its size is known without rasterising; else it is made at once.
    std::optional<Texture> pendingTexture(size_t index) const;
    void advance() const;  // moves next_ past finished entries
    void noteMissing(const std::string& what) const;
    static std::optional<Texture> makeTexture(SDL_Renderer* renderer, Job& job, const std::string& name, bool packed16);

    SDL_Renderer* renderer_;
    Options opt_;
    bool keepsPacked16_ = false;
    struct Queued {
        std::filesystem::path file;
        std::string name;
        bool later = false;
        bool onDemand = false;
        mutable bool done = false;
        mutable std::shared_ptr<Job> job;             // pictures only, until made into a texture
        mutable std::shared_ptr<GpuTexture> waiting;  // handed out before it was made
    };
    std::vector<Queued> queue_;
    size_t counted_ = 0;  // entries that count in the progress
    mutable size_t countedDone_ = 0;
    mutable size_t next_ = 0;
    mutable std::map<std::string, size_t> pendingPictures_;
    mutable std::map<std::string, Texture> textures_;
    mutable std::map<uint64_t, Texture> byContent_;  // pictures of identical files share their pixels
    std::map<std::string, std::filesystem::path> sounds_;
    std::map<std::string, std::filesystem::path> fonts_;
    std::map<uint32_t, Texture> pixels_;
    mutable std::vector<std::string> missing_;
    mutable std::vector<std::string> failures_;
    mutable std::vector<std::weak_ptr<GpuTexture>> handedOut_;
    mutable size_t cacheHits_ = 0, rasterised_ = 0;

    // Workers take jobs in queue order, a bounded distance ahead of the main thread.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::thread> workers_;
    std::vector<std::shared_ptr<Job>> jobs_;
    size_t nextJob_ = 0;
    mutable size_t waitingSurfaces_ = 0;
    bool stop_ = false;
    bool swept_ = false;
};

}  // namespace pv
