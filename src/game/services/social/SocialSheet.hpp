#pragma once
// The desktop social network's own sheet (sign-in, sharing), drawn by the game
// in its own skin over everything: a dimmed screen, the game's panel with a
// header, one line and two buttons. A sign-in sheet tells the player only who
// signs in, with "Sign in" and "Cancel"; where the profile lives and what the
// network asks for stay in its content, off the screen. It answers once, then
// removes itself. While it is on the stage it takes the keys before the
// screens, as the dialogs do: Back cancels, Enter goes on.
#include <functional>
#include <string>

#include "platform/display/Node.hpp"

namespace pv::game::services {

class SocialSheet : public Node {
public:
    // The title of the network's sign-in sheet.
    static constexpr const char* SIGN_IN_TITLE = "Sign in";

    struct Content {
        std::string title;
        std::string text;
        std::string okLabel;
        std::string cancelLabel;
    };

    SocialSheet(double stageWidth, double stageHeight, Content content, std::function<void(bool ok)> onAnswer);

    // As a tap on its buttons does; later calls do nothing.
    void answer(bool ok);
    const Content& content() const { return content_; }

    void onAddedToStage() override;
    void onRemovedFromStage() override;

private:
    void onKey(Event& e);
    CallGroup onStage_;  // the stage's back key, while on it
    Content content_;
    std::function<void(bool)> onAnswer_;
    bool answered_ = false;
};

}  // namespace pv::game::services
