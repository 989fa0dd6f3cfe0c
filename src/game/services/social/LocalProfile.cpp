/*
 * Reads the player's profile from a JSON file and makes one with a random id when there is none. A
 * result holds a profile, an error, or neither when the file is missing. Only that last case leads
 * to a new file, so one that the player spoiled while editing is reported and not overwritten.
 */
#include "game/services/social/LocalProfile.hpp"

#include <cctype>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

namespace pv::game::services {

namespace fs = std::filesystem;

namespace {
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// A missing member, or one of another type, reads as empty. That is fine for name, email and
// location; an empty id is refused later.
std::string member(const nlohmann::json& j, const char* name) {
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// Fifteen digits, as the network's own ids look.
std::string freshId() {
    std::random_device rd;
    std::uniform_int_distribution<int> digit(0, 9), first(1, 9);
    // The first digit is drawn from 1 to 9, so an id does not begin with zero.
    std::string id(1, static_cast<char>('0' + first(rd)));
    while (id.size() < 15) id += static_cast<char>('0' + digit(rd));
    return id;
}

bool writeAtomically(const fs::path& file, const std::string& text, std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    fs::path tmp = file;
    tmp += ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered text meets a full disk only when it is written out, so the flush has to come
        // before the check.
        out.flush();
        if (!out) {
            error = "cannot write " + tmp.string();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}
}  // namespace

bool isUsableSocialId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    // isalnum() is undefined for negative values, which a plain char can hold, hence the cast.
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

LocalProfileResult readLocalProfile(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    const auto size = fs::file_size(file, ec);
    // Checked before reading, so an oversized file is not loaded; exactly 65536 bytes still pass.
    if (ec || size > kMaxFileBytes) return {std::nullopt, file.string() + " is too large or unreadable"};
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) return {std::nullopt, "cannot read " + file.string()};
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object either,
    // so one check covers both.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return {std::nullopt, file.string() + " is not a JSON object"};
    SocialProfile p{member(j, "id"), member(j, "name"), member(j, "email"), member(j, "location")};
    if (!isUsableSocialId(p.id)) return {std::nullopt, file.string() + ": \"id\" must be 1 to 64 letters or digits"};
    return {p, {}};
}

LocalProfileResult loadOrCreateLocalProfile(const fs::path& file) {
    auto r = readLocalProfile(file);
    if (r.profile || !r.error.empty()) return r;
    SocialProfile p{freshId(), "Player", "", ""};
    nlohmann::json j{{"id", p.id}, {"name", p.name}, {"email", p.email}, {"location", p.location}};
    std::string error;
    if (!writeAtomically(file, j.dump(2) + "\n", error)) return {std::nullopt, error};
    return {p, {}};
}

}  // namespace pv::game::services
