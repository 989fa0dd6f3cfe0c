#pragma once
// What a remoting connection announces: a result, a fault or a status report.
// `data` holds it as JSON (what the callers read members of and keep as text);
// `value` holds the same in its AMF form.
#include <string>

#include "platform/display/Event.hpp"
#include "platform/net/amf/Value.hpp"

namespace pv::game::remoting {

class RemoteConnectionServiceEvent : public Event {
public:
    // The one name every caller listens for.
    static constexpr const char* READY = "RemoteConnectionServiceEventReady";

    explicit RemoteConnectionServiceEvent(std::string eventType, nlohmann::json eventData = nullptr,
                                          amf::Value result = nullptr, bool bubbling = true)
        : Event(std::move(eventType), std::move(eventData), bubbling), value(std::move(result)) {}

    amf::Value value;
};

}  // namespace pv::game::remoting
