/*
 * Puts the local network and the desktop share sheets into GGames::ins where it has none, then
 * registers two script commands. The commands look up the singleton when they run, so they act on
 * the network in place at that moment. They answer nullopt when done and a message otherwise.
 */
#include "game/services/social/DesktopSocial.hpp"

#include "game/services/GGames.hpp"
#include "game/services/social/DesktopShareSheets.hpp"
#include "game/services/social/LocalSocialNetwork.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/store/DataDir.hpp"

namespace pv::game::services {

std::filesystem::path localProfileFile(const Application& app) {
    return dataDirectory(app.options().dataDir) / "social-profile.json";
}

void installDesktopSocial(Application& app) {
    GGames& g = GGames::ins;
    if (!g.network())
        g.setNetwork(std::make_unique<LocalSocialNetwork>(app, localProfileFile(app)),
                     app.options().setting("social-app-id"));
    if (!g.sheets()) g.setSheets(std::make_unique<DesktopShareSheets>(app));

    app.addScriptCommand("signin", [](const std::vector<std::string>& args) -> std::optional<std::string> {
        static const char* usage = "wants nothing, ok, cancel or fail";
        if (args.size() > 1) return usage;
        // Stays empty when no word is given, which leaves the sheet open. Words are checked before
        // signing in, so a misspelt one changes nothing.
        std::optional<SignInOutcome> outcome;
        if (!args.empty()) {
            if (args[0] == "ok") outcome = SignInOutcome::Ok;
            else if (args[0] == "cancel") outcome = SignInOutcome::Cancel;
            else if (args[0] == "fail") outcome = SignInOutcome::Fail;
            else return usage;
        }
        // Null for a test's double as well as for no network at all.
        auto* local = dynamic_cast<LocalSocialNetwork*>(GGames::ins.network());
        if (!local) return "this run has no local social network";
        // A sheet that is already open is kept, so "signin" followed by "signin ok" answers the
        // first sheet.
        if (!local->signInSheet()) GGames::ins.signIn();
        // Already authenticated, sign-in reads the profile again: no sheet to answer.
        if (outcome) local->answerSignIn(*outcome);
        return std::nullopt;
    });
    app.addScriptCommand("signout", [](const std::vector<std::string>& args) -> std::optional<std::string> {
        if (!args.empty()) return "takes no words";
        GGames::ins.signOut();
        return std::nullopt;
    });
}

}  // namespace pv::game::services
