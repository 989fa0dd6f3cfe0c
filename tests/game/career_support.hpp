#pragma once
// A host that keeps every storeToSO in order, for the career tests.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "game/ScreenHost.hpp"

namespace pv::game::test {

class RecordingHost : public ScreenHost {
public:
    using ScreenHost::communicatorEvent;
    void communicatorEvent(Navigation to) override { events.push_back(navigationName(to)); }
    void storeToSO(const std::string& dName, const nlohmann::json& dObj) override { writes.emplace_back(dName, dObj); }

    bool has(const std::string& key) const { return firstWrite(key) >= 0; }
    // Index of the key's first write, -1 when never written.
    int firstWrite(const std::string& key) const {
        for (size_t i = 0; i < writes.size(); ++i)
            if (writes[i].first == key) return static_cast<int>(i);
        return -1;
    }
    nlohmann::json last(const std::string& key) const {
        for (auto it = writes.rbegin(); it != writes.rend(); ++it)
            if (it->first == key) return it->second;
        return nullptr;
    }
    // The key's latest value, a JSON text, parsed (null when absent or unreadable).
    nlohmann::json storedJsonText(const std::string& key) const {
        const auto v = last(key);
        if (!v.is_string()) return nullptr;
        return nlohmann::json::parse(v.get<std::string>(), nullptr, false);
    }

    std::vector<std::string> events;
    std::vector<std::pair<std::string, nlohmann::json>> writes;
};

}  // namespace pv::game::test
