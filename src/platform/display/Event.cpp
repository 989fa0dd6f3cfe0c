/*
 * Keeps listeners in one list sorted by priority and runs those whose type matches an event.
 * Removal marks an entry dead, and additions made during a dispatch wait in added_, so listeners_
 * keeps its order and size while it is walked. compact() applies both changes once the outermost
 * dispatch has ended.
 */
#include "platform/display/Event.hpp"

#include <algorithm>

namespace pv {

// Shared by all dispatchers, so an id from one never matches a listener of another.
ListenerId EventDispatcher::nextId_ = 1;

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener fn, int priority) {
    return add(Entry{nextId_++, type, std::move(fn), priority, false, false, {}});
}

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener fn, Token owner, int priority) {
    return add(Entry{nextId_++, type, std::move(fn), priority, false, true, std::move(owner)});
}

ListenerId EventDispatcher::add(Entry e) {
    const ListenerId id = e.id;
    // Owners that come and go (a screen shown again and again) leave no dead entries behind.
    needsCompaction_ = true;
    if (dispatching_ > 0) {
        added_.push_back(std::move(e));
    } else {
        compact();
        place(std::move(e));
    }
    return id;
}

void EventDispatcher::place(Entry e) {
    auto at =
        std::find_if(listeners_.begin(), listeners_.end(), [&](const Entry& l) { return l.priority < e.priority; });
    listeners_.insert(at, std::move(e));
}

void EventDispatcher::removeEventListener(ListenerId id) {
    for (auto& l : listeners_)
        if (l.id == id) l.removed = true;
    for (auto& l : added_)
        if (l.id == id) l.removed = true;
    needsCompaction_ = true;
    compact();
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    for (auto& l : listeners_)
        if (l.type == type) l.removed = true;
    for (auto& l : added_)
        if (l.type == type) l.removed = true;
    needsCompaction_ = true;
    compact();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) l.removed = true;
    for (auto& l : added_) l.removed = true;
    needsCompaction_ = true;
    compact();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto live = [&](const Entry& l) { return l.live() && l.type == type; };
    // Counts waiting listeners too, so one added during a dispatch is reported before it can run.
    return std::any_of(listeners_.begin(), listeners_.end(), live) || std::any_of(added_.begin(), added_.end(), live);
}

void EventDispatcher::compact() {
    // The counter covers nested dispatches: an inner one that ends must not erase entries the
    // outer loop still indexes.
    if (dispatching_ > 0 || !needsCompaction_) return;
    std::erase_if(listeners_, [](const Entry& l) { return !l.live(); });
    // Moved out first, then placed one by one; those removed or expired while waiting are dropped.
    auto added = std::move(added_);
    added_.clear();
    for (auto& e : added)
        if (e.live()) place(std::move(e));
    needsCompaction_ = false;
}

void EventDispatcher::invokeListeners(Event& e) {
    ++dispatching_;
    // Index loop: listeners added during the dispatch land past `count`.
    size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
        if (listeners_[i].type != e.type) continue;
        if (!listeners_[i].live()) {
            // Token expiry sets no flag by itself, so a dead entry met here asks for the cleanup
            // that follows the dispatch.
            needsCompaction_ = true;
            continue;
        }
        Listener fn = listeners_[i].fn;  // copy: the entry may go while it runs
        fn(e);
    }
    --dispatching_;
    compact();
}

void EventDispatcher::dispatchEventWith(const std::string& type, nlohmann::json data) {
    Event e(type, std::move(data));
    invokeListeners(e);
}

}  // namespace pv
