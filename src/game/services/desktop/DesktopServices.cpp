#include "game/services/desktop/DesktopServices.hpp"

#include "game/services/AdLeader.hpp"
#include "game/services/GAtrack.hpp"
#include "game/services/GGames.hpp"
#include "game/services/desktop/DesktopPush.hpp"
#include "game/services/desktop/JsonLinesAnalytics.hpp"
#include "game/services/desktop/StandInVideo.hpp"
#include "game/services/social/DesktopSocial.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/SoundManager.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/store/DataDir.hpp"

namespace pv::game::services {

// The comparison is exact: "On" or "TRUE" counts as off.
bool settingOn(const Application& app, const char* name) {
    const std::string v = app.options().setting(name);
    return v == "on" || v == "true" || v == "yes" || v == "1";
}

void installDesktopServices(Application& app) {
    const Options& o = app.options();
    if (!GAtrack::track.service()) {
        const bool log = settingOn(app, "analytics-log");
        // The data folder is only made when the log is wanted.
        auto file = log ? dataDirectory(o.dataDir) / "analytics.jsonl" : std::filesystem::path{};
        // With the log off the path is empty: opening it fails, so the service finds no open
        // stream and writes nothing.
        GAtrack::track.setService(std::make_unique<JsonLinesAnalytics>(file, log), o.setting("analytics-id"));
    }
    if (!AdLeader::ad.service())
        AdLeader::ad.setService(std::make_unique<StandInVideo>(app, settingOn(app, "rewarded-video")),
                                o.setting("ad-app-id"), o.setting("ad-token"));
    if (!CommonMethods::fun.push())
        CommonMethods::fun.setPush(std::make_unique<DesktopPush>(app, o.setting("push-dir")), o.setting("push-app-id"),
                                   o.setting("push-sender"));
    installDesktopSocial(app);
}

void releaseServices() {
    GAtrack::track.release();
    GGames::ins.release();
    AdLeader::ad.release();
    CommonMethods::fun.release();
    SoundManager::key.release();
}

}  // namespace pv::game::services
