// Sharing the player's statistics and the links to the store and the maker's page.
#include <charconv>
#include <chrono>
#include <cmath>

#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/services/GGames.hpp"
#include "game/services/Guarded.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/net/Url.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

using services::GGames;
using services::guarded;

namespace {

// The shortest decimal text that reads back as the same number: 12.5, 3, 0.1.
std::string number(double v) {
    // to_chars would write "inf" or "nan" here, which has no place in a shared text.
    if (!std::isfinite(v)) return "0";
    if (v == 0) return "0";  // no "-0"
    char buf[64];
    // to_chars ignores the locale, so the decimal sign is always a point. It writes no terminating
    // zero, hence the string built from the range up to end. The shortest form of a double needs
    // at most 24 characters, well within the buffer.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

// The sign is only a flag: -87 becomes "87*" and 87 becomes "87".
std::string highScore(double v) {
    // Negative: that innings ended not out.
    return number(std::fabs(v)) + (v < 0 ? "*" : "");
}

// With no application attached the result is empty, so the share texts are still built, just
// without a link.
std::string setting(const Application* app, const char* name) {
    return app ? app->options().setting(name) : std::string{};
}

std::string shareText(const std::string& link) {
    return "Dude, Look what I have found! An awesome Live Cricket Game! Play with your favorite team.\n"
           "click to download this game: " +
           link + "\nPlay & Beat Global Record";
}

std::string inviteText(const std::string& link) {
    return "Dude, Look what I have found! An awesome Live Cricket Game! Come & Play with me. let see! who is best "
           "cricketer?\nclick to download this game: " +
           link;
}

bool onAndroid() { return StaticKeyEngine::key.DEVICE_OS == "android"; }

}  // namespace

// Each line ends with a line break, the last included, because the callers append the share or
// invitation text directly.
std::string CommonMethods::statisticsText() const {
    const UserData& u = UserData::key;
    std::string s = "Look at My Cricket Statistics\n";
    s += "Total Runs: " + number(u.TOTAL_RUNS) + "\n";
    s += "Balls Faced: " + number(u.TOTAL_BALL) + "\n";
    s += "Match: " + number(u.TOTAL_MATCH) + "\n";
    s += "Average: " + number(u.AVERAGE) + "\n";
    s += "Strike Rate: " + number(u.STRIKE_RATE) + "\n";
    s += "Highest Score: " + highScore(u.HIGH_SCORE) + "\n";
    s += "100s: " + number(u.TOTAL_HUNDRED) + "\n";
    s += "50s: " + number(u.TOTAL_FIFTIES) + "\n";
    s += "6s: " + number(u.TOTAL_SIXES) + "\n";
    s += "4s: " + number(u.TOTAL_FOURS) + "\n";
    return s;
}

void CommonMethods::onShareIt(const std::string& type) {
    guarded([&] {
        const std::string link = setting(app_, "store-link");
        const std::string text = statisticsText() + shareText(link);
        if (type == "fb") {
            services::SocialNetwork* net = GGames::ins.network();
            // A missing or unsupported network ends the call here, with no toast and no fallback
            // to the system's sheet.
            if (!net || !net->supported()) return;
            services::ShareContent content{"Pitchvale Live", text, link, setting(app_, "store-picture")};
            // The answer may come after this method has returned, so the callback captures nothing
            // and reaches the toasts through the static instance. Every result other than Finished
            // shows the failure text.
            net->shareDialog(content, [](services::ShareResult r) {
                if (r == services::ShareResult::Finished)
                    CommonMethods::fun.onShowToast("Shared to your FACEBOOK WALL");
                else CommonMethods::fun.onShowToast("Facebook Sharing Failed");
            });
        } else if (type == "twitter") {
            services::ShareSheets* sheets = GGames::ins.sheets();
            // A missing sheet service and an unavailable tweet sheet end in the same toast. The
            // last branch differs: without sheets it does nothing.
            if (sheets && sheets->tweetAvailable()) sheets->tweet(text);
            else onShowToast("Twitter not available");
        } else if (services::ShareSheets* sheets = GGames::ins.sheets()) {
            sheets->shareText("Share via:", text, 800, 800);
        }
    });
}

void CommonMethods::onCallIt(const std::string&) {
    guarded([&] {
        // Uses the same statistics as onShareIt and differs in the closing text and the sheet's
        // title. Without a sheet service nothing happens.
        if (services::ShareSheets* sheets = GGames::ins.sheets())
            sheets->shareText("Invite via:", statisticsText() + inviteText(setting(app_, "store-link")), 800, 800);
    });
}

void CommonMethods::onRateUs() {
    guarded([&] {
        if (!app_) return;
        if (onAndroid()) {
            // The current time in milliseconds goes into the query, so the address differs from
            // one call to the next.
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
            app_->openURL(
                withQuery("market://details", {{"id", setting(app_, "app-id")}, {"qzntime", std::to_string(ms)}}));
        } else if (auto link = setting(app_, "rate-link"); !link.empty()) {
            app_->openURL(link);
        }
    });
}

// Chooses its target as onRateUs does: a store search on Android, elsewhere the configured link if
// there is one.
void CommonMethods::onMoreGames() {
    guarded([&] {
        if (!app_) return;
        if (onAndroid()) app_->openURL(withQuery("market://search", {{"q", "pub:MORVANE"}}));
        else if (auto link = setting(app_, "more-games-link"); !link.empty()) app_->openURL(link);
    });
}

void CommonMethods::showFBPage() {
    guarded([&] {
        services::SocialNetwork* net = GGames::ins.network();
        // The page is opened through the social network service, so without a supported one the
        // call has no effect, even when the setting is filled.
        if (net && net->supported()) net->openPage(setting(app_, "social-page"));
    });
}

}  // namespace pv::game
