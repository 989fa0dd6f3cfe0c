#include <map>

#include "game/basescreen/ScoreReports.hpp"
#include "game/remoting/RemoteConnectionService.hpp"

namespace pv::game {

namespace {

using remoting::RemoteConnectionService;

// Faults and status reports are heard under this name, so the outbox knows a
// report that failed from one the server refused.
constexpr const char* kFaultEvent = "ScoreReportsFault";

// One connection per report on the current gateway, as every caller of the
// game server does; the line holds it until the report's outcome is known.
class RemoteReportLine : public ReportLine {
public:
    void call(const std::string& method, const std::vector<amf::Value>& args, const std::string& key, bool warn,
              std::function<void(Outcome)> done) override {
        const uint64_t n = next_++;
        auto connection = std::make_unique<RemoteConnectionService>(RemoteConnectionService::gateway(),
                                                                    RemoteConnectionService::READY, "", kFaultEvent);
        connection->disableWarning = !warn;
        // Without the player's token the report waits for the next attempt rather than being refused.
        connection->requireToken = true;
        // A server that keeps this header answers a repeat of the report with its first answer.
        if (!key.empty()) connection->headers = {{"Idempotency-Key", key}};
        auto finish = [this, n, done](Outcome outcome) {
            auto held = open_.find(n);
            if (held == open_.end()) return;
            // This closure lives in the connection's listener: take what is
            // needed before the connection goes (inside its own announcement).
            auto report = done;
            held->second->connectionClose();
            open_.erase(held);
            report(outcome);
        };
        // Every result, null included, is the server's answer.
        connection->addEventListener(RemoteConnectionService::READY, [finish](Event&) { finish(Outcome::Answered); });
        connection->addEventListener(kFaultEvent, [finish](Event& e) {
            const auto& info = e.data;
            const bool status =
                info.is_object() && info.contains("level") && info.contains("code") && !info.contains("faultCode");
            if (!status) return finish(Outcome::Refused);
            if (info["code"].is_string() && remoting::status::isFailure(info["code"].get<std::string>()))
                finish(Outcome::Failed);
            // Any other status report leaves the call on its way.
        });
        auto* sending = connection.get();
        open_[n] = std::move(connection);
        sending->send(method, args);
    }

private:
    std::map<uint64_t, std::unique_ptr<RemoteConnectionService>> open_;
    uint64_t next_ = 1;
};

}  // namespace

std::unique_ptr<ReportLine> makeRemoteReportLine() { return std::make_unique<RemoteReportLine>(); }

}  // namespace pv::game
