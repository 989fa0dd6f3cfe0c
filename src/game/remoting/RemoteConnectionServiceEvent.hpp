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

    explicit RemoteConnectionServiceEvent(std::string type, nlohmann::json data = nullptr, amf::Value value = nullptr,
                                          bool bubbles = true)
        : Event(std::move(type), std::move(data), bubbles), value(std::move(value)) {}

    amf::Value value;
};

}  // namespace pv::game::remoting
