#pragma once
// Events of the display tree and of the framework's broadcast channel.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Token.hpp"
#include "platform/geom/Geom.hpp"

namespace pv {

class Node;

enum class TouchPhase { Began, Moved, Ended };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 global;  // display-stage units
    Node* target = nullptr;
};

struct Event {
    std::string type;
    nlohmann::json data;  // payload; null when none
    bool bubbles = false;

    Node* target = nullptr;         // the node it was dispatched on (null for broadcasts)
    Node* currentTarget = nullptr;  // the node whose listeners run now
    std::optional<Touch> touch;     // set on "touch" events
    int keyCode = 0;                // set on key events

    Event() = default;
    explicit Event(std::string t, nlohmann::json d = nullptr, bool bubbling = false)
        : type(std::move(t)), data(std::move(d)), bubbles(bubbling) {}

    void stopPropagation() { stopped_ = true; }
    bool stopped() const { return stopped_; }
    void preventDefault() { defaultPrevented_ = true; }
    bool defaultPrevented() const { return defaultPrevented_; }

private:
    bool stopped_ = false;
    bool defaultPrevented_ = false;
};

using ListenerId = uint64_t;
using Listener = std::function<void(Event&)>;

// Listeners by event type, run by priority (higher first), then in the order
// they were added. A listener may add or remove listeners (itself included)
// while it runs; removal takes effect at once, additions from the next
// dispatch on. A modal layer listens with a higher priority to take a key
// before the screens under it.
//
// A listener can be tied to a token (a showing's, a node's `lifeToken()`, a
// `CallGroup`'s): once the token has expired the listener never runs again and
// goes, as if removed, so an owner need not keep its ids to take it off.
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    ListenerId addEventListener(const std::string& type, Listener fn, int priority = 0);
    ListenerId addEventListener(const std::string& type, Listener fn, Token owner, int priority = 0);
    void removeEventListener(ListenerId id);
    void removeEventListeners(const std::string& type);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& type) const;

    // Runs this dispatcher's listeners for e.type (no bubbling here).
    void invokeListeners(Event& e);
    // Convenience for broadcasts: dispatch a fresh event with a payload.
    void dispatchEventWith(const std::string& type, nlohmann::json data = nullptr);

private:
    struct Entry {
        ListenerId id;
        std::string type;
        Listener fn;
        int priority = 0;
        bool removed = false;
        bool tied = false;
        Token owner;
        bool live() const { return !removed && !(tied && owner.expired()); }
    };
    std::vector<Entry> listeners_;
    std::vector<Entry> added_;  // during a dispatch, placed once it ends
    int dispatching_ = 0;
    bool needsCompaction_ = false;
    static ListenerId nextId_;
    ListenerId add(Entry e);
    void compact();
    void place(Entry e);
};

}  // namespace pv
