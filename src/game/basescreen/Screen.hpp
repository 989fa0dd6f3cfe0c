#pragma once
// A screen: a full-canvas container built once when first added to the tree,
// whose visibility starts and stops its work. Everything a showing starts is
// bound to `showing()`, which the hide cancels in one go.
#include <string>

#include "game/custom/Widgets.hpp"
#include "platform/display/Clock.hpp"
#include "platform/display/Event.hpp"

namespace pv::game {

class Screen : public CustomSprite {
public:
    Screen() { Node::setVisible(false); }

    // Does nothing when the value is unchanged.
    void setVisible(bool v) override {
        if (v == visible()) return;
        Node::setVisible(v);
        if (v) {
            onShow();
        } else {
            showing_.cancelAll();
            onHide();
        }
    }

    void onAddedToStage() override {
        if (built_) return;
        built_ = true;
        build();
    }

protected:
    virtual void build() {}
    virtual void onShow() {}
    virtual void onHide() {}
    // The token of the current showing: bind tweens, delayed calls and replies to it.
    Token showing() const { return showing_.token(); }
    TaskId later(double seconds, std::function<void()> fn) { return delayedCall(seconds, std::move(fn), {showing()}); }
    // Listens on `d` (when there is one) until this showing ends.
    void listen(EventDispatcher* d, const std::string& type, Listener fn) {
        if (d) d->addEventListener(type, std::move(fn), showing());
    }

private:
    CallGroup showing_;
    bool built_ = false;
};

}  // namespace pv::game
