#pragma once
// Where a test's game finds its outside services unless the test names its
// own: a closed port on this machine. A call there fails at once; it never
// waits on a name lookup, and never reaches another program that happens to
// hold the build's default ports (another test run on the same machine).
#include <map>
#include <string>

// (Outside the test namespaces, which files use unqualified beside each other.)
inline std::map<std::string, std::string> offlineSettings() {
    return {{"game-server", "http://127.0.0.1:1/qv_amfphp/Amfphp/"},
            {"mp-server", "127.0.0.1:1"},
            {"picture-base", "http://127.0.0.1:1/"}};
}
