// libFuzzer target for the multiplayer connection's decoding: bytes split at
// a point the first byte picks go through the frame reader; every object it
// yields is read as a transport message from either side, and every message
// taken must survive a round trip. A table record and the counts are read
// from any object, as the lobby does.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/multiplayer/TableRecord.hpp"
#include "platform/net/mp/Frame.hpp"
#include "platform/net/mp/Wire.hpp"

using namespace pv::mp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t split = data[0] % size;
    FrameReader reader(4096);
    const auto* text = reinterpret_cast<const char*>(data + 1);
    const size_t n = size - 1;
    const size_t first = split < n ? split : n;
    reader.feed(text, first);
    for (int pass = 0; pass < 2; ++pass) {
        while (auto frame = reader.next()) {
            if (!frame->message) continue;
            for (WireSide side : {WireSide::FromClient, WireSide::FromServer}) {
                std::string why;
                auto m = parseWire(*frame->message, side, why);
                if (!m) continue;
                auto again = parseWire(toWire(*m, side), side, why);
                if (!again || toWire(*again, side) != toWire(*m, side)) std::abort();
                if (encodeFrame(toWire(*m, side), 1 << 20).empty()) std::abort();
            }
            auto record = pv::game::multiplayer::TableRecord::fromJson(*frame->message);
            if (record && (record->noOfBalls < 1 || record->noOfBalls > 12 || record->entryPoints < 0)) std::abort();
        }
        if (pass == 0) reader.feed(text + first, n - first);
    }
    return 0;
}
