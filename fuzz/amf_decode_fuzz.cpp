// libFuzzer target for the AMF decoders. The first byte picks the decoder: a
// bare AMF3 value, a bare AMF0 value, a remoting reply or a remoting request.
// Beyond not crashing, whatever decodes must survive a round trip: encoded
// again and decoded, it reads the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/net/amf/Amf0.hpp"
#include "platform/net/amf/Amf3.hpp"
#include "platform/net/amf/Remoting.hpp"

using namespace pv::amf;

namespace {

// Re-decoding what was just written may spend more of the budget than the
// first pass (a reference is counted at each use), so it gets room to spare.
const DecodeLimits kRoomy{64, size_t{1} << 30};

void same(const Value& a, const Value& b) {
    if (toJson(a) != toJson(b)) std::abort();
}

void roundTripAmf3(const Value& v) {
    Bytes again;
    try {
        again = encodeAmf3(v);
    } catch (const std::length_error&) {
        return;  // too large to write back, which input of fuzzer size cannot be in practice
    }
    auto back = decodeAmf3(again, kRoomy);
    if (!back) std::abort();
    same(v, *back);
}

void roundTripAmf0(const Value& v) {
    Bytes again;
    try {
        again = encodeAmf0(v);
    } catch (const std::length_error&) { return; }
    auto back = decodeAmf0(again, kRoomy);
    if (!back) std::abort();
    // AMF0 keeps no integers: compare the JSON views, where 2 equals 2.0.
    same(v, *back);
}

void messages(const Decoded<std::vector<Message>>& decoded) {
    if (!decoded) return;
    for (const Message& m : *decoded) {
        (void)toJson(m.body).dump();
        (void)findReply(*decoded, m.response);
    }
    Bytes again;
    try {
        again = encodeResponse(*decoded);
    } catch (const std::length_error&) { return; }
    auto back = decodeResponse(again, kRoomy);
    if (!back || back->size() != decoded->size()) std::abort();
    for (size_t i = 0; i < back->size(); ++i) {
        if ((*back)[i].target != (*decoded)[i].target || (*back)[i].response != (*decoded)[i].response) std::abort();
        same((*decoded)[i].body, (*back)[i].body);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::span<const uint8_t> input(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            if (auto v = decodeAmf3(input)) {
                (void)toJson(*v).dump();
                roundTripAmf3(*v);
            }
            break;
        case 1:
            if (auto v = decodeAmf0(input)) {
                (void)toJson(*v).dump();
                roundTripAmf0(*v);
            }
            break;
        case 2:
            messages(decodeResponse(input));
            break;
        default:
            messages(decodeRequest(input));
            break;
    }
    return 0;
}
