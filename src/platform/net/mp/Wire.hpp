#pragma once
// The messages of the multiplayer transport, one per frame. Each is a JSON
// object whose "t" names its kind:
//
//   client -> server                          server -> client
//   {"t":"login","user","password","zone"}    {"t":"login","ok", "error"?}
//   {"t":"logout"}                            {"t":"logout"}
//   {"t":"join","room"}                       {"t":"join","ok","room", "error"?}
//   {"t":"leave","room"}                      {"t":"leave","room"}
//   {"t":"ext","cmd","params", "room"?}       {"t":"ext","cmd","params", "room"?}
//
// An extension request without "room" goes to the zone. `params` is always an
// object. Anything else (unknown kind, missing member, wrong type) is refused.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pv::mp {

enum class WireKind { Login, Logout, Join, Leave, Ext };

struct WireMessage {
    WireMessage() = default;
    explicit WireMessage(WireKind k) : kind(k) {}
    WireKind kind = WireKind::Ext;
    std::string user, password, zone;                  // login request
    bool ok = false;                                   // login and join answers
    std::string error;                                 // a refused login or join, when the server says why
    std::string room;                                  // join, leave; ext when addressed to a room
    std::string cmd;                                   // ext
    nlohmann::json params = nlohmann::json::object();  // ext
};

enum class WireSide { FromClient, FromServer };

// The message a decoded frame holds, or nothing with `why` set.
std::optional<WireMessage> parseWire(const nlohmann::json& frame, WireSide side, std::string& why);
// The frame object of a message sent by `side`.
nlohmann::json toWire(const WireMessage& m, WireSide side);
// The same, taking the message's parameters over instead of copying them.
nlohmann::json toWire(WireMessage&& m, WireSide side);

// Texts from the wire are bounded; longer ones are refused.
inline constexpr size_t kMaxWireText = 256;

}  // namespace pv::mp
