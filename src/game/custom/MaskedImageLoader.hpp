#pragma once
// A remote picture seen through a mask picture: what shows is the part where the
// mask's alpha passes a threshold. The mask is read from the picture's own
// pixels (stretched by its scale-9 grid to the mask's box) into runs of
// shown pixels, row by row; without those pixels the part shown is a rounded
// box of the mask's rectangle and corner radius. Until the picture arrives a
// placeholder picture shows through the same mask.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/custom/Controls.hpp"

namespace pv::game {

// A mask picture's alpha (0..255), row by row.
struct AlphaPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
};

// The alpha of a picture file (SVG or PNG); nothing when it cannot be read.
std::optional<AlphaPixels> readAlphaPixels(const std::string& file);

class MaskedImageLoader : public CustomImageLoader {
public:
    void setMask(const Rect& box, double cornerRadius);
    const Rect& maskBox() const { return mask_; }
    // The outline the picture is cut to, in the loader's units (clockwise).
    std::vector<Vec2> maskOutline() const;

    // The mask from a picture's alpha: the picture stretched to `box` through
    // its scale-9 `grid` (in its own pixels; empty: plain stretching), a pixel
    // shown where its alpha is at least `threshold` (0..1).
    void setAlphaMask(const AlphaPixels& mask, const Rect& grid, const Rect& box, double threshold);
    // The shown runs of the alpha mask, one unit high, in the loader's units.
    const std::vector<Rect>& maskRuns() const { return runs_; }

    void setPlaceholder(std::optional<Texture> tex);
    const std::optional<Texture>& placeholder() const { return placeholder_; }
    bool showsPlaceholder() const { return !texture() && placeholder_.has_value(); }

protected:
    void draw(RenderContext& ctx, const Matrix& m, double a) override;

private:
    Rect mask_;
    double radius_ = 0;
    std::vector<Rect> runs_;
    std::optional<Texture> placeholder_;
};

}  // namespace pv::game
