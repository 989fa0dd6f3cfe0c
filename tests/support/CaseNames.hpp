#pragma once
// Readable names for parameterised cases, so a failure says which case failed:
// `caseName("level on the last ball")` is "LevelOnTheLastBall"; `number(-0.5)`
// is "minus0p5".
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>

namespace pv::test {

inline std::string caseName(std::string_view words) {
    std::string out;
    bool upper = true;
    for (char ch : words) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) {
            out += upper ? char(std::toupper(c)) : char(c);
            upper = false;
        } else {
            upper = true;
        }
    }
    return out.empty() ? std::string("Unnamed") : out;
}

inline std::string number(double v) {
    if (std::isnan(v)) return "nan";
    std::ostringstream s;
    s.precision(12);
    s << v;
    std::string out;
    for (char c : s.str()) {
        if (c == '-') out += "minus";
        else if (c == '.') out += "p";
        else if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    }
    return out;
}

}  // namespace pv::test
