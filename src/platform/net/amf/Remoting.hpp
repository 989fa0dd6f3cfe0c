#pragma once
// The remoting envelope: an AMF0 packet of headers and messages posted to a
// gateway. A call is one message whose target names "service.method", whose
// response names the reply ("/1", "/2", ...) and whose body is the argument list;
// the reply comes back as a message targeted "/N/onResult" or "/N/onStatus".
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/amf/Codec.hpp"

namespace pv::amf {

inline constexpr const char* kAmfContentType = "application/x-amf";

struct Header {
    std::string name;
    bool mustUnderstand = false;
    Value value;
};

struct Message {
    std::string target;
    std::string response;
    Value body;
};

struct Packet {
    uint16_t version = 3;
    std::vector<Header> headers;
    std::vector<Message> messages;
};

// How a call's arguments are written (the envelope itself is always AMF0).
enum class ObjectEncoding : unsigned { Amf0 = 0, Amf3 = 3 };

// One call: version 3, no headers, the arguments as an AMF0 strict array whose
// every element switches to AMF3 (or, in AMF0, is written as it is).
Bytes encodeRequest(const std::string& target, const std::string& responseUri, const std::vector<Value>& args,
                    ObjectEncoding encoding = ObjectEncoding::Amf3);
// The server's side: each body written as marker 0x11 and the value in AMF3.
Bytes encodeResponse(const std::vector<Message>& messages);

Decoded<Packet> decodePacket(std::span<const uint8_t> data, const DecodeLimits& limits = {});
// The messages of a packet. A request's body reads as a dense array of the
// arguments; a reply's as whatever the server sent.
Decoded<std::vector<Message>> decodeRequest(std::span<const uint8_t> data, const DecodeLimits& limits = {});
Decoded<std::vector<Message>> decodeResponse(std::span<const uint8_t> data, const DecodeLimits& limits = {});

// The targets a server answers a call's response URI with.
std::string resultTarget(std::string_view responseUri);  // "/1" -> "/1/onResult"
std::string statusTarget(std::string_view responseUri);  // "/1" -> "/1/onStatus"

struct Reply {
    bool fault = false;  // an onStatus message: body holds the fault
    Value body;
};
// The answer to the call made with `responseUri`, if the reply holds one.
std::optional<Reply> findReply(const std::vector<Message>& messages, std::string_view responseUri);

}  // namespace pv::amf
