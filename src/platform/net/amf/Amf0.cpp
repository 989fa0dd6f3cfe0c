/*
 * Turns a Value into AMF0 bytes and back. Writer and reader walk a value in the same order and
 * number each array and object before its contents, so a Reference index means the same one on
 * both sides. Byte arrays go out behind an Amf3 marker, where the AMF3 writer or reader takes over
 * on the same stream. While decoding, one budget is shared by all nested values and both formats.
 */
#include "platform/net/amf/Amf0.hpp"

#include <cstdio>

#include "platform/net/amf/Amf3.hpp"

namespace pv::amf {

Bytes encodeAmf0(const Value& v) {
    detail::ByteWriter out;
    detail::Amf0Writer(out).write(v);
    return out.take();
}

Decoded<Value> decodeAmf0(std::span<const uint8_t> data, const DecodeLimits& limits) {
    return detail::guarded([&] {
        detail::ByteReader in(data);
        detail::DecodeBudget budget{limits};
        return detail::Amf0Reader(in, budget).read(0);
    });
}

namespace detail {

namespace {

void marker(ByteWriter& out, Amf0Marker m) { out.u8(static_cast<uint8_t>(m)); }

// An ECMA array whose keys are exactly "0", "1", ... in order is what a server
// makes of a plain list; it reads as a dense array.
void densify(Array& a) {
    // All keys are checked before anything is moved, so an array that fails the test stays as it
    // was: keys "0", "1" become dense, while "1", "0" or "0", "2" stay named members.
    if (a.assoc.empty() || !a.dense.empty()) return;
    for (size_t i = 0; i < a.assoc.size(); ++i)
        if (a.assoc[i].first != std::to_string(i)) return;
    for (auto& m : a.assoc) a.dense.push_back(std::move(m.second));
    a.assoc.clear();
}

}  // namespace

// ---- writer ----

void Amf0Writer::write(const Value& v) {
    switch (v.type()) {
        case Type::Undefined:
            marker(out_, Amf0Marker::Undefined);
            return;
        case Type::Null:
            marker(out_, Amf0Marker::Null);
            return;
        case Type::Bool:
            marker(out_, Amf0Marker::Boolean);
            out_.u8(v.asBool() ? 1 : 0);
            return;
        case Type::Integer:
        case Type::Double:
            // The format has one number type, so an Integer goes out as a double and the bytes do
            // not tell the two apart.
            marker(out_, Amf0Marker::Number);
            out_.f64(v.asNumber());
            return;
        case Type::String:
            writeText(v.asString());
            return;
        case Type::Date:
            marker(out_, Amf0Marker::Date);
            out_.f64(v.asDateMs());
            out_.u16(0);  // time zone, unused
            return;
        case Type::Array: {
            // Must come before the contents: the array is then already numbered when one of its
            // elements points back to it, and that element becomes a Reference instead of an
            // endless recursion.
            if (writeReference(v.arrayPtr())) return;
            const Array& a = *v.arrayPtr();
            if (a.assoc.empty()) {
                marker(out_, Amf0Marker::StrictArray);
                out_.u32(static_cast<uint32_t>(a.dense.size()));
                for (const Value& e : a.dense) write(e);
                return;
            }
            marker(out_, Amf0Marker::EcmaArray);
            out_.u32(static_cast<uint32_t>(a.dense.size() + a.assoc.size()));
            for (size_t i = 0; i < a.dense.size(); ++i) {
                out_.shortText(std::to_string(i));
                write(a.dense[i]);
            }
            writeMembers(a.assoc);
            writeEnd();
            return;
        }
        case Type::Object: {
            if (writeReference(v.objectPtr())) return;
            const Object& o = *v.objectPtr();
            if (o.className.empty()) {
                marker(out_, Amf0Marker::Object);
            } else {
                marker(out_, Amf0Marker::TypedObject);
                out_.shortText(o.className);
            }
            // Sealed and dynamic members go into one list with a single end, so the distinction is
            // not sent; the reader puts them all into dynamicMembers.
            writeMembers(o.sealed);
            writeMembers(o.dynamicMembers);
            writeEnd();
            return;
        }
        case Type::ByteArray:
            writeAmf3(v);
            return;
    }
}

void Amf0Writer::writeAmf3(const Value& v) {
    marker(out_, Amf0Marker::Amf3);
    // A new writer for each value matches the new Amf3Reader made in read(), so neither object
    // carries over from one such value to the next.
    Amf3Writer(out_).write(v);
}

bool Amf0Writer::writeReference(const void* identity) {
    if (auto it = objects_.find(identity); it != objects_.end()) {
        marker(out_, Amf0Marker::Reference);
        out_.u16(it->second);
        return true;
    }
    // An index has 16 bits, so only the first 65536 arrays and objects can be referred to; later
    // ones are counted but written in full each time. The third distinct one gets index 2.
    if (objectCount_ <= 0xFFFF) objects_.emplace(identity, static_cast<uint16_t>(objectCount_));
    ++objectCount_;
    return false;
}

void Amf0Writer::writeText(const std::string& s) {
    if (s.size() <= 0xFFFF) {
        marker(out_, Amf0Marker::String);
        out_.shortText(s);
        return;
    }
    if (s.size() > 0xFFFFFFFFu) throw std::length_error("AMF0 string longer than 4 GiB");
    marker(out_, Amf0Marker::LongString);
    out_.u32(static_cast<uint32_t>(s.size()));
    out_.append(s);
}

void Amf0Writer::writeMembers(const std::vector<Member>& members) {
    for (const auto& [name, value] : members) {
        if (name.empty()) continue;  // an empty name would end the object
        out_.shortText(name);
        write(value);
    }
}

void Amf0Writer::writeEnd() {
    out_.u16(0);
    marker(out_, Amf0Marker::ObjectEnd);
}

// ---- reader ----

Value Amf0Reader::read(size_t depth) {
    // Accounted for before the marker is read, so nesting and masses of tiny values count against
    // the limits too. depth is 0 for the outermost value and grows by one per level.
    budget_.enter(depth);
    budget_.spend(kNodeCost);
    auto m = static_cast<Amf0Marker>(in_.u8());
    switch (m) {
        case Amf0Marker::Number:
            return in_.f64();
        case Amf0Marker::Boolean:
            return in_.u8() != 0;
        case Amf0Marker::String:
        case Amf0Marker::LongString:
        case Amf0Marker::XmlDoc: {
            size_t length = m == Amf0Marker::String ? in_.u16() : in_.u32();
            budget_.spend(length);
            return in_.text(length);
        }
        case Amf0Marker::Null:
            return nullptr;
        case Amf0Marker::Undefined:
        case Amf0Marker::Unsupported:
            return Value();
        case Amf0Marker::Reference:
            return objects_.get(in_.u16(), budget_);
        case Amf0Marker::Date: {
            double ms = in_.f64();
            in_.u16();  // time zone, unused by every sender
            return Value::date(ms);
        }
        case Amf0Marker::Object:
        case Amf0Marker::TypedObject: {
            auto object = std::make_shared<Object>();
            if (m == Amf0Marker::TypedObject) {
                object->className = in_.text(in_.u16());
                budget_.spend(object->className.size());
            }
            // The index is taken before the members are read, in step with writeReference(): for
            // an object holding an array, the object is 0 and the array 1.
            size_t index = objects_.add(Value(object), budget_);
            object->dynamicMembers = readMembers(depth);
            objects_.complete(index, budget_);
            return Value(object);
        }
        case Amf0Marker::EcmaArray: {
            in_.u32();  // a count hint; the members end with the end marker
            auto array = std::make_shared<Array>();
            size_t index = objects_.add(Value(array), budget_);
            array->assoc = readMembers(depth);
            densify(*array);
            objects_.complete(index, budget_);
            return Value(array);
        }
        case Amf0Marker::StrictArray: {
            uint32_t count = in_.u32();
            // Each element takes at least its marker byte, which lets the count be checked against
            // the input before any element is read.
            in_.needItems(count, 1);
            auto array = std::make_shared<Array>();
            size_t index = objects_.add(Value(array), budget_);
            // The sender's count reserves room for 1024 elements at most; a longer array grows as
            // its elements really arrive.
            array->dense.reserve(std::min<size_t>(count, 1024));
            for (uint32_t i = 0; i < count; ++i) array->dense.push_back(read(depth + 1));
            objects_.complete(index, budget_);
            return Value(array);
        }
        case Amf0Marker::Amf3: {
            // Passing on the budget and the depth keeps a change of format from starting the
            // limits afresh.
            Amf3Reader amf3(in_, budget_);
            return amf3.read(depth);
        }
        // None of these can start a value here. A byte outside the enum matches no case and
        // reaches the same fail().
        case Amf0Marker::MovieClip:
        case Amf0Marker::ObjectEnd:
        case Amf0Marker::RecordSet:
            break;
    }
    char msg[48];
    std::snprintf(msg, sizeof msg, "unexpected AMF0 marker 0x%02X", static_cast<unsigned>(m));
    fail(msg);
}

// Reads pairs until an empty name, which must be followed by ObjectEnd. Members keep the order
// they came in, repeated names included, and each value is read one level deeper than its owner.
std::vector<Member> Amf0Reader::readMembers(size_t depth) {
    std::vector<Member> members;
    for (;;) {
        std::string name = in_.text(in_.u16());
        if (name.empty()) {
            if (in_.u8() != static_cast<uint8_t>(Amf0Marker::ObjectEnd)) fail("AMF0 object end expected");
            return members;
        }
        budget_.spend(name.size());
        Value value = read(depth + 1);
        members.emplace_back(std::move(name), std::move(value));
    }
}

}  // namespace detail
}  // namespace pv::amf
