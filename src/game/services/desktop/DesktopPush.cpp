#include "game/services/desktop/DesktopPush.hpp"

#include <SDL_log.h>

#include <algorithm>
#include <fstream>

#include "game/services/PushPayload.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game::services {

namespace fs = std::filesystem;

namespace {
constexpr int kScanEveryFrames = 60;
}

DesktopPush::DesktopPush(Application& app, fs::path folder) : folder_(std::move(folder)) {
    const Token life = life_.token();
    // Both outlive this service inside the runtime: they check that it still exists.
    app.addScriptCommand("push", [this, life](const std::vector<std::string>& words) -> std::optional<std::string> {
        if (life.expired()) return "no push service";
        return scriptCommand(words);
    });
    if (!folder_.empty()) {
        app.addPump(
            [this, life](int) {
                if (life.expired() || --framesToScan_ > 0) return;
                framesToScan_ = kScanEveryFrames;
                scanFolder();
            },
            [] { return false; });
    }
}

void DesktopPush::start(const std::string& appId, const std::string&) {
    started_ = true;
    appId_ = appId;
}

void DesktopPush::deliver(PushEvent kind, const std::string& rawPayload) {
    if (!started_ || !listener_) return;
    listener_(kind, notificationOf(rawPayload));
}

std::optional<std::string> DesktopPush::scriptCommand(const std::vector<std::string>& words) {
    if (words.empty() || (words[0] != "foreground" && words[0] != "opened"))
        return std::string("usage: push foreground|opened JSON");
    // The script splits lines at spaces; the payload is the rest of the line.
    std::string payload;
    for (size_t i = 1; i < words.size(); ++i) payload += (i > 1 ? " " : "") + words[i];
    deliver(words[0] == "opened" ? PushEvent::Opened : PushEvent::Foreground, payload);
    return std::nullopt;
}

void DesktopPush::scanFolder() {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const auto size = fs::file_size(file, ec);
        std::string payload;
        if (!ec && size <= kMaxPushPayload) {
            // Read no more than a payload may hold, even if the file grew meanwhile.
            std::ifstream in(file, std::ios::binary);
            payload.resize(kMaxPushPayload + 1);
            in.read(payload.data(), static_cast<std::streamsize>(payload.size()));
            payload.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
        } else {
            SDL_Log("push: %s is too large, dropped", file.string().c_str());
        }
        // Removed first: a payload that upsets the game is not read again and again.
        if (!fs::remove(file, ec)) continue;
        if (payload.empty()) continue;
        const bool opened = file.filename().string().starts_with("opened");
        deliver(opened ? PushEvent::Opened : PushEvent::Foreground, payload);
    }
}

}  // namespace pv::game::services
