#include "platform/net/amf/Amf3.hpp"

#include <cstdio>

namespace pv::amf {

Bytes encodeAmf3(const Value& v) {
    detail::ByteWriter out;
    detail::Amf3Writer(out).write(v);
    return out.take();
}

Decoded<Value> decodeAmf3(std::span<const uint8_t> data, const DecodeLimits& limits) {
    return detail::guarded([&] {
        detail::ByteReader in(data);
        detail::DecodeBudget budget{limits};
        return detail::Amf3Reader(in, budget).read(0);
    });
}

namespace detail {

namespace {
constexpr uint32_t kU29Max = (1u << 29) - 1;
constexpr size_t kReserveCap = 1024;  // growth beyond this comes from real elements only
}  // namespace

// ---- writer ----

void Amf3Writer::write(const Value& v) {
    auto marker = [&](Amf3Marker m) { out_.u8(static_cast<uint8_t>(m)); };
    switch (v.type()) {
        case Type::Undefined:
            marker(Amf3Marker::Undefined);
            return;
        case Type::Null:
            marker(Amf3Marker::Null);
            return;
        case Type::Bool:
            marker(v.asBool() ? Amf3Marker::True : Amf3Marker::False);
            return;
        case Type::Integer: {
            int64_t n = v.asInt();
            if (n >= kIntMin && n <= kIntMax) {
                marker(Amf3Marker::Integer);
                writeU29(static_cast<uint32_t>(n) & kU29Max);
            } else {
                marker(Amf3Marker::Double);
                out_.f64(static_cast<double>(n));
            }
            return;
        }
        case Type::Double:
            marker(Amf3Marker::Double);
            out_.f64(v.asNumber());
            return;
        case Type::String:
            marker(Amf3Marker::String);
            writeString(v.asString());
            return;
        case Type::Date:
            marker(Amf3Marker::Date);
            ++objectCount_;  // the reader numbers dates with the objects
            writeU29(1);
            out_.f64(v.asDateMs());
            return;
        case Type::Array:
            marker(Amf3Marker::Array);
            if (!writeObjectRef(v.arrayPtr())) writeArray(*v.arrayPtr());
            return;
        case Type::Object:
            marker(Amf3Marker::Object);
            if (!writeObjectRef(v.objectPtr())) writeObject(*v.objectPtr());
            return;
        case Type::ByteArray: {
            marker(Amf3Marker::ByteArray);
            if (writeObjectRef(v.bytesPtr())) return;
            const Bytes& b = *v.bytesPtr();
            if (b.size() > kU29Max >> 1) throw std::length_error("AMF3 byte array too long");
            writeU29(static_cast<uint32_t>(b.size() << 1 | 1));
            out_.append(b);
            return;
        }
    }
}

void Amf3Writer::writeU29(uint32_t v) {
    if (v < 0x80) {
        out_.u8(static_cast<uint8_t>(v));
    } else if (v < 0x4000) {
        out_.u8(static_cast<uint8_t>(v >> 7 | 0x80));
        out_.u8(static_cast<uint8_t>(v & 0x7F));
    } else if (v < 0x200000) {
        out_.u8(static_cast<uint8_t>(v >> 14 | 0x80));
        out_.u8(static_cast<uint8_t>((v >> 7 & 0x7F) | 0x80));
        out_.u8(static_cast<uint8_t>(v & 0x7F));
    } else if (v <= kU29Max) {
        out_.u8(static_cast<uint8_t>((v >> 22 & 0x7F) | 0x80));
        out_.u8(static_cast<uint8_t>((v >> 15 & 0x7F) | 0x80));
        out_.u8(static_cast<uint8_t>((v >> 8 & 0x7F) | 0x80));
        out_.u8(static_cast<uint8_t>(v & 0xFF));
    } else {
        throw std::length_error("AMF3 length or index beyond 29 bits");
    }
}

void Amf3Writer::writeString(const std::string& s) {
    if (s.empty()) {
        writeU29(1);  // the empty string is never put in the table
        return;
    }
    if (auto it = strings_.find(s); it != strings_.end()) {
        writeU29(it->second << 1);
        return;
    }
    if (s.size() > kU29Max >> 1) throw std::length_error("AMF3 string too long");
    strings_.emplace(s, static_cast<uint32_t>(strings_.size()));
    writeU29(static_cast<uint32_t>(s.size() << 1 | 1));
    out_.append(s);
}

bool Amf3Writer::writeObjectRef(const void* identity) {
    if (auto it = objects_.find(identity); it != objects_.end()) {
        writeU29(it->second << 1);
        return true;
    }
    objects_.emplace(identity, objectCount_++);
    return false;
}

void Amf3Writer::writeArray(const Array& a) {
    writeU29(static_cast<uint32_t>(a.dense.size() << 1 | 1));
    for (const auto& [key, value] : a.assoc) {
        if (key.empty()) continue;  // an empty key would end the associative part
        writeString(key);
        write(value);
    }
    writeString("");
    for (const Value& e : a.dense) write(e);
}

void Amf3Writer::writeObject(const Object& o) {
    std::vector<std::string> key{o.className, o.isDynamic ? "d" : "s"};
    for (const auto& m : o.sealed) key.push_back(m.first);
    if (auto it = traits_.find(key); it != traits_.end()) {
        writeU29(it->second << 2 | 1);
    } else {
        auto index = static_cast<uint32_t>(traits_.size());
        traits_.emplace(std::move(key), index);
        writeU29(static_cast<uint32_t>(o.sealed.size() << 4 | (o.isDynamic ? 0x08 : 0) | 0x03));
        writeString(o.className);
        for (const auto& m : o.sealed) writeString(m.first);
    }
    for (const auto& m : o.sealed) write(m.second);
    if (!o.isDynamic) return;
    for (const auto& [name, value] : o.dynamicMembers) {
        if (name.empty()) continue;
        writeString(name);
        write(value);
    }
    writeString("");
}

// ---- reader ----

// Text, dates and byte arrays hold no references, so they are complete at once;
// they still take their place in the object table.
template <class Make>
Value Amf3Reader::readLeaf(Make make) {
    uint32_t u = readU29();
    if (!(u & 1)) return objects_.get(u >> 1, budget_);
    size_t index = objects_.add(Value(), budget_);
    Value v = make(u >> 1);
    objects_.set(index, v, budget_);
    return v;
}

Value Amf3Reader::read(size_t depth) {
    budget_.enter(depth);
    budget_.spend(kNodeCost);
    auto m = static_cast<Amf3Marker>(in_.u8());
    switch (m) {
        case Amf3Marker::Undefined:
            return Value();
        case Amf3Marker::Null:
            return nullptr;
        case Amf3Marker::False:
            return false;
        case Amf3Marker::True:
            return true;
        case Amf3Marker::Integer: {
            uint32_t u = readU29();
            return static_cast<int32_t>(u & 0x10000000 ? static_cast<int64_t>(u) - (int64_t{1} << 29) : u);
        }
        case Amf3Marker::Double:
            return in_.f64();
        case Amf3Marker::String:
            return readString();
        case Amf3Marker::XmlDoc:
        case Amf3Marker::Xml:
            return readLeaf([&](uint32_t length) {
                budget_.spend(length);
                return Value(in_.text(length));
            });
        case Amf3Marker::Date:
            return readLeaf([&](uint32_t) { return Value::date(in_.f64()); });
        case Amf3Marker::Array:
            return readArray(depth);
        case Amf3Marker::Object:
            return readObject(depth);
        case Amf3Marker::ByteArray:
            return readLeaf([&](uint32_t length) {
                budget_.spend(length);
                auto data = in_.take(length);
                return Value::bytes(Bytes(data.begin(), data.end()));
            });
        case Amf3Marker::VectorInt:
        case Amf3Marker::VectorUint:
        case Amf3Marker::VectorDouble:
        case Amf3Marker::VectorObject:
            return readVector(m, depth);
        case Amf3Marker::Dictionary:
            fail("AMF3 dictionary not supported");
    }
    char msg[48];
    std::snprintf(msg, sizeof msg, "unknown AMF3 marker 0x%02X", static_cast<unsigned>(m));
    fail(msg);
}

uint32_t Amf3Reader::readU29() {
    uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
        uint8_t b = in_.u8();
        if (!(b & 0x80)) return v << 7 | b;
        v = v << 7 | (b & 0x7F);
    }
    return v << 8 | in_.u8();
}

std::string Amf3Reader::readString() {
    uint32_t u = readU29();
    if (!(u & 1)) {
        uint32_t index = u >> 1;
        if (index >= strings_.size()) fail("string reference out of range");
        budget_.spend(strings_[index].size());
        return strings_[index];
    }
    size_t length = u >> 1;
    std::string s = in_.text(length);
    budget_.spend(length);
    if (!s.empty()) strings_.push_back(s);
    return s;
}

Value Amf3Reader::readArray(size_t depth) {
    uint32_t u = readU29();
    if (!(u & 1)) return objects_.get(u >> 1, budget_);
    uint32_t denseCount = u >> 1;
    auto array = std::make_shared<Array>();
    size_t index = objects_.add(Value(array), budget_);
    for (;;) {
        std::string key = readString();
        if (key.empty()) break;
        Value value = read(depth + 1);
        array->assoc.emplace_back(std::move(key), std::move(value));
    }
    in_.needItems(denseCount, 1);
    array->dense.reserve(std::min<size_t>(denseCount, kReserveCap));
    for (uint32_t i = 0; i < denseCount; ++i) array->dense.push_back(read(depth + 1));
    objects_.complete(index, budget_);
    return Value(array);
}

Amf3Reader::Traits Amf3Reader::readTraits(uint32_t u) {
    if (!(u & 2)) {
        uint32_t index = u >> 2;
        if (index >= traits_.size()) fail("traits reference out of range");
        return traits_[index];
    }
    if (u & 4) fail("externalizable class '" + readString() + "' not supported");
    Traits t;
    t.dynamic = (u & 8) != 0;
    uint32_t sealedCount = u >> 4;
    t.className = readString();
    in_.needItems(sealedCount, 1);
    for (uint32_t i = 0; i < sealedCount; ++i) t.sealed.push_back(readString());
    traits_.push_back(t);
    return t;
}

Value Amf3Reader::readObject(size_t depth) {
    uint32_t u = readU29();
    if (!(u & 1)) return objects_.get(u >> 1, budget_);
    Traits traits = readTraits(u);
    auto object = std::make_shared<Object>();
    object->className = traits.className;
    object->isDynamic = traits.dynamic;
    size_t index = objects_.add(Value(object), budget_);
    for (const std::string& name : traits.sealed) {
        budget_.spend(name.size());
        Value value = read(depth + 1);
        object->sealed.emplace_back(name, std::move(value));
    }
    if (traits.dynamic) {
        for (;;) {
            std::string name = readString();
            if (name.empty()) break;
            Value value = read(depth + 1);
            object->dynamicMembers.emplace_back(std::move(name), std::move(value));
        }
    }
    objects_.complete(index, budget_);
    return Value(object);
}

Value Amf3Reader::readVector(Amf3Marker kind, size_t depth) {
    uint32_t u = readU29();
    if (!(u & 1)) return objects_.get(u >> 1, budget_);
    uint32_t count = u >> 1;
    in_.u8();  // fixed-length flag: nothing to do with it here
    auto array = std::make_shared<Array>();
    size_t index = objects_.add(Value(array), budget_);
    if (kind == Amf3Marker::VectorObject) readString();  // element type name
    in_.needItems(count, kind == Amf3Marker::VectorDouble ? 8 : kind == Amf3Marker::VectorObject ? 1 : 4);
    array->dense.reserve(std::min<size_t>(count, kReserveCap));
    for (uint32_t i = 0; i < count; ++i) {
        switch (kind) {
            case Amf3Marker::VectorInt:
                budget_.spend(kNodeCost);
                array->dense.emplace_back(static_cast<int32_t>(in_.u32()));
                break;
            case Amf3Marker::VectorUint:
                budget_.spend(kNodeCost);
                array->dense.emplace_back(in_.u32());
                break;
            case Amf3Marker::VectorDouble:
                budget_.spend(kNodeCost);
                array->dense.emplace_back(in_.f64());
                break;
            default:
                array->dense.push_back(read(depth + 1));
                break;
        }
    }
    objects_.complete(index, budget_);
    return Value(array);
}

}  // namespace detail
}  // namespace pv::amf
