#pragma once
// AMF0: the encoding of the remoting envelope, and of message bodies from servers
// that do not switch to AMF3. Marker 0x11 inside AMF0 switches one value to AMF3.
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/net/amf/Codec.hpp"

namespace pv::amf {

enum class Amf0Marker : uint8_t {
    Number = 0x00,
    Boolean = 0x01,
    String = 0x02,
    Object = 0x03,
    MovieClip = 0x04,
    Null = 0x05,
    Undefined = 0x06,
    Reference = 0x07,
    EcmaArray = 0x08,
    ObjectEnd = 0x09,
    StrictArray = 0x0A,
    Date = 0x0B,
    LongString = 0x0C,
    Unsupported = 0x0D,
    RecordSet = 0x0E,
    XmlDoc = 0x0F,
    TypedObject = 0x10,
    Amf3 = 0x11,
};

// AMF0 has no integers or byte arrays: integers go out as numbers, a byte array
// switches to AMF3. An array with an associative part goes out as an ECMA array.
Bytes encodeAmf0(const Value& v);
Decoded<Value> decodeAmf0(std::span<const uint8_t> data, const DecodeLimits& limits = {});

namespace detail {

class Amf0Writer {
public:
    explicit Amf0Writer(ByteWriter& out) : out_(out) {}
    void write(const Value& v);
    // Marker 0x11 and the value in AMF3, with fresh AMF3 tables.
    void writeAmf3(const Value& v);

private:
    bool writeReference(const void* identity);
    void writeText(const std::string& s);
    void writeMembers(const std::vector<Member>& members);
    void writeEnd();

    ByteWriter& out_;
    std::unordered_map<const void*, uint16_t> objects_;
    size_t objectCount_ = 0;
};

class Amf0Reader {
public:
    Amf0Reader(ByteReader& in, DecodeBudget& budget) : in_(in), budget_(budget) {}
    Value read(size_t depth);

private:
    std::vector<Member> readMembers(size_t depth);

    ByteReader& in_;
    DecodeBudget& budget_;
    ObjectTable objects_;
};

}  // namespace detail
}  // namespace pv::amf
