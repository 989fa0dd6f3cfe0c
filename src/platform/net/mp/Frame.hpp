#pragma once
// Frames of the multiplayer transport: a 4-byte big-endian length, then that
// many bytes of UTF-8 JSON text holding one object. Both ends cap a frame's
// size and its nesting depth (the game's messages nest a few levels; a frame
// nested deeper is refused before the JSON parser or any copy of the value
// could recurse through it); a reader keeps at most one frame's worth of bytes.
//
//   FrameReader reader;
//   reader.feed(bytes, n);
//   while (auto r = reader.next()) { if (r->message) use(*r->message); else log(r->error); }
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pv::mp {

inline constexpr size_t kMaxFrameBytes = 64 * 1024;
inline constexpr size_t kFrameHeaderBytes = 4;
inline constexpr size_t kMaxFrameDepth = 32;  // objects and arrays, one inside the other

// The frame of one object; empty when the text would pass the cap.
std::string encodeFrame(const nlohmann::json& message, size_t maxBytes = kMaxFrameBytes);
// The same for an object whose members go out in the order they were written.
std::string encodeOrderedFrame(const nlohmann::ordered_json& message, size_t maxBytes = kMaxFrameBytes);
// Appends the frame of `text` (its length, then the text) to `out`; the caller
// keeps the text within the cap.
void appendFrame(std::string& out, std::string_view text);

enum class FrameError { None, TooLarge, Empty, NotJson, NotObject, TooDeep };
const char* describe(FrameError e);

struct FrameResult {
    std::optional<nlohmann::json> message;  // set when the frame held an object
    FrameError error = FrameError::None;
    size_t declaredBytes = 0;  // the frame's length as its header gave it
};

class FrameReader {
public:
    explicit FrameReader(size_t maxBytes = kMaxFrameBytes) : max_(maxBytes) {}

    void feed(const char* data, size_t size) { buffer_.append(data, size); }
    // The next whole frame, or nothing until more bytes come. An oversized
    // frame is reported at its header; its bytes are then skipped as they come,
    // so the frames after it still read.
    std::optional<FrameResult> next();
    // Bytes held but not yet part of a returned frame.
    size_t pending() const { return buffer_.size(); }
    // True when `next` has a frame (or an oversized header) to give now.
    bool hasFrame() const;

private:
    std::optional<size_t> lengthAt(size_t offset) const;  // the header there, once whole

    size_t max_;
    std::string buffer_;
    size_t skipping_ = 0;  // bytes of an oversized frame still to drop
};

// Decodes one frame's payload (no header).
FrameResult decodePayload(std::string_view payload, size_t maxDepth = kMaxFrameDepth);

// True when no object or array in `text` lies deeper than `maxDepth`, counting
// brackets outside strings; says nothing of whether the text is JSON.
bool withinDepth(std::string_view text, size_t maxDepth);

}  // namespace pv::mp
