#pragma once
// The player record: training flag, social identity, star balance, career totals
// and trophies. One instance, `UserData::key`; stored whole as the JSON text of
// `getDynamicData` under "userData".
#include <cstdint>
#include <map>
#include <string>

namespace pv::game {

class UserData {
public:
    static UserData key;

    uint32_t SKIP_TRAIN = 0;
    std::string FB_ID;
    std::string FB_NAME;
    std::string EMAIL_ID;
    std::string COUNTRY;
    uint32_t AVAILABLE_STARS = 0;
    double TOTAL_RUNS = 0;
    double TOTAL_MATCH = 0;
    double AVERAGE = 0;
    double STRIKE_RATE = 0;
    double HIGH_SCORE = 0;  // negative: that innings ended not out
    double TOTAL_SIXES = 0;
    double TOTAL_FOURS = 0;
    double TOTAL_FIFTIES = 0;
    double TOTAL_HUNDRED = 0;
    double TOTAL_WICKET = 0;
    double TOTAL_INNINGS = 0;
    double TOTAL_BALL = 0;
    double TOTAL_MATCHWON = 0;
    uint32_t TOTAL_TROPHY = 0;
    std::map<std::string, bool> TROPHY_DATA;  // tournament key (or "training") -> true

    // One member per field, named as the field; TROPHY_DATA holds its true entries.
    std::string getDynamicData() const;

    // Takes the members of a stored record into the fields. Members that name no
    // field, or hold a value of the wrong kind, are skipped; fields no member
    // names keep their values. False when the text is not one sound JSON object
    // (cut short, a number out of range, bytes that are not UTF-8, trailing
    // text): the members that can still be read on their own are taken all the
    // same, and the rest keep their values. A number its field cannot hold (a
    // balance below 0 or of 2^32 and more, a negative total) gives that field
    // its first-run value, and the result is false too.
    bool setDynamicData(const std::string& dataStr);

    // Tests share one process; each starts from the values of a fresh run.
    static void resetForTests();
};

}  // namespace pv::game
