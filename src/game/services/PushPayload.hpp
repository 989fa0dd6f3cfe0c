#pragma once
// Reading the raw JSON payload of a push notification.
#include <optional>
#include <string>

#include "game/services/PushService.hpp"

namespace pv::game::services {

// Payloads longer than this are not read at all.
constexpr size_t kMaxPushPayload = 64 * 1024;

// The menu tab key in the payload's custom data (`extras`, then `custom`, itself
// JSON text): its own non-empty `screenKey`, else the first `screenKey` one
// level down; "" when there is none. Nothing when the payload, or its custom
// text, cannot be read.
std::optional<std::string> screenKeyOf(const std::string& rawPayload);

// Title and text of a payload as the push service hands them over: `title` and
// `alert` (or `text`) from `extras`, else from the top level. Missing or
// unreadable parts are empty.
PushNotification notificationOf(const std::string& rawPayload);

}  // namespace pv::game::services
