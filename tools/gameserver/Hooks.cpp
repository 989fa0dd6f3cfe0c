/*
 * Queues test hooks parsed from JSON requests and hands them out, one per matching call. A taken
 * hook is used up; releaseCondition turns it into a check to poll until its answer may go out.
 * Those checks share the release counter with the Hooks object, so one release opens every check
 * made before it.
 */
#include "Hooks.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace gameserver {

using pv::HttpReply;

namespace {

std::optional<HookMode> modeNamed(const std::string& name) {
    if (name == "null") return HookMode::Null;
    if (name == "fault") return HookMode::Fault;
    if (name == "late") return HookMode::Late;
    if (name == "drop") return HookMode::Drop;
    if (name == "lost") return HookMode::Lost;
    return std::nullopt;
}

}  // namespace

HttpReply Hooks::add(const pv::HttpRequest& request) {
    // With exceptions off, malformed JSON yields a discarded value, which is no object either, so
    // the check below refuses both.
    nlohmann::json j = nlohmann::json::parse(request.bodyText(), nullptr, false);
    if (!j.is_object()) return HttpReply::text(400, "expected a JSON object\n");
    Hook hook;
    if (j.contains("method")) {
        if (!j["method"].is_string()) return HttpReply::text(400, "method must be text\n");
        hook.method = j["method"].get<std::string>();
    }
    auto mode = j.contains("mode") && j["mode"].is_string() ? modeNamed(j["mode"].get<std::string>()) : std::nullopt;
    if (!mode) return HttpReply::text(400, "mode must be null, fault, late, drop or lost\n");
    hook.mode = *mode;
    if (j.contains("delayMs")) {
        if (!j["delayMs"].is_number_integer()) return HttpReply::text(400, "delayMs must be a whole number\n");
        // The server drops a connection that stays silent for 10 s.
        hook.delayMs = static_cast<int>(std::clamp<int64_t>(j["delayMs"].get<int64_t>(), 0, 9000));
    }
    if (queue_.size() >= kMaxWaiting) return HttpReply::text(503, "too many hooks waiting\n");
    queue_.push_back(hook);
    return HttpReply::text(200, "ok\n");
}

HttpReply Hooks::release() {
    ++*releases_;
    return HttpReply::text(200, "ok\n");
}

std::optional<Hook> Hooks::take(const std::string& method) {
    // Queue order decides, not the closer match: a hook without a method queued before one for
    // this method goes first.
    auto it = std::find_if(queue_.begin(), queue_.end(),
                           [&](const Hook& h) { return h.method.empty() || h.method == method; });
    if (it == queue_.end()) return std::nullopt;
    Hook hook = *it;
    queue_.erase(it);
    return hook;
}

std::function<bool()> Hooks::releaseCondition(const Hook& hook) const {
    if (hook.delayMs > 0) {
        auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(hook.delayMs);
        return [due] { return std::chrono::steady_clock::now() >= due; };
    }
    // The count is copied now and compared later, so an earlier release does not let this answer
    // out. Sharing the counter keeps it alive for the check.
    return [releases = releases_, seen = *releases_] { return *releases != seen; };
}

}  // namespace gameserver
