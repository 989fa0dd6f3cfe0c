#pragma once
// The toast layer: a short message over everything, fading in for 1 s,
// staying 2 s and fading out for 1 s. One instance, `ToastLumo::instance`.
#include <cstddef>
#include <string>

namespace pv {
class Stage;
class Node;
class Quad;
class TextField;
}  // namespace pv

namespace pv::game {

class ToastLumo {
public:
    static ToastLumo instance;

    // Builds the layer on the display stage, above the screens.
    void init(Stage& stage);
    void showToast(const std::string& msg);
    // As showToast, moved just below `keepClear` (or above it when there is no
    // room below) when it would cover it where it stands now on the stage.
    void showToastClearOf(const std::string& msg, const Node& keepClear);
    // Forgets the stage (at the end of a run).
    void release();

    Node* layer() const { return layer_; }
    const std::string& text() const;
    // How many toasts were shown since init.
    size_t shownCount() const { return shown_; }

private:
    Stage* stage_ = nullptr;
    Node* layer_ = nullptr;
    Quad* box_ = nullptr;
    TextField* field_ = nullptr;
    size_t shown_ = 0;
};

}  // namespace pv::game
