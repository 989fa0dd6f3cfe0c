/*
 * Checks the AMF0 and AMF3 codecs, the Value tree they share and the remoting packets built on
 * them. Values are encoded and compared as hex text with bytes written by hand, and bytes are
 * decoded and compared as Values, so each direction is tested apart from the other. One nested
 * sample tree serves the JSON, round-trip, truncation and random-damage tests. Malformed input has
 * to come back as a failed result, not as a crash or a partly filled value. The tests share helper
 * functions but no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/net/amf/Amf0.hpp"
#include "platform/net/amf/Amf3.hpp"
#include "platform/net/amf/Remoting.hpp"
#include "platform/runtime/Random.hpp"

using namespace pv::amf;
using nlohmann::json;

namespace {

// Combines the kinds that are easiest to get wrong inside one another: an array with both dense
// and named parts, a class instance with two fixed members and one dynamic one, a date, raw bytes
// and an undefined member. Several tests spell out its contents, so a change here must be followed
// there.
Value nested() {
    auto inner = Value::object({{"x", 1.25}, {"y", "why"}});
    return Value::object({
        {"list", Value::array({1, "two", inner, nullptr})},
        {"mixed", Value::array({true}, {{"k", "v"}})},
        {"typed", Value::typedObject("com.example.Row", {{"id", 7}, {"name", "row"}}, {{"extra", false}})},
        {"when", Value::date(1234567890123.0)},
        {"blob", Value::bytes({0, 1, 254, 255})},
        {"none", Value()},
    });
}

std::string hex(const Bytes& b) {
    std::string s;
    // Room for two digits, the space and the terminating zero.
    char buf[4];
    for (uint8_t c : b) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

// Reads two hex digits at a time and skips the spaces between them, so empty text gives empty
// Bytes. Text that isn't hex makes std::stoi throw.
Bytes unhex(std::string_view text) {
    Bytes out;
    for (size_t i = 0; i + 1 < text.size() + 1;) {
        while (i < text.size() && text[i] == ' ') ++i;
        // Trailing spaces end the loop here, before std::stoi would be given an empty string and
        // throw.
        if (i >= text.size()) break;
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return out;
}

}  // namespace

TEST(AmfValue, BuildsAndReads) {
    Value v = nested();
    EXPECT_TRUE(v.isObject());
    EXPECT_EQ(v["list"].size(), 4u);
    EXPECT_EQ(v["list"][0].asNumber(), 1);
    EXPECT_EQ(v["list"][1].asString(), "two");
    EXPECT_EQ(v["list"][2]["y"].asString(), "why");
    EXPECT_TRUE(v["list"][3].isNull());
    // An index past the end and a missing key both read as undefined, and so does a lookup inside
    // undefined. Callers can therefore chain lookups and test just the last result.
    EXPECT_TRUE(v["list"][9].isUndefined());
    EXPECT_TRUE(v["missing"]["deeper"].isUndefined());
    EXPECT_EQ(v["typed"]["id"].asInt(), 7);
    EXPECT_EQ(v["mixed"]["k"].asString(), "v");
    EXPECT_EQ(v["when"].asDateMs(), 1234567890123.0);
    EXPECT_EQ(v["blob"].size(), 4u);
    // 2^40 is beyond the integer range of a Value, so it is kept as a double, which still holds it
    // exactly.
    EXPECT_TRUE(Value(int64_t{1} << 40).isDouble());
    EXPECT_TRUE(Value(int64_t{-5}).isInteger());
    EXPECT_EQ(Value(std::string_view("sv")).asString(), "sv");

    Value o = Value::object();
    o.set("a", 1);
    // Setting an existing key replaces its value and adds no second member.
    o.set("a", 2);
    EXPECT_EQ(o.size(), 1u);
    EXPECT_EQ(o["a"].asInt(), 2);
}

TEST(AmfValue, JsonView) {
    json j = toJson(nested());
    EXPECT_EQ(j["list"], json::parse(R"([1, "two", {"x": 1.25, "y": "why"}, null])"));
    // JSON arrays can't have named members, so a mixed array becomes an object whose dense
    // elements are keyed by their index, here "0".
    EXPECT_EQ(j["mixed"], json::parse(R"({"0": true, "k": "v"})"));
    EXPECT_EQ(j["typed"], json::parse(R"({"id": 7, "name": "row", "extra": false})"));
    EXPECT_EQ(j["when"], 1234567890123.0);
    EXPECT_EQ(j["blob"], json::parse("[0, 1, 254, 255]"));
    EXPECT_TRUE(j["none"].is_null());
    // JSON has no NaN or infinity, so such numbers and dates turn into null.
    EXPECT_TRUE(toJson(Value(std::nan(""))).is_null());
    EXPECT_TRUE(toJson(Value::date(std::nan(""))).is_null());
    EXPECT_TRUE(toJson(Value::date(-HUGE_VAL)).is_null());
    // Each byte that isn't part of valid UTF-8 becomes one U+FFFD: FF, ED, A0 and 80 give four of
    // them, while the valid three-byte euro sign is kept. The cleaning has to happen in toJson,
    // because dump() throws on invalid UTF-8.
    json bad = toJson(Value::object({{"k\xC0", std::string("a\xFF\xED\xA0\x80z\xE2\x82\xAC")}}));
    EXPECT_EQ(bad.dump(), "{\"k\xEF\xBF\xBD\":\"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz\xE2\x82\xAC\"}");

    json back = json::parse(R"({"a": [1, 2.5, "s", null, true], "b": {"c": -3}, "big": 1099511627776})");
    Value v = fromJson(back);
    EXPECT_TRUE(v["a"][0].isInteger());
    EXPECT_TRUE(v["a"][1].isDouble());
    EXPECT_TRUE(v["big"].isDouble());
    // nlohmann compares integers and floating-point numbers by value, so 2^40 held as a double
    // still equals the integer that was parsed.
    EXPECT_EQ(toJson(v), back);
}

TEST(Amf3, RoundTripsEveryType) {
    const std::vector<Value> cases = {
        Value(),
        Value(nullptr),
        Value(false),
        Value(true),
        Value(0),
        Value(1),
        Value(-1),
        Value(kIntMax),
        Value(kIntMin),
        Value(0.5),
        Value(-1e300),
        Value(3.0),
        Value(""),
        Value("ab"),
        Value("zä€😀"),
        Value::date(0),
        Value::date(-86400000.0),
        Value::array(),
        Value::array({1, 2, 3}),
        Value::array({}, {{"only", "assoc"}}),
        Value::object(),
        Value::typedObject("T", {}),
        Value::typedObject("T", {{"a", 1}, {"b", Value::array({"x"})}}),
        Value::bytes({}),
        Value::bytes({9, 8, 7}),
        nested(),
    };
    for (const Value& v : cases) {
        Bytes b = encodeAmf3(v);
        auto d = decodeAmf3(b);
        ASSERT_TRUE(d.ok()) << hex(b) << ": " << d.error();
        EXPECT_TRUE(*d == v) << hex(b);
        // Encoding the decoded value again must give the same bytes, so the decoder has to keep
        // all that the encoder writes, such as class names and member order.
        EXPECT_EQ(encodeAmf3(*d), b);
    }
    // NaN is tested apart because it is not equal to itself, which would fail the comparison in
    // the loop.
    auto nan = decodeAmf3(encodeAmf3(Value(std::nan(""))));
    ASSERT_TRUE(nan.ok());
    EXPECT_TRUE(std::isnan(nan->asNumber()));
}

// AMF3 lengths and counts carry a flag in their lowest bit, 1 meaning that the content follows:
// "ab" has length 2, sent as 2 * 2 + 1 = 05. For objects more flags sit below the member count: 0B
// is a dynamic object with no fixed members, 13 a plain one with a single fixed member.
TEST(Amf3, KnownBytes) {
    struct Case {
        Value value;
        const char* bytes;
    };
    // Integers take 7 bits per byte with the high bit set while more follow, but a fourth byte
    // gives all 8 bits, 29 in total. So 0x80 is 81 00, and 0x200000 is 80 C0 80 00, where 0x40 is
    // shifted up by 15. Negative numbers are 29-bit two's complement, which makes -1 all ones.
    const Case cases[] = {
        {Value(), "00"},
        {Value(nullptr), "01"},
        {Value(false), "02"},
        {Value(true), "03"},
        {Value(1), "04 01"},
        {Value(0x7F), "04 7F"},
        {Value(0x80), "04 81 00"},
        {Value(0x3FFF), "04 FF 7F"},
        {Value(0x4000), "04 81 80 00"},
        {Value(0x1FFFFF), "04 FF FF 7F"},
        {Value(0x200000), "04 80 C0 80 00"},
        {Value((1 << 28) - 1), "04 BF FF FF FF"},
        {Value(-1), "04 FF FF FF FF"},
        {Value(-(1 << 28)), "04 C0 80 80 00"},
        {Value(0.5), "05 3F E0 00 00 00 00 00 00"},
        {Value(""), "06 01"},
        {Value("ab"), "06 05 61 62"},
        {Value::date(0), "08 01 00 00 00 00 00 00 00 00"},
        {Value::array({1, 2}), "09 05 01 04 01 04 02"},
        {Value::array({}, {{"k", true}}), "09 01 03 6B 03 01"},
        {Value::object({{"a", 1}}), "0A 0B 01 03 61 04 01 01"},
        {Value::typedObject("P", {{"x", 2}}), "0A 13 03 50 03 78 04 02"},
        {Value::bytes({1, 2}), "0C 05 01 02"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(encodeAmf3(c.value)), c.bytes);
        // Decodes the handwritten bytes, not the encoder's output, so a mistake made alike in both
        // directions would still show.
        auto d = decodeAmf3(unhex(c.bytes));
        ASSERT_TRUE(d.ok()) << c.bytes << ": " << d.error();
        EXPECT_TRUE(*d == c.value) << c.bytes;
    }
}

TEST(Amf3, NumbersOutsideTheIntegerRangeGoAsDoubles) {
    // 2^28 is the first number past the largest integer and -2^28 - 1 the first below the
    // smallest. Both limits themselves still go out as integers in the test above.
    EXPECT_EQ(hex(encodeAmf3(Value(1 << 28))), "05 41 B0 00 00 00 00 00 00");
    EXPECT_EQ(hex(encodeAmf3(Value(-(1 << 28) - 1))), "05 C1 B0 00 00 01 00 00 00");
    auto d = decodeAmf3(encodeAmf3(Value(1 << 28)));
    ASSERT_TRUE(d.ok());
    EXPECT_TRUE(d->isDouble());
    EXPECT_EQ(d->asNumber(), 268435456.0);
}

TEST(Amf3, References) {
    // Repeated strings are sent once, then by index.
    EXPECT_EQ(hex(encodeAmf3(Value::array({"ab", "ab"}))), "09 05 01 06 05 61 62 06 00");
    // A shared object is sent once, then by index (the array itself is index 0).
    Value shared = Value::object();
    Value twice = Value::array({shared, shared});
    // A reference is the index shifted left by one with the low bit 0, so 0A 02 means object 1.
    EXPECT_EQ(hex(encodeAmf3(twice)), "09 05 01 0A 0B 01 01 0A 02");
    auto d = decodeAmf3(encodeAmf3(twice));
    ASSERT_TRUE(d.ok());
    // Equal pointers show that the two elements are one object again after decoding, not two equal
    // copies.
    EXPECT_EQ((*d)[0].objectPtr(), (*d)[1].objectPtr());
    // Objects of one class share their traits.
    Value rows = Value::array({Value::typedObject("P", {{"x", 1}}), Value::typedObject("P", {{"x", 2}})});
    // The second object starts with 0A 01: the object itself follows, but its traits are taken
    // from index 0. Class and member names are therefore missing, and just the value 04 02 is
    // left.
    EXPECT_EQ(hex(encodeAmf3(rows)), "09 05 01 0A 13 03 50 03 78 04 01 0A 01 04 02");
    // Dates take object indices: the object after a date is index 2.
    Value withDate = Value::array({Value::date(5), shared, shared});
    auto dd = decodeAmf3(encodeAmf3(withDate));
    ASSERT_TRUE(dd.ok()) << dd.error();
    EXPECT_TRUE(*dd == withDate);
    EXPECT_EQ((*dd)[1].objectPtr(), (*dd)[2].objectPtr());
    // Decoder side of every reference kind, written by hand.
    struct Case {
        const char* bytes;
        Value expected;
    };
    // XML, in the fourth case, is read as a string but takes an object index, so 0B 02 finds it.
    // In the fifth, member names and string values fill one table in order of arrival: "a" is 0,
    // "b" is 1 and "c" is 2, so 06 02 is "b".
    const Case cases[] = {
        {"09 05 01 08 01 00 00 00 00 00 00 00 00 08 02", Value::array({Value::date(0), Value::date(0)})},
        {"09 05 01 0C 03 07 0C 02", Value::array({Value::bytes({7}), Value::bytes({7})})},
        {"09 05 01 09 03 01 04 05 09 02", Value::array({Value::array({5}), Value::array({5})})},
        {"09 05 01 07 03 3C 0B 02", Value::array({"<", "<"})},
        {"0A 0B 01 03 61 06 03 62 03 63 06 02 01", Value::object({{"a", "b"}, {"c", "b"}})},
        {"09 05 01 0A 13 03 50 03 78 04 01 0A 01 04 02", rows},
    };
    for (const Case& c : cases) {
        auto v = decodeAmf3(unhex(c.bytes));
        ASSERT_TRUE(v.ok()) << c.bytes << ": " << v.error();
        EXPECT_TRUE(*v == c.expected) << c.bytes;
    }
}

TEST(Amf3, Vectors) {
    // After the marker come the count, 05 for two, and a byte telling whether the length is fixed.
    // The elements are plain big-endian 32-bit numbers, not the variable-length integers used
    // elsewhere.
    auto ints = decodeAmf3(unhex("0D 05 00 FF FF FF FF 00 00 00 02"));
    ASSERT_TRUE(ints.ok()) << ints.error();
    EXPECT_TRUE(*ints == Value::array({-1, 2}));
    auto uints = decodeAmf3(unhex("0E 03 00 FF FF FF FF"));
    ASSERT_TRUE(uints.ok());
    // The same four bytes that were -1 above are 4294967295 here, which is too large for an
    // integer and is read as a number.
    EXPECT_EQ((*uints)[0].asNumber(), 4294967295.0);
    auto doubles = decodeAmf3(unhex("0F 03 01 3F E0 00 00 00 00 00 00"));
    ASSERT_TRUE(doubles.ok());
    EXPECT_TRUE(*doubles == Value::array({0.5}));
    // A vector of objects has a type name between the fixed flag and its elements, here the empty
    // one, 01. Each element carries its own marker.
    auto objects = decodeAmf3(unhex("10 05 00 01 04 01 06 03 61"));
    ASSERT_TRUE(objects.ok()) << objects.error();
    EXPECT_TRUE(*objects == Value::array({1, "a"}));
}

TEST(Amf3, MalformedInputIsAnError) {
    std::string deep;
    // Each piece opens an array with one element, and the 01 after the loop is the innermost null.
    // The data is well formed, so depth is the one reason to refuse it.
    for (int i = 0; i < 70; ++i) deep += "09 03 01 ";
    deep += "01";
    // a_k = [a_(k-1), a_(k-1)] by reference: doubling at every level.
    std::string doubling = "09 55 01 09 01 01";
    for (int k = 1; k <= 41; ++k) {
        char ref[8];
        std::snprintf(ref, sizeof ref, "%02X", k << 1);
        doubling += std::string(" 09 05 01 09 ") + ref + " 09 " + ref;
    }
    // The huge lengths and counts claim up to 2^28 - 1 items with next to nothing behind them. In
    // the two cases that hold themselves, index 0 is the container still being read.
    const std::pair<std::string, const char*> cases[] = {
        {"", "empty"},
        {"06", "string without length"},
        {"06 07 61", "string shorter than its length"},
        {"06 FF FF FF FF", "huge string length"},
        {"06 00", "string reference with empty table"},
        {"09 FF FF FF FF 01", "huge dense count"},
        {"09 03 01", "array shorter than its count"},
        {"0A 02", "object reference out of range"},
        {"09 03 01 09 00", "array holding itself"},
        {"0A 0B 01 03 61 0A 00 01", "object holding itself"},
        {"0A 07 07 66 6F 6F", "externalizable class"},
        {"0A 05", "traits reference out of range"},
        {"0A 1B 01 03 61", "sealed member without value"},
        {"0A FF FF FF FB 01", "huge sealed count"},
        {"0A 0B 01 03 61 04 01", "dynamic members without end"},
        {"0C 09 01", "byte array shorter than its length"},
        {"08", "date without header"},
        {"08 01 00 00", "date cut short"},
        {"0D 7F 00 00 00 00 01", "vector shorter than its count"},
        {"11 01", "dictionary"},
        {"12", "unknown marker"},
        {"FF", "unknown marker"},
        {"04 FF FF FF", "integer cut short"},
        {deep, "nesting too deep"},
        {doubling, "references expanding exponentially"},
    };
    for (const auto& [bytes, what] : cases) {
        auto d = decodeAmf3(unhex(bytes));
        EXPECT_FALSE(d.ok()) << what;
        // A failure has to carry a message. The d.ok() comes first so that error() is not called
        // on a result that wrongly succeeded.
        EXPECT_TRUE(d.ok() || !d.error().empty()) << what;
    }
    EXPECT_NE(decodeAmf3(unhex("0A 07 07 66 6F 6F")).error().find("externalizable"), std::string::npos);
}

TEST(Amf0, KnownBytesAndRoundTrips) {
    struct Case {
        Value value;
        const char* bytes;
    };
    // AMF0 has no flag bits: strings and names have a plain 16-bit length, arrays a 32-bit count.
    // Objects and arrays with named members end with an empty name followed by 09.
    const Case cases[] = {
        {Value(1.0), "00 3F F0 00 00 00 00 00 00"},
        {Value(true), "01 01"},
        {Value("ab"), "02 00 02 61 62"},
        {Value(nullptr), "05"},
        {Value(), "06"},
        {Value::object({{"a", true}}), "03 00 01 61 01 01 00 00 09"},
        {Value::array({true}), "0A 00 00 00 01 01 01"},
        {Value::array({}, {{"k", false}}), "08 00 00 00 01 00 01 6B 01 00 00 00 09"},
        {Value::date(0), "0B 00 00 00 00 00 00 00 00 00 00"},
        {Value::typedObject("P", {}, {{"x", 2.0}}), "10 00 01 50 00 01 78 00 40 00 00 00 00 00 00 00 00 00 09"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hex(encodeAmf0(c.value)), c.bytes);
        auto d = decodeAmf0(unhex(c.bytes));
        ASSERT_TRUE(d.ok()) << c.bytes << ": " << d.error();
        EXPECT_TRUE(*d == c.value) << c.bytes;
    }
    // Long strings, references, plain-list ECMA arrays and a switch to AMF3.
    std::string longText(70000, 'z');
    // 70000 bytes are more than a 16-bit length can state, so this takes the long string form with
    // a 32-bit length.
    auto ls = decodeAmf0(encodeAmf0(Value(longText)));
    ASSERT_TRUE(ls.ok());
    EXPECT_EQ(ls->asString(), longText);
    // The strict array is object 0 and the empty object inside it is 1, which 07 00 01 refers to.
    auto ref = decodeAmf0(unhex("0A 00 00 00 02 03 00 00 09 07 00 01"));
    ASSERT_TRUE(ref.ok()) << ref.error();
    EXPECT_EQ((*ref)[0].objectPtr(), (*ref)[1].objectPtr());
    // An array sent with named members whose names are just "0" and "1" comes back as a dense
    // list.
    auto list = decodeAmf0(unhex("08 00 00 00 02 00 01 30 02 00 01 61 00 01 31 05 00 00 09"));
    ASSERT_TRUE(list.ok());
    EXPECT_TRUE(*list == Value::array({"a", nullptr}));
    // 11 hands the rest to the AMF3 decoder, where 06 05 is a string of length 2.
    auto amf3 = decodeAmf0(unhex("11 06 05 61 62"));
    ASSERT_TRUE(amf3.ok());
    EXPECT_EQ(amf3->asString(), "ab");
    // Integers go out as numbers; byte arrays switch to AMF3.
    EXPECT_EQ(hex(encodeAmf0(Value(2))), "00 40 00 00 00 00 00 00 00");
    EXPECT_EQ(hex(encodeAmf0(Value::bytes({5}))), "11 0C 03 05");
}

TEST(Amf0, MalformedInputIsAnError) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty"},
        {"00 3F F0", "number cut short"},
        {"02 00 05 61", "string shorter than its length"},
        {"0C FF FF FF FF", "huge long string"},
        {"0A FF FF FF FF", "huge strict array"},
        {"03 00 01 61 01 01", "object without end"},
        {"03 00 00 05", "bad object end"},
        {"07 00 00", "reference out of range"},
        {"0A 00 00 00 01 07 00 00", "array holding itself"},
        {"04", "movie clip"},
        {"09", "stray object end"},
        {"0E", "record set"},
        {"12", "unknown marker"},
        {"11 12", "bad AMF3 after the switch"},
    };
    // Each case must fail by itself, "11 12" included: the switch to AMF3 is valid there, but the
    // marker after it is not.
    for (const auto& [bytes, what] : cases) EXPECT_FALSE(decodeAmf0(unhex(bytes)).ok()) << what;
}

TEST(Remoting, RequestBytes) {
    // Version 3, no headers, one message; then target and response name, each with a 16-bit
    // length, and a 32-bit body length. The body is an AMF0 array of the arguments, each switched
    // to AMF3 by 11. Its length is 8: five bytes for marker and count, three for 11 04 01.
    Bytes b = encodeRequest("s.m", "/1", {Value(1)});
    EXPECT_EQ(hex(b), "00 03 00 00 00 01 00 03 73 2E 6D 00 02 2F 31 00 00 00 08 0A 00 00 00 01 11 04 01");
}

TEST(Remoting, RequestInAmf0) {
    // Without the switch the argument is a 9-byte AMF0 number, so the body length grows to 5 + 9 =
    // 14, or 0E.
    Bytes b = encodeRequest("s.m", "/1", {Value(1)}, ObjectEncoding::Amf0);
    EXPECT_EQ(hex(b),
              "00 03 00 00 00 01 00 03 73 2E 6D 00 02 2F 31 00 00 00 0E 0A 00 00 00 01 00 3F F0 00 00 00 00 00 00");
    Value shared = Value::object({{"a", 1}});
    auto req = decodeRequest(encodeRequest("s.m", "/2", {shared, shared, "x"}, ObjectEncoding::Amf0));
    ASSERT_TRUE(req.ok()) << req.error();
    // AMF0 has no integers, and the second use of the object is a reference to the first.
    EXPECT_TRUE((*req)[0].body == Value::array({Value::object({{"a", 1.0}}), Value::object({{"a", 1.0}}), "x"}));
}

TEST(Remoting, RequestAndResponseRoundTrip) {
    std::vector<Value> args = {"fb1", "Name", 12, -57.0, Value::object({{"training", 1}}), ""};
    auto req = decodeRequest(encodeRequest("pitchvale.updateUserScore", "/3", args));
    ASSERT_TRUE(req.ok()) << req.error();
    ASSERT_EQ(req->size(), 1u);
    EXPECT_EQ((*req)[0].target, "pitchvale.updateUserScore");
    EXPECT_EQ((*req)[0].response, "/3");
    EXPECT_TRUE((*req)[0].body == Value::array(args));

    // One reply is a result and the other a fault. The body doesn't tell them apart; the target
    // does.
    Bytes reply = encodeResponse({{resultTarget("/3"), "", nested()}, {statusTarget("/4"), "", Value("fault")}});
    auto res = decodeResponse(reply);
    ASSERT_TRUE(res.ok()) << res.error();
    auto r3 = findReply(*res, "/3");
    ASSERT_TRUE(r3.has_value());
    EXPECT_FALSE(r3->fault);
    EXPECT_TRUE(r3->body == nested());
    auto r4 = findReply(*res, "/4");
    ASSERT_TRUE(r4.has_value());
    EXPECT_TRUE(r4->fault);
    // An id that nothing answered gives no reply, which is different from a reply that is a fault.
    EXPECT_FALSE(findReply(*res, "/5").has_value());
}

// The header is named "hd" and holds null. The message goes to "/1/onResult", which findReply
// matches with "/1". Its length FF FF FF FF means unknown, so the end of the body has to be found
// by decoding it.
TEST(Remoting, AmfZeroReplyWithHeadersAndUnknownLength) {
    // version 0, a header, one message whose body is AMF0 with an unknown length.
    Bytes p = unhex(
        "00 00 00 01 00 02 68 64 00 00 00 00 01 05"
        " 00 01 00 0B 2F 31 2F 6F 6E 52 65 73 75 6C 74 00 04 6E 75 6C 6C FF FF FF FF"
        " 03 00 04 72 61 6E 6B 00 40 08 00 00 00 00 00 00 00 00 09");
    auto d = decodePacket(p);
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_EQ(d->version, 0);
    ASSERT_EQ(d->headers.size(), 1u);
    EXPECT_EQ(d->headers[0].name, "hd");
    EXPECT_TRUE(d->headers[0].value.isNull());
    auto r = findReply(d->messages, "/1");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(toJson(r->body), json::parse(R"({"rank": 3.0})"));
}

TEST(Remoting, EveryTruncationIsAnError) {
    // With two messages, some of the cuts fall after a complete first one. Those must fail as
    // well, because the packet announces two.
    Bytes full = encodeResponse({{resultTarget("/1"), "", nested()}, {resultTarget("/2"), "", Value(5)}});
    ASSERT_TRUE(decodeResponse(full).ok());
    for (size_t n = 0; n < full.size(); ++n)
        EXPECT_FALSE(decodeResponse(std::span(full.data(), n)).ok()) << "prefix of " << n;
    Bytes value = encodeAmf3(nested());
    // A lone AMF3 value has no total length in front, so the decoder has to notice from the
    // content itself that something is still due.
    for (size_t n = 0; n < value.size(); ++n) EXPECT_FALSE(decodeAmf3(std::span(value.data(), n)).ok()) << n;
}

TEST(Remoting, BadEnvelopes) {
    // In the third case the stated length of 1 is correct but covers just the switch to AMF3,
    // without the value it promises. The last case announces 65535 messages and contains one.
    const std::pair<const char*, const char*> cases[] = {
        {"00 03 00 00 00 01 00 05 61", "target shorter than its length"},
        {"00 03 00 00 00 01 00 00 00 00 00 00 00 10 05", "body shorter than its length"},
        {"00 03 00 00 00 01 00 00 00 00 00 00 00 01 11", "body cut inside its length"},
        {"00 03 FF FF", "headers missing"},
        {"00 03 00 00 FF FF 00 00 00 00 FF FF FF FF 05", "messages missing"},
    };
    for (const auto& [bytes, what] : cases) EXPECT_FALSE(decodePacket(unhex(bytes)).ok()) << what;
}

TEST(Remoting, RandomBytesNeverCrash) {
    pv::Random rng(20240611);
    Bytes valid = encodeResponse({{resultTarget("/1"), "", nested()}});
    Bytes valid3 = encodeAmf3(nested());
    // Whatever still decodes is also turned into JSON text. dump() throws on invalid UTF-8, so
    // this shows that toJson cleans strings made from random bytes too.
    auto check = [](const Bytes& b) {
        for (auto d : {decodeAmf3(b), decodeAmf0(b)})
            if (d.ok()) (void)toJson(*d).dump();
        auto p = decodePacket(b);
        if (p.ok())
            for (const auto& m : p->messages) (void)toJson(m.body).dump();
    };
    for (int i = 0; i < 4000; ++i) {
        // Random input of up to 47 bytes tends to fail at an early marker. The damaged copies of
        // valid data below get the decoders further in before something is wrong.
        Bytes b(static_cast<size_t>(rng.next() * 48));
        for (auto& c : b) c = static_cast<uint8_t>(rng.next() * 256);
        check(b);
        for (const Bytes* base : {&valid, &valid3}) {
            // Works on a copy, so that damage doesn't pile up from round to round and each starts
            // from valid bytes.
            Bytes m = *base;
            int flips = 1 + static_cast<int>(rng.next() * 4);
            for (int f = 0; f < flips; ++f)
                m[static_cast<size_t>(rng.next() * m.size())] = static_cast<uint8_t>(rng.next() * 256);
            check(m);
        }
    }
}
