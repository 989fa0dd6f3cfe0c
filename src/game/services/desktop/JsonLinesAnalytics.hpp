#pragma once
// Analytics on the desktop: each view and event becomes one line of JSON
// appended to a file in the player's data folder, when the player turned the
// log on; otherwise the service counts as missing and nothing is written.
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/services/AnalyticsService.hpp"

namespace pv::game::services {

class JsonLinesAnalytics : public AnalyticsService {
public:
    JsonLinesAnalytics(std::filesystem::path file, bool enabled);

    bool supported() const override { return enabled_; }
    void startTracker(const std::string& accountId) override;
    void screenView(const std::string& name) override;
    void event(const std::string& category, const std::string& action) override;

    const std::filesystem::path& file() const { return file_; }

private:
    void append(nlohmann::json line);

    std::filesystem::path file_;
    bool enabled_;
    std::string account_;
    std::ofstream out_;
};

}  // namespace pv::game::services
