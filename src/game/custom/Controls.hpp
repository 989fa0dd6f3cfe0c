#pragma once
// The kit's text field, buttons, scroll container, remote picture and particle
// emitter: the platform's controls with `position`.
#include <optional>
#include <string>

#include "game/custom/Anchored.hpp"
#include "platform/display/Particles.hpp"
#include "platform/display/TextField.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageLoader.hpp"
#include "platform/ui/ScrollContainer.hpp"

namespace pv::game {

// Centred both ways in its box until the caller sets another alignment.
class CustomTextField : public Anchored<TextField> {
public:
    CustomTextField(double width, double height, const std::string& text, const std::string& font, int size,
                    uint32_t colour, bool bold = false)
        : Anchored<TextField>(width, height, text, font, size, colour, bold) {}
};

// The up texture is the default skin; without a down texture the button shrinks
// to 0.9 while pressed. Placement measures the default skin.
class CustomButton : public Anchored<Button> {
public:
    explicit CustomButton(const Texture& up, const std::optional<Texture>& down = std::nullopt)
        : Anchored<Button>(up, down) {
        layout();
    }

protected:
    Vec2 placementSize() const override { return {skinWidth(), skinHeight()}; }
};

// Each press toggles the selection; the down texture is the selected skin.
class CustomToggleButton : public Anchored<ToggleButton> {
public:
    CustomToggleButton(const Texture& up, const Texture& down) : Anchored<ToggleButton>(up, down) { layout(); }

protected:
    Vec2 placementSize() const override { return {skinWidth(), skinHeight()}; }
};

class CustomScrollContainer : public Anchored<ScrollContainer> {
public:
    using Anchored<ScrollContainer>::Anchored;
};

// Profile pictures of the social network, through the game's one picture cache.
class CustomImageLoader : public Anchored<ImageLoader> {
public:
    CustomImageLoader() : Anchored<ImageLoader>(sharedCache()) {}
    static std::shared_ptr<ImageCache>& sharedCache() {
        static std::shared_ptr<ImageCache> cache;
        return cache;
    }
};

}  // namespace pv::game

namespace pv::game {

// A particle emitter from its XML description and particle picture.
class CustomSparkSystem : public Anchored<ParticleSystem> {
public:
    CustomSparkSystem(std::string_view configuration, std::optional<Texture> texture)
        : Anchored<ParticleSystem>(configuration, std::move(texture)) {}
};

}  // namespace pv::game
