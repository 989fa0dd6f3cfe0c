/*
 * Shares text by building an address that carries it as a query parameter and having the
 * application open that address.
 */
#include "game/services/social/DesktopShareSheets.hpp"

#include "platform/net/Url.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game::services {

std::string DesktopShareSheets::tweetUrl(const std::string& text) {
    return withQuery("https://twitter.com/intent/tweet", {{"text", text}});
}

// The text becomes the body of the mail; recipient and subject are left out.
std::string DesktopShareSheets::mailUrl(const std::string& text) { return withQuery("mailto:", {{"body", text}}); }

void DesktopShareSheets::tweet(const std::string& text) { app_.openURL(tweetUrl(text)); }

void DesktopShareSheets::shareText(const std::string&, const std::string& text, int, int) {
    app_.openURL(mailUrl(text));
}

}  // namespace pv::game::services
