#pragma once
// The device credentials of the desktop sign-in: one random secret per social
// id that signed in on this device, presented to the game server's sign-in
// for a token. The first device to sign in with an id holds it; another
// device, or an edited profile naming someone else's id, has no credential of
// his and is refused.
//
// Kept in `social-credentials.json` of the data folder, readable and writable
// by the user only (0600): {"<id>": "<64 hex digits>", ...}. A file that
// cannot be read is moved aside (`*.corrupt-<time>`) and the ids in it have
// to be signed in anew. A credential is never logged or shown.
#include <filesystem>
#include <string>

namespace pv::game::services {

class DeviceCredentials {
public:
    static constexpr const char* FILE_NAME = "social-credentials.json";
    static constexpr size_t CREDENTIAL_BYTES = 32;
    static constexpr size_t MAX_IDS = 64;  // beyond this, one of the others gives way

    explicit DeviceCredentials(std::filesystem::path file) : file_(std::move(file)) {}

    // The credential of `id`, made and written on first use. Empty, with
    // `error`, when it cannot be made or kept.
    std::string forId(const std::string& id, std::string& error) const;
    // The credential of `id` held now; empty when there is none.
    std::string held(const std::string& id) const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace pv::game::services
