#include "platform/net/amf/Value.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/runtime/Utf8.hpp"

namespace pv::amf {

namespace {

const Value& undefinedValue() {
    static const Value v;
    return v;
}

const std::string& emptyString() {
    static const std::string s;
    return s;
}

const Value* findMember(const std::vector<Member>& members, std::string_view key) {
    for (const auto& [name, value] : members)
        if (name == key) return &value;
    return nullptr;
}

bool membersEqual(const std::vector<Member>& a, const std::vector<Member>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || !(a[i].second == b[i].second)) return false;
    return true;
}

}  // namespace

Value::Value(std::shared_ptr<Array> a) {
    if (a) v_ = std::move(a);
    else v_ = Null{};
}

Value::Value(std::shared_ptr<Object> o) {
    if (o) v_ = std::move(o);
    else v_ = Null{};
}

Value::Value(std::shared_ptr<Bytes> b) {
    if (b) v_ = std::move(b);
    else v_ = Null{};
}

Value Value::array(std::vector<Value> dense, std::vector<Member> assoc) {
    return Value(std::make_shared<Array>(Array{std::move(dense), std::move(assoc)}));
}

Value Value::object(std::initializer_list<Member> members) { return object(std::vector<Member>(members)); }

Value Value::object(std::vector<Member> members) {
    auto o = std::make_shared<Object>();
    o->dynamicMembers = std::move(members);
    return Value(std::move(o));
}

Value Value::typedObject(std::string className, std::vector<Member> sealed, std::vector<Member> dynamicMembers,
                         bool isDynamic) {
    auto o = std::make_shared<Object>();
    o->className = std::move(className);
    o->sealed = std::move(sealed);
    o->dynamicMembers = std::move(dynamicMembers);
    o->isDynamic = isDynamic || !o->dynamicMembers.empty();
    return Value(std::move(o));
}

Value Value::bytes(Bytes data) { return Value(std::make_shared<Bytes>(std::move(data))); }

bool Value::asBool(bool fallback) const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return fallback;
}

double Value::asNumber(double fallback) const {
    if (auto* i = std::get_if<int32_t>(&v_)) return *i;
    if (auto* d = std::get_if<double>(&v_)) return *d;
    return fallback;
}

int64_t Value::asInt(int64_t fallback) const {
    if (auto* i = std::get_if<int32_t>(&v_)) return *i;
    if (auto* d = std::get_if<double>(&v_)) {
        if (std::isnan(*d)) return fallback;
        if (*d >= 9.2e18) return INT64_MAX;
        if (*d <= -9.2e18) return INT64_MIN;
        return static_cast<int64_t>(*d);
    }
    return fallback;
}

const std::string& Value::asString() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    return emptyString();
}

double Value::asDateMs(double fallback) const {
    if (auto* d = std::get_if<Date>(&v_)) return d->ms;
    return fallback;
}

const Value& Value::operator[](std::string_view key) const {
    if (const Object* o = objectPtr()) {
        if (const Value* v = findMember(o->sealed, key)) return *v;
        if (const Value* v = findMember(o->dynamicMembers, key)) return *v;
    } else if (const Array* a = arrayPtr()) {
        if (const Value* v = findMember(a->assoc, key)) return *v;
    }
    return undefinedValue();
}

const Value& Value::operator[](size_t index) const {
    if (const Array* a = arrayPtr())
        if (index < a->dense.size()) return a->dense[index];
    return undefinedValue();
}

bool Value::has(std::string_view key) const {
    if (const Object* o = objectPtr()) return findMember(o->sealed, key) || findMember(o->dynamicMembers, key);
    if (const Array* a = arrayPtr()) return findMember(a->assoc, key) != nullptr;
    return false;
}

size_t Value::size() const {
    if (const Array* a = arrayPtr()) return a->dense.size();
    if (const Object* o = objectPtr()) return o->sealed.size() + o->dynamicMembers.size();
    if (const Bytes* b = bytesPtr()) return b->size();
    return 0;
}

void Value::set(std::string key, Value v) {
    auto replace = [&](std::vector<Member>& members) {
        for (auto& m : members)
            if (m.first == key) {
                m.second = std::move(v);
                return true;
            }
        return false;
    };
    if (Object* o = objectPtr()) {
        if (replace(o->sealed) || replace(o->dynamicMembers)) return;
        o->dynamicMembers.emplace_back(std::move(key), std::move(v));
        o->isDynamic = true;
    } else if (Array* a = arrayPtr()) {
        if (!replace(a->assoc)) a->assoc.emplace_back(std::move(key), std::move(v));
    }
}

void Value::push(Value v) {
    if (Array* a = arrayPtr()) a->dense.push_back(std::move(v));
}

bool Value::operator==(const Value& other) const {
    if (v_.index() != other.v_.index()) return false;
    if (const Array* a = arrayPtr()) {
        const Array* b = other.arrayPtr();
        if (a == b) return true;
        return a->dense == b->dense && membersEqual(a->assoc, b->assoc);
    }
    if (const Object* a = objectPtr()) {
        const Object* b = other.objectPtr();
        if (a == b) return true;
        return a->className == b->className && a->isDynamic == b->isDynamic && membersEqual(a->sealed, b->sealed) &&
               membersEqual(a->dynamicMembers, b->dynamicMembers);
    }
    if (const Bytes* a = bytesPtr()) return *a == *other.bytesPtr();
    return v_ == other.v_;
}

nlohmann::json toJson(const Value& v) {
    using nlohmann::json;
    switch (v.type()) {
        case Type::Undefined:
        case Type::Null:
            return nullptr;
        case Type::Bool:
            return v.asBool();
        case Type::Integer:
            return v.asInt();
        case Type::Double: {
            double d = v.asNumber();
            if (!std::isfinite(d)) return nullptr;
            return d;
        }
        case Type::String:
            return validUtf8(v.asString());
        case Type::Date: {
            double ms = v.asDateMs();  // an invalid date is NaN, like any other non-finite number
            if (!std::isfinite(ms)) return nullptr;
            return ms;
        }
        case Type::Array: {
            const Array& a = *v.arrayPtr();
            if (a.assoc.empty()) {
                json out = json::array();
                for (const Value& e : a.dense) out.push_back(toJson(e));
                return out;
            }
            json out = json::object();
            for (size_t i = 0; i < a.dense.size(); ++i) out[std::to_string(i)] = toJson(a.dense[i]);
            for (const auto& [k, e] : a.assoc) out[validUtf8(k)] = toJson(e);
            return out;
        }
        case Type::Object: {
            const Object& o = *v.objectPtr();
            json out = json::object();
            for (const auto& [k, e] : o.sealed) out[validUtf8(k)] = toJson(e);
            for (const auto& [k, e] : o.dynamicMembers) out[validUtf8(k)] = toJson(e);
            return out;
        }
        case Type::ByteArray: {
            json out = json::array();
            for (uint8_t b : *v.bytesPtr()) out.push_back(b);
            return out;
        }
    }
    return nullptr;
}

namespace {

Value fromJsonAt(const nlohmann::json& j, size_t depthLeft) {
    using nlohmann::json;
    switch (j.type()) {
        case json::value_t::null:
        case json::value_t::discarded:
            return nullptr;
        case json::value_t::boolean:
            return j.get<bool>();
        case json::value_t::number_integer:
            return j.get<int64_t>();
        case json::value_t::number_unsigned:
            return j.get<uint64_t>();
        case json::value_t::number_float:
            return j.get<double>();
        case json::value_t::string:
            return j.get<std::string>();
        case json::value_t::array: {
            if (depthLeft == 0) throw TooDeep("JSON nested too deep");
            std::vector<Value> dense;
            dense.reserve(j.size());
            for (const auto& e : j) dense.push_back(fromJsonAt(e, depthLeft - 1));
            return Value::array(std::move(dense));
        }
        case json::value_t::object: {
            if (depthLeft == 0) throw TooDeep("JSON nested too deep");
            std::vector<Member> members;
            members.reserve(j.size());
            for (const auto& [k, e] : j.items()) members.emplace_back(k, fromJsonAt(e, depthLeft - 1));
            return Value::object(std::move(members));
        }
        case json::value_t::binary:
            return Value::bytes(Bytes(j.get_binary().begin(), j.get_binary().end()));
    }
    return nullptr;
}

}  // namespace

Value fromJson(const nlohmann::json& j, size_t maxDepth) { return fromJsonAt(j, maxDepth); }

}  // namespace pv::amf
