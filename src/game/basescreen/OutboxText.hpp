#pragma once
// The stored form of the score outbox (see ScoreReports.hpp): written and read
// apart from the outbox itself, so that any stored text can be tried on it.
#include <string>
#include <vector>

#include "platform/net/amf/Value.hpp"

namespace pv::game {

struct OutboxEntry {
    std::string key;  // the report's own id, sent with every attempt
    std::string method;
    std::vector<amf::Value> args;
};

// Only the report methods, each with its arguments of the right kinds.
bool wellFormedReport(const std::string& method, const std::vector<amf::Value>& args);

// 128 random bits as hex.
std::string newReportKey();

struct OutboxReading {
    std::vector<OutboxEntry> entries;  // oldest first
    bool unreadable = false;           // something in the text could not be taken
};
// Entries without a key of their own (written by an earlier version) get a new one.
OutboxReading readOutbox(const std::string& text, size_t maxText);
std::string writeOutbox(const std::vector<OutboxEntry>& entries);

}  // namespace pv::game
