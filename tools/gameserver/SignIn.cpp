/*
 * Hands out access tokens at sign-in and checks them on later calls. handle ties an id to the hash
 * of the first credential presented for it and signs a token for that id; refusal finds the id a
 * call writes for and tests the token against it. Both use the same secret and clock, so a token
 * issued here can be verified and timed here.
 */
#include "SignIn.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/net/FlatJson.hpp"
#include "platform/net/SignedToken.hpp"
#include "platform/runtime/Utf8.hpp"

namespace gameserver {

using nlohmann::json;
using pv::HttpReply;

namespace {

struct PlayerArgument {
    std::string_view method;
    size_t index;
};
// Positions count from 0, so the last entry takes the player from the fourth argument. A method
// missing from this table passes refusal without a token, so a new one that writes for a player
// needs a row here.
constexpr PlayerArgument kPlayerArguments[] = {
    {"pitchvale.updateNewUser", 0},
    {"pitchvale.updateUserScore", 0},
    {"pitchvale.updateDailySpin", 0},
    {"pitchvale.updateLiveScoreFB", 3},
};

constexpr size_t kMaxProfileText = 256;

HttpReply jsonReply(int status, const json& body) { return HttpReply::text(status, body.dump(), "application/json"); }
HttpReply error(int status, const std::string& message) { return jsonReply(status, {{"error", message}}); }

bool usableId(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
    });
}

// Uppercase digits are refused. The hash is taken over the text as sent, so the same number in
// another case would count as another credential.
bool usableCredential(const std::string& c) {
    return c.size() >= 32 && c.size() <= 256 &&
           std::all_of(c.begin(), c.end(), [](char x) { return (x >= '0' && x <= '9') || (x >= 'a' && x <= 'f'); });
}

// The scheme matches in any case, so "bearer abc" gives "abc". A missing header, another scheme or
// nothing after the space all give an empty string.
std::string bearer(const pv::HttpRequest& request) {
    const std::string value = request.header("authorization");
    constexpr std::string_view kScheme = "Bearer ";
    if (value.size() <= kScheme.size()) return {};
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(value[i])) != std::tolower(static_cast<unsigned char>(kScheme[i])))
            return {};
    return value.substr(kScheme.size());
}

}  // namespace

SignIn::SignIn(standin::Database& db, std::string secret, Methods::Clock clock)
    : db_(db), secret_(std::move(secret)), clock_(std::move(clock)) {
    db_.exec(
        "CREATE TABLE IF NOT EXISTS social_credentials (fb_id TEXT PRIMARY KEY, credential_sha256 TEXT NOT NULL,"
        " registered_at INTEGER NOT NULL)");
}

HttpReply SignIn::handle(const pv::HttpRequest& request) {
    if (request.method != "POST") return error(405, "POST a sign-in here");
    if (request.body.size() > kMaxBodyBytes) return error(413, "a sign-in is at most 4096 bytes");
    const std::string text = request.bodyText();
    if (!pv::isValidUtf8(text)) return error(400, "a sign-in is UTF-8 JSON");
    const auto body = pv::parseFlatJsonObject(text, kMaxBodyBytes);
    // Every member must be text because value() below throws when a present member has another
    // type.
    if (!body || !std::all_of(body->begin(), body->end(), [](const json& v) { return v.is_string(); }))
        return error(400, "a sign-in is one JSON object of texts");
    // An absent member reads as empty, so a missing id or credential fails its check below, while
    // a missing name, email or location passes.
    auto member = [&](const char* name) { return body->value(name, std::string()); };
    const std::string id = member("id"), credential = member("credential");
    if (!usableId(id)) return error(400, "\"id\" must be 1 to 64 letters, digits, '_' or '-'");
    if (!usableCredential(credential)) return error(400, "\"credential\" must be 32 to 256 hex digits");
    // The limit counts bytes, not characters. These three are only measured here; the table keeps
    // none of them.
    for (const char* name : {"name", "email", "location"})
        if (member(name).size() > kMaxProfileText) return error(400, std::string("\"") + name + "\" is too long");

    const std::string hash = pv::sha256Hex(credential);
    // One clock reading serves both the registration time and the expiry: a sign-in at 1000
    // expires at 4600.
    const int64_t now = clock_();
    // The first device to sign in holds the id; one statement, one durable write.
    db_.run("INSERT OR IGNORE INTO social_credentials (fb_id, credential_sha256, registered_at) VALUES (?, ?, ?)",
            {id, hash, now});
    // The insert leaves an existing row alone without an error, so only reading the row back tells
    // who holds the id. Equal hashes mean that this call registered the credential or an earlier
    // one did.
    auto held = db_.query("SELECT credential_sha256 FROM social_credentials WHERE fb_id = ?", {id});
    if (!held.step() || held.text(0) != hash) return error(403, kOtherDevice);

    const int64_t expiresAt = now + kTokenLifeSeconds;
    return jsonReply(200, {{"token", pv::issueSignedToken(secret_, id, expiresAt)},
                           {"expiresAt", expiresAt},
                           {"expiresIn", kTokenLifeSeconds}});
}

std::optional<size_t> SignIn::playerArgument(std::string_view method) {
    for (const PlayerArgument& p : kPlayerArguments)
        if (p.method == method) return p.index;
    return std::nullopt;
}

std::string SignIn::refusal(const pv::HttpRequest& request, const std::string& method,
                            const std::vector<pv::amf::Value>& args) const {
    const auto at = playerArgument(method);
    if (!at) return {};
    const std::string token = bearer(request);
    if (token.empty()) return "sign in first: this call needs the player's access token";
    // A missing or non-text argument becomes an empty id, for which handle issues no token.
    const std::string id = *at < args.size() && args[*at].isString() ? args[*at].asString() : std::string();
    // The id comes from the call's own arguments, so a token issued to one player doesn't pass for
    // a call that names another.
    switch (pv::checkSignedToken(secret_, id, token, clock_())) {
        case pv::TokenCheck::Valid:
            return {};
        case pv::TokenCheck::Expired:
            return "the access token has expired: sign in again";
        case pv::TokenCheck::Malformed:
        // Both cases share the message below; expiry has its own because signing in again cures
        // it.
        case pv::TokenCheck::BadSignature:
            break;
    }
    return "the access token is not this player's";
}

}  // namespace gameserver
