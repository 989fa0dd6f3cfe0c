// libFuzzer target for the readers of the game's stored texts. The first byte
// picks the reader: the player record, the score outbox, or one of the four
// mode records. Beyond not crashing, what a reader makes of any text must be
// written back as a text that it reads whole, to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/basescreen/OutboxText.hpp"
#include "game/data/UserData.hpp"
#include "game/kro18screen/data/KRO18Data.hpp"
#include "game/kro19screen/data/KRO19Data.hpp"
#include "game/qv19screen/data/QV19Data.hpp"
#include "game/testscreen/data/TestMatchData.hpp"

using namespace pv::game;
using pv::game::kro18screen::KRO18Data;
using pv::game::kro19screen::KRO19Data;
using pv::game::qv19screen::QV19Data;
using pv::game::testscreen::TestMatchData;

namespace {

template <class Record>
void roundTrip(Record& record, const std::string& text) {
    (void)record.setDynamicData(text);
    const std::string written = record.getDynamicData();
    Record again;
    if (!again.setDynamicData(written)) std::abort();
    if (again.getDynamicData() != written) std::abort();
}

void outbox(const std::string& text) {
    const OutboxReading first = readOutbox(text, size_t{1} << 20);
    const std::string written = writeOutbox(first.entries);
    const OutboxReading again = readOutbox(written, size_t{1} << 20);
    if (again.unreadable || again.entries.size() != first.entries.size()) std::abort();
    if (writeOutbox(again.entries) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
        case 0: {
            UserData record;
            roundTrip(record, text);
            break;
        }
        case 1:
            outbox(text);
            break;
        case 2:
            roundTrip(KRO19Data::key, text);
            break;
        case 3:
            roundTrip(KRO18Data::key, text);
            break;
        case 4:
            roundTrip(QV19Data::key, text);
            break;
        default:
            roundTrip(TestMatchData::key, text);
            break;
    }
    return 0;
}
