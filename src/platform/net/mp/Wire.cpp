/*
 * Turns decoded JSON frames into WireMessage values and back. Parsing chooses which members to
 * check from the frame's kind and the side that sent it, stops at the first one that fails and
 * leaves the reason in `why`. Writing makes the same choice by kind and side, and replaces
 * parameters that are not an object with an empty one. No state is kept between calls.
 */
#include "platform/net/mp/Wire.hpp"

namespace pv::mp {

namespace {

using nlohmann::json;

// An absent optional member counts as success and leaves `out` untouched, so the message keeps its
// empty default. A member that is present must be a bounded string, optional or not.
bool text(const json& j, const char* key, std::string& out, std::string& why, bool required = true) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) why = std::string("missing \"") + key + "\"";
        return !required;
    }
    if (!it->is_string()) {
        why = std::string("\"") + key + "\" is not a text";
        return false;
    }
    const auto& s = it->get_ref<const std::string&>();
    // The limit counts bytes, not characters: 256 pass, 257 are refused.
    if (s.size() > kMaxWireText) {
        why = std::string("\"") + key + "\" is too long";
        return false;
    }
    out = s;
    return true;
}

// Nothing is coerced: a 1 or a "true" in quotes is refused just like an absent member.
bool flag(const json& j, const char* key, bool& out, std::string& why) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_boolean()) {
        why = std::string("\"") + key + "\" is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

const char* kindName(WireKind k) {
    switch (k) {
        case WireKind::Login:
            return "login";
        case WireKind::Logout:
            return "logout";
        case WireKind::Join:
            return "join";
        case WireKind::Leave:
            return "leave";
        case WireKind::Ext:
            return "ext";
    }
    return "?";
}

}  // namespace

// On success `why` is left empty. On failure the half-filled message is dropped, so a caller never
// sees some members set and others not.
std::optional<WireMessage> parseWire(const json& frame, WireSide side, std::string& why) {
    why.clear();
    if (!frame.is_object()) {
        why = "not an object";
        return std::nullopt;
    }
    std::string kind;
    if (!text(frame, "t", kind, why)) return std::nullopt;
    WireMessage m;
    const bool fromServer = side == WireSide::FromServer;
    bool good = true;
    if (kind == "login") {
        m.kind = WireKind::Login;
        if (fromServer) good = flag(frame, "ok", m.ok, why) && text(frame, "error", m.error, why, false);
        else
            good = text(frame, "user", m.user, why) && text(frame, "password", m.password, why) &&
                   text(frame, "zone", m.zone, why);
    } else if (kind == "logout") {
        m.kind = WireKind::Logout;
    } else if (kind == "join") {
        m.kind = WireKind::Join;
        good = text(frame, "room", m.room, why);
        if (good && fromServer) good = flag(frame, "ok", m.ok, why) && text(frame, "error", m.error, why, false);
    } else if (kind == "leave") {
        m.kind = WireKind::Leave;
        good = text(frame, "room", m.room, why);
    } else if (kind == "ext") {
        m.kind = WireKind::Ext;
        // An absent "room" and an empty one both end as an empty `room`, which stands for the
        // zone.
        good = text(frame, "cmd", m.cmd, why) && text(frame, "room", m.room, why, false);
        if (good) {
            auto it = frame.find("params");
            if (it == frame.end() || !it->is_object()) {
                why = "\"params\" is not an object";
                good = false;
            } else {
                m.params = *it;
            }
        }
    } else {
        // The name comes from the peer and may be up to 256 bytes long, so only its first 32 go
        // into the reason.
        why = "unknown kind \"" + kind.substr(0, 32) + "\"";
        return std::nullopt;
    }
    if (!good) return std::nullopt;
    return m;
}

json toWire(const WireMessage& m, WireSide side) {
    json j{{"t", kindName(m.kind)}};
    const bool fromServer = side == WireSide::FromServer;
    switch (m.kind) {
        case WireKind::Login:
            if (fromServer) {
                j["ok"] = m.ok;
                if (!m.error.empty()) j["error"] = m.error;
            } else {
                j["user"] = m.user;
                j["password"] = m.password;
                j["zone"] = m.zone;
            }
            break;
        case WireKind::Logout:
            break;
        case WireKind::Join:
            j["room"] = m.room;
            if (fromServer) {
                j["ok"] = m.ok;
                if (!m.error.empty()) j["error"] = m.error;
            }
            break;
        case WireKind::Leave:
            j["room"] = m.room;
            break;
        case WireKind::Ext:
            j["cmd"] = m.cmd;
            // parseWire refuses an "ext" whose "params" is not an object, so null or an array goes
            // out as {}.
            j["params"] = m.params.is_object() ? m.params : json::object();
            if (!m.room.empty()) j["room"] = m.room;
            break;
    }
    return j;
}

json toWire(WireMessage&& m, WireSide side) {
    // The parameters are taken out first, so the copying overload finds null and writes a cheap
    // {}, which is then replaced by the moved object. The caller's message is left with null
    // parameters.
    json params = std::move(m.params);
    m.params = nullptr;
    json j = toWire(static_cast<const WireMessage&>(m), side);
    if (m.kind == WireKind::Ext && params.is_object()) j["params"] = std::move(params);
    return j;
}

}  // namespace pv::mp
