#pragma once
// AMF3: the object encoding of the remoting calls. One writer or reader is one
// reference context (strings, traits and objects); the remoting envelope starts a
// fresh one for every value it switches to AMF3.
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/amf/Codec.hpp"

namespace pv::amf {

enum class Amf3Marker : uint8_t {
    Undefined = 0x00,
    Null = 0x01,
    False = 0x02,
    True = 0x03,
    Integer = 0x04,
    Double = 0x05,
    String = 0x06,
    XmlDoc = 0x07,
    Date = 0x08,
    Array = 0x09,
    Object = 0x0A,
    Xml = 0x0B,
    ByteArray = 0x0C,
    VectorInt = 0x0D,
    VectorUint = 0x0E,
    VectorDouble = 0x0F,
    VectorObject = 0x10,
    Dictionary = 0x11,
};

// A whole value with fresh reference tables.
Bytes encodeAmf3(const Value& v);
// One value from the start of `data`; bytes after it are ignored.
Decoded<Value> decodeAmf3(std::span<const uint8_t> data, const DecodeLimits& limits = {});

namespace detail {

class Amf3Writer {
public:
    explicit Amf3Writer(ByteWriter& out) : out_(out) {}
    void write(const Value& v);

private:
    void writeU29(uint32_t v);
    void writeString(const std::string& s);  // without marker, through the string table
    // Writes a reference and returns true when the container was written before;
    // otherwise gives it the next object index.
    bool writeObjectRef(const void* identity);
    void writeArray(const Array& a);
    void writeObject(const Object& o);

    ByteWriter& out_;
    std::unordered_map<std::string, uint32_t> strings_;
    std::map<std::vector<std::string>, uint32_t> traits_;  // class name, dynamic flag, sealed names
    std::unordered_map<const void*, uint32_t> objects_;
    uint32_t objectCount_ = 0;
};

class Amf3Reader {
public:
    Amf3Reader(ByteReader& in, DecodeBudget& budget) : in_(in), budget_(budget) {}
    Value read(size_t depth);

private:
    struct Traits {
        std::string className;
        std::vector<std::string> sealed;
        bool dynamic = false;
    };

    uint32_t readU29();
    std::string readString();
    template <class Make>
    Value readLeaf(Make make);
    Value readArray(size_t depth);
    Value readObject(size_t depth);
    Value readVector(Amf3Marker kind, size_t depth);
    Traits readTraits(uint32_t header);

    ByteReader& in_;
    DecodeBudget& budget_;
    std::vector<std::string> strings_;
    std::vector<Traits> traits_;
    ObjectTable objects_;
};

}  // namespace detail
}  // namespace pv::amf
