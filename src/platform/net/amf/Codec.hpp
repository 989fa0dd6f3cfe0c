#pragma once
// What the AMF readers and writers share: the decode result, the limits that keep
// hostile input from costing more than a small reply would, and the byte cursors.
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/amf/Value.hpp"

namespace pv::amf {

// A decoded value or the reason there is none.
template <class T>
class Decoded {
public:
    Decoded(T value) : value_(std::move(value)) {}
    static Decoded failure(std::string message) {
        Decoded d;
        d.error_ = std::move(message);
        return d;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    Decoded() = default;
    std::optional<T> value_;
    std::string error_;
};

struct DecodeLimits {
    size_t maxDepth = 64;
    // Rough bytes the decoded value would take once every reference is expanded
    // (16 per node plus string and byte-array lengths). Keeps a few hundred bytes
    // of nested references from becoming gigabytes in toJson or a comparison.
    size_t maxCost = size_t{16} << 20;
};

namespace detail {

// Runs a decoder; whatever it throws (bad input, or memory) becomes a failure.
template <class F>
auto guarded(F&& decode) -> Decoded<decltype(decode())> {
    try {
        return decode();
    } catch (const std::exception& e) { return Decoded<decltype(decode())>::failure(e.what()); }
}

// Thrown inside the decoders only; the public entry points turn it into a Decoded failure.
struct DecodeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] inline void fail(const std::string& message) { throw DecodeFailure(message); }

inline constexpr size_t kNodeCost = 16;

struct DecodeBudget {
    DecodeLimits limits;
    size_t spent = 0;

    void spend(size_t cost) {
        spent += cost;
        if (spent > limits.maxCost) fail("value too large once references are expanded");
    }
    void enter(size_t depth) const {
        if (depth > limits.maxDepth) fail("nesting deeper than " + std::to_string(limits.maxDepth));
    }
};

// The referenceable values a decoder has met, in order. An entry is incomplete
// while its own members are still being read: a reference to it then would make
// a cycle, which is refused. Each entry remembers what it cost, so a reference
// costs what a copy would.
class ObjectTable {
public:
    size_t add(Value v, const DecodeBudget& budget) {
        entries_.push_back(Entry{std::move(v), false, budget.spent});
        return entries_.size() - 1;
    }
    void set(size_t index, Value v, const DecodeBudget& budget) {
        entries_[index].value = std::move(v);
        complete(index, budget);
    }
    void complete(size_t index, const DecodeBudget& budget) {
        Entry& e = entries_[index];
        e.complete = true;
        e.cost = budget.spent - e.cost;
    }
    Value get(size_t index, DecodeBudget& budget) const {
        if (index >= entries_.size()) fail("object reference out of range");
        const Entry& e = entries_[index];
        if (!e.complete) fail("object refers to itself");
        budget.spend(e.cost);
        return e.value;
    }

private:
    struct Entry {
        Value value;
        bool complete;
        size_t cost;  // budget mark when added, the cost once complete
    };
    std::vector<Entry> entries_;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    size_t remaining() const { return data_.size() - pos_; }
    size_t position() const { return pos_; }

    std::span<const uint8_t> take(size_t n) {
        need(n);
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    uint8_t u8() { return take(1)[0]; }
    uint16_t u16() {
        auto b = take(2);
        return static_cast<uint16_t>(b[0] << 8 | b[1]);
    }
    uint32_t u32() {
        auto b = take(4);
        return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    }
    double f64() {
        uint64_t bits = uint64_t{u32()} << 32;
        bits |= u32();
        return std::bit_cast<double>(bits);
    }
    std::string text(size_t n) {
        auto b = take(n);
        return std::string(b.begin(), b.end());
    }
    // A count of items each at least `minBytes` long must fit in what is left.
    void needItems(uint64_t count, size_t minBytes) const {
        if (count > remaining() / (minBytes ? minBytes : 1)) fail("count larger than the input");
    }

private:
    void need(size_t n) const {
        if (n > remaining()) fail("input ends too soon");
    }
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

class ByteWriter {
public:
    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v >> 8));
        u8(static_cast<uint8_t>(v));
    }
    void u32(uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) u8(static_cast<uint8_t>(v >> shift));
    }
    void f64(double v) {
        auto bits = std::bit_cast<uint64_t>(v);
        u32(static_cast<uint32_t>(bits >> 32));
        u32(static_cast<uint32_t>(bits));
    }
    void append(std::span<const uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void append(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
    // A name or target of the AMF0 layer: 16-bit length, then the UTF-8 bytes.
    void shortText(std::string_view s) {
        if (s.size() > 0xFFFF) throw std::length_error("AMF0 short string longer than 65535 bytes");
        u16(static_cast<uint16_t>(s.size()));
        append(s);
    }

    size_t size() const { return out_.size(); }
    std::span<const uint8_t> view() const { return out_; }
    Bytes take() { return std::move(out_); }

private:
    Bytes out_;
};

}  // namespace detail
}  // namespace pv::amf
