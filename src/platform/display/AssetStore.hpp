#pragma once
// Loads a folder of assets in steps across frames: pictures (SVG rasterised at
// load, PNG) by path name without extension, texture lists by prefix for frame
// clips, sounds and font files. Names use '/' whatever the system.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Texture.hpp"

struct SDL_Renderer;

namespace pv {

class AssetStore {
public:
    struct Options {
        double scale = 1;        // GPU pixels per picture unit
        bool packed16 = true;    // keep pictures at 4 bits per channel
        bool strict = false;     // a missing name is an error (tests)
    };

    AssetStore(SDL_Renderer* renderer, Options options);
    AssetStore(SDL_Renderer* renderer) : AssetStore(renderer, Options{}) {}

    // Queues every file below `folder`.
    void enqueue(const std::filesystem::path& folder);
    // Loads queued files for about `budgetMs` of real time (at least one file);
    // returns the progress ratio 0..1. Reaches 1 exactly once all are loaded.
    double loadStep(int budgetMs = 12);
    // Loads exactly `count` queued files (fewer at the end): the same steps on
    // every machine, for runs on a virtual clock.
    double loadFiles(size_t count);
    void loadAll();
    double progress() const;
    bool loading() const { return next_ < queue_.size(); }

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

private:
    void loadOne(const std::filesystem::path& file);
    void noteMissing(const std::string& what) const;

    SDL_Renderer* renderer_;
    Options opt_;
    struct Queued { std::filesystem::path file; std::string name; };
    std::vector<Queued> queue_;
    size_t next_ = 0;
    std::map<std::string, Texture> textures_;
    std::map<std::string, std::filesystem::path> sounds_;
    std::map<std::string, std::filesystem::path> fonts_;
    std::map<uint32_t, Texture> pixels_;
    mutable std::vector<std::string> missing_;
    std::vector<std::string> failures_;
};

}  // namespace pv
