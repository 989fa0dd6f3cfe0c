#pragma once
// What a container offers the screens inside it through the parent chain.
#include <string>

#include <nlohmann/json.hpp>

#include "game/data/EventName.hpp"
#include "platform/display/Node.hpp"

namespace pv::game {

class ScreenHost {
public:
    virtual ~ScreenHost() = default;
    // A navigation string ("menu_page", "kro19go", ...), read once here; an
    // unknown one is a logged fault and arrives as `Navigation::Unknown`.
    void communicatorEvent(const std::string& eventStr) { communicatorEvent(parseNavigation(eventStr)); }
    // Each level acts on what it knows and passes the rest up. An override
    // adds `using ScreenHost::communicatorEvent;` to keep the string form.
    virtual void communicatorEvent(Navigation to) = 0;
    // Writes one key of the local store.
    virtual void storeToSO(const std::string& dName, const nlohmann::json& dObj) = 0;
    // Carried out by the root; a container calls them on its parent.
    virtual void setStarHudVisible(bool) {}
    virtual void setCommonBgVisible(bool) {}
};

// The node's parent as a host, if it is one (a host operation the parent lacks
// is skipped silently).
inline ScreenHost* hostOf(const Node& n) { return dynamic_cast<ScreenHost*>(n.parent()); }

}  // namespace pv::game
