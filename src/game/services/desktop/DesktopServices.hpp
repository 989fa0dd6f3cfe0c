#pragma once
// The outside services of a desktop run, from the run's settings:
//   analytics-log  on/off (off): append analytics to analytics.jsonl in the data folder
//   rewarded-video on/off (off): whether the stand-in advertising service has a video
//   push-dir       folder (none): where dropped notification files are picked up
// and the ids: analytics-id, ad-app-id, ad-token, push-app-id, push-sender.
namespace pv {
class Application;
}

namespace pv::game::services {

// Gives each service singleton its desktop stand-in, unless one (a test's
// double) is in place already.
void installDesktopServices(Application& app);
// Every service singleton drops its service and the state of the run; the
// sound device is closed.
void releaseServices();

// "on", "true", "yes" and "1" turn a switch setting on.
bool settingOn(const Application& app, const char* name);

}  // namespace pv::game::services
