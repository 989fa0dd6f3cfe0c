#pragma once
// Modal dialogs drawn by the game itself: a yes/no question and a one-button
// alert. The layer sits above everything on the stage; while a dialog shows, a
// dim sheet takes every touch below it and the layer takes the keys (Enter
// answers with the first button, Escape or Back with "no" / close). Answers
// arrive as callbacks; dialogs asked for while one shows wait their turn.
//
// Key listeners on the stage all hear a key; the layer marks keys it took with
// preventDefault, so other listeners must skip prevented events (and the layer
// should be on the stage before they are attached, so that it hears keys first).
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Node.hpp"

namespace pv {

class Quad;
class TextField;

struct DialogStyle {
    std::string font = "Vera";
    uint32_t panel = 0x132552;   // dark blue
    uint32_t accent = 0xD9A935;  // gold: the rim, the rule, the first button
    uint32_t titleColor = 0xFFD45C;
    uint32_t textColor = 0xFFFFFF;
    uint32_t button = 0x274A8C;
    uint32_t buttonText = 0xFFFFFF;
    uint32_t primaryText = 0x10224A;
    double dimAlpha = 0.55;
    double panelWidth = 440;
    double titleSize = 24, textSize = 18, buttonSize = 20;
};

class DialogLayer : public Node {
public:
    explicit DialogLayer(DialogStyle style = {});
    ~DialogLayer() override;

    void showYesNo(const std::string& title, const std::string& text, const std::string& yesLabel,
                   const std::string& noLabel, std::function<void(bool yes)> onAnswer);
    void showAlert(const std::string& title, const std::string& text, const std::string& buttonLabel,
                   std::function<void()> onClose);
    // A question with its own buttons (first to last), which Back closes without
    // choosing any: `onAnswer` gets the label of the button chosen, or "" on Back.
    void showChoice(const std::string& title, const std::string& text, std::vector<std::string> labels,
                    std::function<void(const std::string& label)> onAnswer);

    bool isOpen() const { return current_.has_value(); }
    std::string currentTitle() const { return current_ ? current_->title : std::string(); }
    std::string currentText() const { return current_ ? current_->text : std::string(); }
    // Dialogs waiting behind the open one.
    size_t queued() const { return queue_.size(); }

    // The open dialog's buttons, first (yes) to last; null past the end.
    size_t buttonCount() const { return buttons_.size(); }
    Node* button(size_t index) const { return index < buttons_.size() ? buttons_[index] : nullptr; }
    // Answers the open dialog as a tap on button `index` would.
    void press(size_t index);
    // Answers as Back does: "no", closing an alert, or closing a choice unanswered.
    void dismiss();

    void onAddedToStage() override;
    void onRemovedFromStage() override;

private:
    struct Request {
        std::string title, text;
        std::vector<std::string> buttons;
        size_t backIndex = 0;                  // the button Back stands for (none past the last)
        std::function<void(size_t)> onAnswer;  // gets the button's index
    };

    void enqueue(Request r);
    void showNext();
    void build(const Request& r);
    void finish(size_t index);
    void onKey(Event& e);
    Rect stageArea() const;

    DialogStyle style_;
    Quad* dim_ = nullptr;
    Node* panel_ = nullptr;
    std::vector<Node*> buttons_;
    std::optional<Request> current_;
    std::deque<Request> queue_;
    bool answering_ = false;
    Stage* keyStage_ = nullptr;
    ListenerId keyListener_ = 0;
};

}  // namespace pv
