/*
 * Keeps one random credential per id in a flat JSON object on disk. Both lookups read the whole
 * file afresh; held() only looks, while forId() makes a missing credential and rewrites the file
 * before handing it out.
 */
#include "game/services/social/DeviceCredentials.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include "platform/net/FlatJson.hpp"
#include "platform/net/SignedToken.hpp"

namespace pv::game::services {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr size_t kMaxFileBytes = 64 * 1024;

// Exactly 64 lower-case hex digits, two for each of the 32 bytes. The empty string that stands for
// a missing id fails here too.
bool usableCredential(const std::string& c) {
    return c.size() == 2 * DeviceCredentials::CREDENTIAL_BYTES &&
           std::all_of(c.begin(), c.end(), [](char x) { return (x >= '0' && x <= '9') || (x >= 'a' && x <= 'f'); });
}

// The ids and their credentials. A file that is
// not ours to read is moved aside, so it is never overwritten.
json readAll(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return json::object();
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto j = in.bad() ? std::nullopt : parseFlatJsonObject(text, kMaxFileBytes);
    // One value that is not a string rules out the whole file, since value() with a string default
    // throws on another type.
    if (j && std::all_of(j->begin(), j->end(), [](const json& v) { return v.is_string(); })) return *j;
    fs::path aside = file;
    aside += ".corrupt-" + std::to_string(std::time(nullptr));
    fs::rename(file, aside, ec);
    std::cerr << "sign-in: " << file.string() << " cannot be read; kept as " << aside.string()
              << ", its players sign in anew\n";
    return json::object();
}

// Written whole to a file only the user can read, made durable, then put in
// place: a crash leaves the old file or the new one, never half of one.
bool writeAll(const fs::path& file, const json& all, std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    fs::path tmp = file;
    tmp += ".tmp";
    const std::string text = all.dump();
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The mode given to open() counts only for a newly made file; fchmod() also narrows a .tmp
    // left by an earlier run.
    bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0;
    // write() may take only part of the text, so each round goes on from `done`; a call
    // interrupted by a signal is repeated.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The contents must reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // close() stands first so that an earlier failure cannot skip it and leak the descriptor.
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    if (ok) {
        fs::rename(tmp, file, ec);
        ok = !ec;
    }
    if (!ok) {
        error = "cannot write " + file.string();
        fs::remove(tmp, ec);
    }
    return ok;
}

}  // namespace

std::string DeviceCredentials::held(const std::string& id) const {
    const json all = readAll(file_);
    const std::string c = all.value(id, std::string());
    return usableCredential(c) ? c : std::string();
}

std::string DeviceCredentials::forId(const std::string& id, std::string& error) const {
    json all = readAll(file_);
    if (const std::string c = all.value(id, std::string()); usableCredential(c)) return c;
    const std::string fresh = randomHex(CREDENTIAL_BYTES);
    if (!usableCredential(fresh)) {
        error = "this device has no source of random numbers";
        return {};
    }
    // Erased first, so that a malformed entry of this id does not cost another id its place. With
    // 64 others held, one goes and the new one makes 64 again; keys are sorted, so the lowest id
    // goes, not the oldest.
    all.erase(id);
    while (all.size() >= MAX_IDS) all.erase(all.begin());
    all[id] = fresh;
    if (!writeAll(file_, all, error)) return {};
    return fresh;
}

}  // namespace pv::game::services
