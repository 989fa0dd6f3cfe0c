#pragma once
// A stand-in for the match screen: a container on the root that keeps every
// navigation string its overlays send, and a log of the "UPDATE_STARS" broadcasts.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/ScreenHost.hpp"
#include "game/custom/Widgets.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game::test {

class OverlayHost : public CustomSprite, public ScreenHost {
public:
    using ScreenHost::communicatorEvent;
    void communicatorEvent(Navigation to) override { events.push_back(navigationName(to)); }
    void storeToSO(const std::string&, const nlohmann::json&) override {}
    std::vector<std::string> events;
};

class StarBroadcasts {
public:
    explicit StarBroadcasts(Stage& stage) : stage_(stage) {
        id_ = stage.broadcasts().addEventListener("UPDATE_STARS", [this](Event& e) { log.push_back(e.data); });
    }
    ~StarBroadcasts() { stage_.broadcasts().removeEventListener(id_); }
    // Broadcasts without data: the counter's refresh at the end of a fly-in.
    size_t refreshes() const {
        size_t n = 0;
        for (auto& d : log) n += d.is_null();
        return n;
    }
    std::vector<nlohmann::json> log;

private:
    Stage& stage_;
    ListenerId id_ = 0;
};

// A tap in the middle of a node, in display-stage units.
inline void tap(Application& app, const Node& n, int id = 1) {
    Rect b = n.boundsIn(nullptr);
    Vec2 p{b.x + b.width / 2, b.y + b.height / 2};
    app.touch(id, TouchPhase::Began, p);
    app.touch(id, TouchPhase::Ended, p);
}

}  // namespace pv::game::test
