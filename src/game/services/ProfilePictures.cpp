#include "game/services/ProfilePictures.hpp"

#include <cctype>

namespace pv::game {

std::string profilePictureUrl(const std::string& base, const std::string& id, const std::string& type, int width,
                              int height) {
    // Social ids are digits (a local profile's may carry letters); anything else
    // could change the address, so it gets no picture.
    if (id.empty() || id.size() > 64) return {};
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return {};
    std::string url = base;
    if (!url.empty() && url.back() != '/') url += '/';
    return url + id + "/picture?type=" + type + "&width=" + std::to_string(width) + "&height=" + std::to_string(height);
}

}  // namespace pv::game
