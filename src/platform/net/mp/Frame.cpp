/*
 * Turns JSON objects into length-prefixed frames and cuts a received byte stream back into
 * objects. Encoding dumps the message, checks the cap, then writes header and text. Reading runs
 * the other way: bytes fed to FrameReader collect in one buffer until `next` finds a whole frame
 * there and hands its payload to decodePayload. Bad input comes back as a FrameError in the
 * result, so one broken frame does not stop the reader.
 */
#include "platform/net/mp/Frame.hpp"

#include <algorithm>

namespace pv::mp {

namespace {

std::string frameOfText(const std::string& text, size_t maxBytes) {
    // The empty string can stand for "too large" because a real frame has at least its four header
    // bytes.
    if (text.size() > maxBytes) return {};
    std::string out;
    out.reserve(kFrameHeaderBytes + text.size());
    appendFrame(out, text);
    return out;
}

}  // namespace

void appendFrame(std::string& out, std::string_view text) {
    // The high byte goes first: a text of 300 bytes gets the header 00 00 01 2C.
    const auto n = static_cast<uint32_t>(text.size());
    out += static_cast<char>((n >> 24) & 0xFF);
    out += static_cast<char>((n >> 16) & 0xFF);
    out += static_cast<char>((n >> 8) & 0xFF);
    out += static_cast<char>(n & 0xFF);
    out += text;
}

std::string encodeFrame(const nlohmann::json& message, size_t maxBytes) {
    // Invalid UTF-8 in a text is replaced rather than thrown on.
    return frameOfText(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), maxBytes);
}

std::string encodeOrderedFrame(const nlohmann::ordered_json& message, size_t maxBytes) {
    return frameOfText(message.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), maxBytes);
}

const char* describe(FrameError e) {
    switch (e) {
        case FrameError::None:
            return "no error";
        case FrameError::TooLarge:
            return "frame larger than the cap";
        case FrameError::Empty:
            return "empty frame";
        case FrameError::NotJson:
            return "frame is not JSON";
        case FrameError::NotObject:
            return "frame is not a JSON object";
        case FrameError::TooDeep:
            return "frame nested too deep";
    }
    return "unknown frame error";
}

bool withinDepth(std::string_view text, size_t maxDepth) {
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // An escape covers just the one character after the backslash. In "a\\" the second
            // backslash is used up that way, so the quote after it still ends the string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '{':
            case '[':
                if (++depth > maxDepth) return false;
                break;
            case '}':
            case ']':
                // An unmatched closer leaves the depth at zero, since the unsigned count would
                // wrap. Such text passes here and is left for the parser to refuse.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

FrameResult decodePayload(std::string_view payload, size_t maxDepth) {
    FrameResult r;
    r.declaredBytes = payload.size();
    if (payload.empty()) {
        r.error = FrameError::Empty;
        return r;
    }
    if (!withinDepth(payload, maxDepth)) {
        r.error = FrameError::TooDeep;
        return r;
    }
    // The parser does not throw here.
    nlohmann::json j = nlohmann::json::parse(payload.begin(), payload.end(), nullptr, false);
    // A discarded value is the parser's mark for bad syntax: `{"a":` gives NotJson, while `[1]`
    // parses and gives NotObject.
    if (j.is_discarded()) {
        r.error = FrameError::NotJson;
    } else if (!j.is_object()) {
        r.error = FrameError::NotObject;
    } else {
        r.message = std::move(j);
    }
    return r;
}

std::optional<size_t> FrameReader::lengthAt(size_t offset) const {
    if (buffer_.size() < offset + kFrameHeaderBytes) return std::nullopt;
    // Read as unsigned, or a length byte of 0x80 and up could turn negative and spoil the sum.
    const auto* b = reinterpret_cast<const unsigned char*>(buffer_.data() + offset);
    return (size_t{b[0]} << 24) | (size_t{b[1]} << 16) | (size_t{b[2]} << 8) | size_t{b[3]};
}

// Looks past the bytes still to be dropped, as `next` would, but changes nothing.
bool FrameReader::hasFrame() const {
    if (skipping_ > buffer_.size()) return false;
    const auto n = lengthAt(skipping_);
    return n && (*n > max_ || buffer_.size() >= skipping_ + kFrameHeaderBytes + *n);
}

std::optional<FrameResult> FrameReader::next() {
    if (skipping_ > 0) {
        const size_t drop = std::min(skipping_, buffer_.size());
        buffer_.erase(0, drop);
        skipping_ -= drop;
        if (skipping_ > 0) return std::nullopt;
    }
    const auto length = lengthAt(0);
    if (!length) return std::nullopt;
    const size_t n = *length;
    if (n > max_) {
        // With a cap of 65536, a header of 100000 and 1000 payload bytes held, those 1000 go now
        // and skipping_ keeps 99000 for later calls.
        buffer_.erase(0, kFrameHeaderBytes);
        skipping_ = n;
        const size_t drop = std::min(skipping_, buffer_.size());
        buffer_.erase(0, drop);
        skipping_ -= drop;
        FrameResult r;
        r.error = FrameError::TooLarge;
        r.declaredBytes = n;
        return r;
    }
    // The header stays in the buffer, so the next call reads the same length again.
    if (buffer_.size() < kFrameHeaderBytes + n) return std::nullopt;
    FrameResult r = decodePayload(std::string_view(buffer_).substr(kFrameHeaderBytes, n));
    // Erased only after decoding, because the payload is a view into this buffer.
    buffer_.erase(0, kFrameHeaderBytes + n);
    return r;
}

}  // namespace pv::mp
