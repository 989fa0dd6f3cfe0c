/*
 * Gathers the default of each setting from macros that the build defines and passes the table,
 * with the version, to the runtime's options. The three desktop entries at its end have literal
 * defaults instead.
 */
#include "game/Settings.hpp"

#include "platform/runtime/Options.hpp"

namespace pv::game {

const std::map<std::string, std::string>& settingDefaults() {
    // Built on the first call, so callers need no initialisation order, and the returned reference
    // stays valid while the program runs.
    static const std::map<std::string, std::string> defaults{
        {"game-server", PV_GAME_SERVER},
        {"mp-server", PV_MP_SERVER},
        {"push-app-id", PV_PUSH_APP_ID},
        {"push-sender", PV_PUSH_SENDER},
        {"analytics-id", PV_ANALYTICS_ID},
        {"ad-app-id", PV_AD_APP_ID},
        {"social-app-id", PV_SOCIAL_APP_ID},
        {"social-page", PV_SOCIAL_PAGE},
        {"store-link", PV_STORE_LINK},
        {"more-games-link", PV_MORE_GAMES_LINK},
        {"rate-link", PV_RATE_LINK},
        {"picture-base", PV_PICTURE_BASE},
        {"store-picture", PV_STORE_PICTURE},
        {"default-profile-id", PV_DEFAULT_PROFILE_ID},
        {"ad-token", PV_AD_TOKEN},
        {"app-id", PV_APP_ID},
        // Desktop stand-ins of the outside services.
        {"push-dir", ""},
        {"analytics-log", "off"},
        {"rewarded-video", "off"},
    };
    return defaults;
}

const char* gameVersion() { return PV_VERSION; }

void registerSettings() {
    Options::addSettingDefaults(settingDefaults());
    Options::setProgramVersion(gameVersion());
}

}  // namespace pv::game
