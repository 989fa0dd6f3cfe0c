#pragma once
// One AMF value: everything AMF3 can carry, in a form that is easy to build and
// to read. Containers are held by shared_ptr because AMF graphs share objects by
// reference; copying a Value copies the handle, not the container.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pv::amf {

class Value;
using Member = std::pair<std::string, Value>;
using Bytes = std::vector<uint8_t>;

// AMF3 integers are 29-bit signed; anything outside goes over the wire as a double.
inline constexpr int32_t kIntMin = -(1 << 28);
inline constexpr int32_t kIntMax = (1 << 28) - 1;

struct Array {
    std::vector<Value> dense;
    std::vector<Member> assoc;
};

struct Object {
    std::string className;       // empty = anonymous
    std::vector<Member> sealed;  // the traits' members, in trait order
    std::vector<Member> dynamicMembers;
    bool isDynamic = true;
};

struct Date {
    double ms = 0;  // since the epoch, UTC
    bool operator==(const Date&) const = default;
};

enum class Type { Undefined, Null, Bool, Integer, Double, String, Date, Array, Object, ByteArray };

class Value {
public:
    Value() = default;  // undefined
    Value(std::nullptr_t) : v_(Null{}) {}
    Value(bool b) : v_(b) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T n) {
        if (std::cmp_greater_equal(n, INT32_MIN) && std::cmp_less_equal(n, INT32_MAX)) v_ = static_cast<int32_t>(n);
        else v_ = static_cast<double>(n);
    }
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Date d) : v_(d) {}
    Value(std::shared_ptr<Array> a);   // null pointer gives null
    Value(std::shared_ptr<Object> o);  // null pointer gives null

    static Value undefined() { return Value(); }
    static Value date(double ms) { return Value(Date{ms}); }
    static Value array(std::vector<Value> dense = {}, std::vector<Member> assoc = {});
    // Anonymous dynamic object: Value::object({{"a", 1}, {"b", "x"}}).
    static Value object(std::initializer_list<Member> members = {});
    static Value object(std::vector<Member> members);
    static Value typedObject(std::string className, std::vector<Member> sealed, std::vector<Member> dynamicMembers = {},
                             bool isDynamic = false);
    static Value bytes(Bytes data);

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isUndefined() const { return type() == Type::Undefined; }
    bool isNull() const { return type() == Type::Null; }
    bool isNullish() const { return isNull() || isUndefined(); }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isDouble() const { return type() == Type::Double; }
    bool isNumber() const { return isInteger() || isDouble(); }
    bool isString() const { return type() == Type::String; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    bool isByteArray() const { return type() == Type::ByteArray; }

    // Lenient readers: a value of another type gives the fallback.
    bool asBool(bool fallback = false) const;
    double asNumber(double fallback = 0) const;  // integers and doubles
    int64_t asInt(int64_t fallback = 0) const;   // integers, and doubles truncated (clamped)
    const std::string& asString() const;         // empty unless a string
    double asDateMs(double fallback = 0) const;

    // Container access; null when the value is not that container.
    const Array* arrayPtr() const { return shared<Array>().get(); }
    Array* arrayPtr() { return shared<Array>().get(); }
    const Object* objectPtr() const { return shared<Object>().get(); }
    Object* objectPtr() { return shared<Object>().get(); }
    const Bytes* bytesPtr() const { return shared<Bytes>().get(); }
    const std::shared_ptr<Array>& sharedArray() const { return shared<Array>(); }
    const std::shared_ptr<Object>& sharedObject() const { return shared<Object>(); }
    const std::shared_ptr<Bytes>& sharedBytes() const { return shared<Bytes>(); }

    // Member by name (object members, then an array's associative part) and
    // element by index (an array's dense part); undefined when absent.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](size_t index) const;
    const Value& operator[](int index) const { return (*this)[static_cast<size_t>(index < 0 ? SIZE_MAX : index)]; }
    const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    bool has(std::string_view key) const;
    size_t size() const;  // dense elements of an array, members of an object, bytes of a byte array

    // Writers for building values in code. set() on an object replaces an existing
    // member of that name or adds a dynamic one; push() appends to an array.
    void set(std::string key, Value v);
    void push(Value v);

    // Deep comparison. Integer 1 and double 1.0 are different values here.
    bool operator==(const Value& other) const;

private:
    struct Undefined {
        bool operator==(const Undefined&) const = default;
    };
    struct Null {
        bool operator==(const Null&) const = default;
    };
    Value(std::shared_ptr<Bytes> b);
    template <class T>
    const std::shared_ptr<T>& shared() const {
        static const std::shared_ptr<T> none;
        auto* p = std::get_if<std::shared_ptr<T>>(&v_);
        return p ? *p : none;
    }

    std::variant<Undefined, Null, bool, int32_t, double, std::string, Date, std::shared_ptr<Array>,
                 std::shared_ptr<Object>, std::shared_ptr<Bytes>>
        v_;
};

// JSON view of a value: objects become JSON objects (sealed, then dynamic members),
// dense arrays JSON arrays (an array with an associative part becomes an object
// keyed by index text and name), dates their milliseconds, byte arrays arrays of
// ints, undefined and non-finite doubles null. Text that is not valid UTF-8 has
// each bad byte replaced by U+FFFD, so the result can always be dumped.
nlohmann::json toJson(const Value& v);
// The reverse: objects become anonymous dynamic objects, whole numbers integers
// when they fit, JSON binary a byte array. Text nested deeper than `maxDepth`
// (as stored or received data may be, to exhaust the stack) throws TooDeep.
struct TooDeep : std::length_error {
    using std::length_error::length_error;
};
inline constexpr size_t kMaxJsonDepth = 64;
Value fromJson(const nlohmann::json& j, size_t maxDepth = kMaxJsonDepth);

}  // namespace pv::amf
