#pragma once
// Push buttons and toggle buttons made of skins (any node, usually a picture).
//
// The button's own x and y stay its top-left corner as laid out; pressing
// without a down skin shrinks the skins and the label about their centre inside
// the button. "triggered" (bubbling) fires when a touch that began on the
// button ends on it; a finger that slides off releases it without firing.
#include <array>
#include <memory>
#include <optional>

#include "platform/display/Node.hpp"
#include "platform/display/Texture.hpp"

namespace pv {

class Button : public Node {
public:
    explicit Button(std::unique_ptr<Node> upSkin, std::unique_ptr<Node> downSkin = nullptr);
    // Skins made of pictures.
    explicit Button(const Texture& up, const std::optional<Texture>& down = std::nullopt);
    ~Button() override;

    // The skin the button shows at rest; its size is the button's size.
    Node* defaultSkin() const { return skins_[kUp]; }
    Node* downSkin() const { return skins_[kDown]; }
    Node* disabledSkin() const { return skins_[kDisabled]; }
    void setDownSkin(std::unique_ptr<Node> skin) { setSkin(kDown, std::move(skin)); }
    // Shown while disabled; without one a disabled button fades to `disabledAlpha`.
    void setDisabledSkin(std::unique_ptr<Node> skin) { setSkin(kDisabled, std::move(skin)); }

    // Any node (a text field) drawn over the skin, centred on it.
    Node* setLabel(std::unique_ptr<Node> label);
    Node* labelNode() const { return label_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    double disabledAlpha() const { return disabledAlpha_; }
    void setDisabledAlpha(double a);
    // Scale of the skins while pressed when there is no down skin (1: no shrink).
    double pressedScale() const { return pressedScale_; }
    void setPressedScale(double s);
    bool pressed() const { return pressed_; }

    // Size of the default skin (the button's layout box).
    double skinWidth() const;
    double skinHeight() const;
    // Stretches every skin (a scale-9 picture keeps its corners) instead of
    // scaling the button, so the label keeps its size.
    void setWidth(double w) override;
    void setHeight(double h) override;
    // Centres the label and applies the pressed scale; runs on every change and
    // before drawing when the label's size has changed.
    void layout();

    void describe(nlohmann::json& j) const override;
    void onRemovedFromStage() override;
    // The button itself takes the touch, not its skin: skins come and go
    // while it is pressed.
    Node* hitTest(Vec2 p) override;

protected:
    enum Slot { kUp, kDown, kDisabled, kSelected, kSlots };
    void setSkin(Slot slot, std::unique_ptr<Node> skin);
    Node* skin(Slot slot) const { return skins_[slot]; }
    // Runs when a press completes on the button; fires "triggered".
    virtual void trigger();
    bool selectedState() const { return selected_; }
    void setSelectedState(bool s);
    void draw(RenderContext&, const Matrix&, double) override;

private:
    void onTouch(const Touch& t);
    bool inside(Vec2 global) const;
    void setPressed(bool p);
    void release();
    void refresh();
    void show(Node* skin);

    Node* face_;  // holds the shown skin and the label; scaled while pressed
    std::array<Node*, kSlots> skins_{};
    std::array<std::unique_ptr<Node>, kSlots> parked_;  // skins not on show
    Node* shown_ = nullptr;
    Node* label_ = nullptr;
    Rect labelLaidOut_;
    bool enabled_ = true;
    bool pressed_ = false;
    bool selected_ = false;
    double disabledAlpha_ = 0.5;
    double pressedScale_ = 0.9;
    std::optional<int> touchId_;
};

// A button that stays selected or unselected: each press toggles it and fires
// "change" before "triggered".
class ToggleButton : public Button {
public:
    ToggleButton(std::unique_ptr<Node> upSkin, std::unique_ptr<Node> selectedSkin);
    ToggleButton(const Texture& up, const Texture& selected);

    Node* selectedSkin() const { return skin(kSelected); }
    bool isSelected() const { return selectedState(); }
    // Fires "change" only when the state changes.
    void setSelected(bool s);
    void describe(nlohmann::json& j) const override;

protected:
    void trigger() override;
};

}  // namespace pv
