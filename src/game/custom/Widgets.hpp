#pragma once
// The widget kit: the display layer's widgets with `position`.
#include <optional>
#include <vector>

#include "game/custom/Anchored.hpp"
#include "platform/display/Image.hpp"

namespace pv::game {

// With no texture it shows a 1 by 1 black picture.
class CustomImage : public Anchored<Image> {
public:
    explicit CustomImage(std::optional<Texture> texture);
};

class CustomSprite : public Anchored<Node> {};

class CustomQuad : public Anchored<Quad> {
public:
    CustomQuad(double width, double height, uint32_t colour) : Anchored<Quad>(width, height, colour) {}
};

class CustomFrameClip : public Anchored<FrameClip> {
public:
    explicit CustomFrameClip(std::vector<Texture> textures, double fps = 12)
        : Anchored<FrameClip>(std::move(textures), fps) {}
    // The point `position` would give, without moving the clip.
    Vec2 getPosition(const std::string& anchor, double adjustXPos = 0, double adjustYPos = 0) const {
        return anchorPoint(anchor, adjustXPos, adjustYPos);
    }
};

}  // namespace pv::game
