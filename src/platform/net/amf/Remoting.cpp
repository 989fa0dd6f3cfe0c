#include "platform/net/amf/Remoting.hpp"

#include "platform/net/amf/Amf0.hpp"

namespace pv::amf {

namespace {

constexpr uint32_t kUnknownLength = 0xFFFFFFFF;

// Message: target, response, body length, body.
void writeMessage(detail::ByteWriter& out, const Message& m, const detail::ByteWriter& body) {
    out.shortText(m.target);
    out.shortText(m.response);
    out.u32(static_cast<uint32_t>(body.size()));
    out.append(body.view());
}

// A header's or message's value. A known length confines the value to that many
// bytes; an unknown one (all ones, or zero from older gateways) lets it run on.
Value readBody(detail::ByteReader& in, detail::DecodeBudget& budget) {
    uint32_t length = in.u32();
    if (length == kUnknownLength || length == 0) return detail::Amf0Reader(in, budget).read(0);
    detail::ByteReader body(in.take(length));
    return detail::Amf0Reader(body, budget).read(0);
}

}  // namespace

Bytes encodeRequest(const std::string& target, const std::string& responseUri, const std::vector<Value>& args,
                    ObjectEncoding encoding) {
    detail::ByteWriter body;
    if (encoding == ObjectEncoding::Amf0) {
        detail::Amf0Writer(body).write(Value::array(args));  // a dense array goes out as a strict array
    } else {
        body.u8(static_cast<uint8_t>(Amf0Marker::StrictArray));
        body.u32(static_cast<uint32_t>(args.size()));
        for (const Value& arg : args) detail::Amf0Writer(body).writeAmf3(arg);
    }

    detail::ByteWriter out;
    out.u16(3);
    out.u16(0);
    out.u16(1);
    writeMessage(out, Message{target, responseUri, {}}, body);
    return out.take();
}

Bytes encodeResponse(const std::vector<Message>& messages) {
    if (messages.size() > 0xFFFF) throw std::length_error("more than 65535 messages");
    detail::ByteWriter out;
    out.u16(3);
    out.u16(0);
    out.u16(static_cast<uint16_t>(messages.size()));
    for (const Message& m : messages) {
        detail::ByteWriter body;
        detail::Amf0Writer(body).writeAmf3(m.body);
        writeMessage(out, m, body);
    }
    return out.take();
}

Decoded<Packet> decodePacket(std::span<const uint8_t> data, const DecodeLimits& limits) {
    return detail::guarded([&] {
        detail::ByteReader in(data);
        detail::DecodeBudget budget{limits};
        Packet p;
        p.version = in.u16();
        uint16_t headerCount = in.u16();
        for (uint16_t i = 0; i < headerCount; ++i) {
            Header h;
            h.name = in.text(in.u16());
            h.mustUnderstand = in.u8() != 0;
            h.value = readBody(in, budget);
            p.headers.push_back(std::move(h));
        }
        uint16_t messageCount = in.u16();
        for (uint16_t i = 0; i < messageCount; ++i) {
            Message m;
            m.target = in.text(in.u16());
            m.response = in.text(in.u16());
            m.body = readBody(in, budget);
            p.messages.push_back(std::move(m));
        }
        return p;
    });
}

Decoded<std::vector<Message>> decodeRequest(std::span<const uint8_t> data, const DecodeLimits& limits) {
    auto p = decodePacket(data, limits);
    if (!p) return Decoded<std::vector<Message>>::failure(p.error());
    return std::move(p->messages);
}

Decoded<std::vector<Message>> decodeResponse(std::span<const uint8_t> data, const DecodeLimits& limits) {
    return decodeRequest(data, limits);
}

std::string resultTarget(std::string_view responseUri) { return std::string(responseUri) + "/onResult"; }
std::string statusTarget(std::string_view responseUri) { return std::string(responseUri) + "/onStatus"; }

std::optional<Reply> findReply(const std::vector<Message>& messages, std::string_view responseUri) {
    for (const Message& m : messages) {
        if (m.target == resultTarget(responseUri)) return Reply{false, m.body};
        if (m.target == statusTarget(responseUri)) return Reply{true, m.body};
    }
    return std::nullopt;
}

}  // namespace pv::amf
