#pragma once
// A remote picture seen through a mask picture: what shows is the part where the
// mask's alpha passes a threshold. The mask pictures of the game are filled
// rounded boxes, opaque up to their outline, so that part is a rounded box,
// given by its rectangle in the loader's units and its corner radius.
#include <vector>

#include "game/custom/Controls.hpp"

namespace pv::game {

class MaskedImageLoader : public CustomImageLoader {
public:
    void setMask(const Rect& box, double cornerRadius);
    const Rect& maskBox() const { return mask_; }
    // The outline the picture is cut to, in the loader's units (clockwise).
    std::vector<Vec2> maskOutline() const;

protected:
    void draw(RenderContext& ctx, const Matrix& m, double a) override;

private:
    Rect mask_;
    double radius_ = 0;
};

}  // namespace pv::game
