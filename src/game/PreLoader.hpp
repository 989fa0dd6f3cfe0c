#pragma once
// The splash: a background covering the screen and the logo, whose mask opens
// with the loading progress. It lies above everything until it removes itself.
// Its pictures ship with the program, apart from the asset folder's loading.
#include <filesystem>
#include <optional>

#include "platform/display/Image.hpp"

namespace pv::game {

// The folder of the data directory that keeps rasterised pictures between starts.
inline constexpr const char* kPictureCache = "picture-cache";

class PreLoader : public Node {
public:
    // `screenW` x `screenH` device pixels; `unitsPerPixel` maps them to the stage.
    // With a cache folder, the pictures come from it after the first start.
    PreLoader(SDL_Renderer* renderer, const std::filesystem::path& picturesDir, double screenW, double screenH,
              double unitsPerPixel, const std::optional<std::filesystem::path>& cacheDir = std::nullopt);

    // The logo mask's horizontal scale: the loading ratio 0..1.
    void updateMasking(double val);
    double masking() const { return mask_; }
    // The logo's box in device pixels (empty without a logo picture).
    Rect logoBox() const {
        return logoBox_ ? Rect{logoBox_->x(), logoBox_->y(), logoRect_.width, logoRect_.height} : Rect{};
    }
    // Removes the logo, the background and the splash itself.
    void openShutter();
    void removeAll() { openShutter(); }

private:
    Node* logoBox_ = nullptr;
    Rect logoRect_;
    double mask_ = 0;
};

}  // namespace pv::game
